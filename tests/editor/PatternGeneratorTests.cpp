// The "Random" and "Mutate" generators against a model written from their description, draw by draw: with the
// same seed the page and the model must produce the same steps, velocities and slots, and leave their
// generators at the same place.

#include "editor/DrumTab.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// Eight lanes of 32 steps each. The enum gives each lane the index the model uses, so its order
// must match the page's lanes, because every comparison is made lane by lane.
constexpr int kLanes = 8, kSteps = 32;
enum { kick, snare, clap, chat, ohat, tom, perc, cymbal };

/** What the generators read and write of one scene, as plain values. */
struct SceneModel
{
    // Steps are ints rather than bools because a lane in per-step slot mode stores a slot number
    // in each step. The tests below put values up to 4 there.
    std::array<std::array<int, kSteps>, kLanes> steps {};
    std::array<std::array<float, kSteps>, kLanes> velocities {};
    // slot is the lane's current sample index and star is its per-step slot mode. slotEmpty marks
    // which of the four slots are cleared, and only the Random model reads it, to weight its slot
    // choice.
    std::array<int, kLanes> slot {};
    std::array<bool, kLanes> star {};
    std::array<std::array<bool, 4>, kLanes> slotEmpty {};

    // Only steps and velocities come from the given scene. slot, star and slotEmpty are read per
    // lane from the processor, whatever scene is asked for.
    static SceneModel of (const DrumProcessor& drum, int scene)
    {
        SceneModel m;
        for (int l = 0; l < kLanes; ++l)
        {
            for (int s = 0; s < kSteps; ++s)
            {
                m.steps[(size_t) l][(size_t) s] = drum.patterns[scene][l][s];
                m.velocities[(size_t) l][(size_t) s] = drum.velocities[scene][l][s];
            }
            m.slot[(size_t) l] = drum.getCurrentSampleIndex (l);
            m.star[(size_t) l] = drum.starModes[l];
            for (int k = 0; k < 4; ++k)
                m.slotEmpty[(size_t) l][(size_t) k] = drum.isSlotEmpty (l, k);
        }
        return m;
    }
};

// The rhythm templates, lane by lane; the Open Hat's second entry is drawn at random instead.
const std::vector<std::vector<std::vector<int>>> kTemplates {
    { { 0, 4, 8, 12 }, { 0, 8 }, { 0, 6, 8 }, { 0, 6, 10, 14 } },
    { { 4, 12 }, { 4, 7, 12, 14 } },
    { { 4, 12 }, { 12 }, {} },
    { { 0, 2, 4, 6, 8, 10, 12, 14 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
    { { 3, 7, 11, 15 }, {} },
    { {}, { 12, 14 }, { 12, 13, 14, 15 }, { 0, 4, 8, 12 }, { 0, 3, 6, 10, 13 } },
    { { 2, 6, 10, 14 }, { 0, 2, 4, 6, 8, 10, 12, 14 }, { 3, 6, 11 }, {} },
    { { 0 }, { 0, 8 }, {} },
};
// How far a lane's velocities may drop below 1. For example, an open hat (depth 1.0) on an odd
// step with x = 0.5 gets 1 - (0.04 + 0.35) = 0.61. The cymbal's 0 is never used, because its
// velocities follow their own formula.
const float kDepth[kLanes] { 0.35f, 0.35f, 0.35f, 1.0f, 1.0f, 0.6f, 0.8f, 0.0f };

// Draws only when the lane and step 0 call for it, since the && stops before nextFloat otherwise.
// This keeps the model's draw count in step with the page's. An empty kick downbeat is filled, or
// a snare or clap downbeat holding 1 is cleared, each with an 80% chance.
void downbeat (int lane, std::array<int, kSteps>& s, juce::Random& r)
{
    if (lane == kick && s[0] == 0 && r.nextFloat() > 0.2)
        s[0] = 1;
    else if ((lane == snare || lane == clap) && s[0] == 1 && r.nextFloat() > 0.2)
        s[0] = 0;
}

// Draws in this order: the template index, then the open hat's hit count and positions, then the
// toggle count, then each toggle position, then the downbeat draw. Random open-hat hits may land
// on one step twice, so 1 to 3 hits can yield fewer set steps.
void musical (int lane, std::array<int, kSteps>& s, juce::Random& r)
{
    s.fill (0);
    const auto& choices = kTemplates[(size_t) lane];
    const auto choice = r.nextInt ((int) choices.size());
    if (lane == ohat && choice == 1)
    {
        for (int h = 1 + r.nextInt (3); h > 0; --h)
            s[(size_t) r.nextInt (16)] = 1;
    }
    else
    {
        for (int p : choices[(size_t) choice])
            s[(size_t) p] = 1;
    }

    // The cymbal spends one float draw for at most one toggle. Perc draws 0 or 1 toggles, and
    // every other lane 0 to 3. Each toggle flips a step among the first 16.
    const int toggles = lane == cymbal ? (r.nextFloat() < 0.2 ? 1 : 0) : r.nextInt (lane == perc ? 2 : 4);
    for (int t = 0; t < toggles; ++t)
    {
        auto& v = s[(size_t) r.nextInt (16)];
        v = v == 0 ? 1 : 0;
    }
    downbeat (lane, s, r);
}

// Always makes 16 float draws. Kick to open hat (lanes below tom) use a density of 0.3, and tom,
// perc and cymbal use 0.15.
void randomDensity (int lane, std::array<int, kSteps>& s, juce::Random& r)
{
    s.fill (0);
    const double density = lane < tom ? 0.3 : 0.15;
    for (int i = 0; i < 16; ++i)
        s[(size_t) i] = r.nextFloat() < density ? 1 : 0;
    downbeat (lane, s, r);
}

/** "Random" on the model, for the lanes first .. last - 1; `all` when the filter reads "All". */
void modelRandom (SceneModel& m, int first, int last, bool all, juce::Random& r)
{
    // Every lane is on unless the filter is "All". In that case all eight draws are made up front,
    // and the thresholds depend on lanes decided earlier. For example, with clap off and tom on,
    // perc needs x < 0.3 - 0.1 = 0.2, and the cymbal then needs x < 0.3 - 0.05 = 0.25.
    std::array<bool, kLanes> on;
    on.fill (true);
    if (all)
    {
        float x[kLanes];
        for (auto& v : x)
            v = r.nextFloat();
        on[kick] = x[kick] < 0.95;
        on[snare] = x[snare] < 0.75;
        on[clap] = x[clap] < (on[snare] ? 0.15 : 0.75);
        on[chat] = x[chat] < 0.85;
        on[ohat] = x[ohat] < 0.5;
        on[tom] = x[tom] < (on[clap] ? 0.15 : 0.3);
        double t = on[clap] ? 0.2 : 0.3;
        if (on[tom]) t -= 0.1;
        on[perc] = x[perc] < t;
        t = on[clap] ? 0.25 : 0.3;
        if (on[tom]) t -= 0.05;
        if (on[perc]) t -= 0.05;
        on[cymbal] = x[cymbal] < t;
    }

    for (int lane = first; lane < last; ++lane)
    {
        // The accent draw and all 32 velocity draws happen before the on check. A silenced lane
        // therefore still gets new velocities, across the second 16 steps too.
        const bool accent = (lane == chat || lane == ohat || lane == perc) && r.nextFloat() < 0.33;
        for (int step = 0; step < kSteps; ++step)
        {
            const auto x = r.nextFloat();
            float o; // odd steps softest; beats loudest, or the even steps between them with the accent
            if (step % 2 == 1)
                o = 0.35f;
            else if (step % 4 == 0)
                o = accent ? 0.25f : 0.0f;
            else
                o = accent ? 0.0f : 0.25f;
            // A kick beat (step 4) with x = 0.5 gives 1 - 0.04 * 0.35 = 0.986. Step 5 with the
            // same x gives 1 - 0.39 * 0.35 = 0.8635. The cymbal ranges over 0.75 to 1.0, ignoring
            // depth and accent.
            m.velocities[(size_t) lane][(size_t) step] = lane == cymbal ? 0.75f + 0.25f * x : 1.0f - (0.08f * x + o) * kDepth[lane];
        }

        auto& s = m.steps[(size_t) lane];
        // A silenced lane skips the template and the slot choice, so its slot and per-step mode
        // stay as they were.
        if (! on[(size_t) lane])
        {
            s.fill (0);
            continue;
        }

        // The cymbal uses a template 90% of the time, from a float draw. Every other lane uses one
        // unless nextInt (3) gives 2, that is, two times in three.
        const bool templated = lane == cymbal ? ! (r.nextFloat() < 0.1) : r.nextInt (3) != 2;
        if (templated)
            musical (lane, s, r);
        else
            randomDensity (lane, s, r);

        // Weights only the non-empty slots, with slot 0 counting double. With all four present the
        // total is 5, and x = 0 or 1 picks slot 0, 2 picks slot 1, 3 picks slot 2 and 4 picks slot
        // 3. With slots 0 and 2 cleared, slots 1 and 3 share a total of 2.
        std::vector<std::pair<int, int>> weighted;
        int total = 0;
        for (int k = 0; k < 4; ++k)
            if (! m.slotEmpty[(size_t) lane][(size_t) k])
            {
                weighted.emplace_back (k, k == 0 ? 2 : 1);
                total += k == 0 ? 2 : 1;
            }
        // A lane with no samples makes no slot draw and keeps both its slot and its per-step mode.
        if (weighted.empty())
            continue;

        int x = r.nextInt (total);
        for (auto [k, w] : weighted)
        {
            x -= w;
            if (x < 0)
            {
                // Choosing a slot for the whole lane turns off per-step slot mode.
                m.star[(size_t) lane] = false;
                m.slot[(size_t) lane] = k;
                break;
            }
        }
    }
}

/** "Mutate" on the model. */
void modelMutate (SceneModel& m, int first, int last, juce::Random& r)
{
    // Density counts the stored values over the first 16 steps of the filtered lanes, so per-step
    // slot numbers above 1 count as they are. With all eight lanes, the threshold is 128 * 0.28 =
    // 35.84, so 36 counted is dense.
    const int n = last - first;
    int sum = 0;
    for (int lane = first; lane < last; ++lane)
        for (int step = 0; step < 16; ++step)
            sum += m.steps[(size_t) lane][(size_t) step];

    const bool dense = sum > n * 16 * 0.28;
    const double addP = dense ? 0.33 : 1.0;
    const double removeP = dense ? 0.9 : 0.5;
    // At least one lane and one step are always visited. Another lane follows with a 33% chance,
    // and another step with 33%, or 10% on the kick, whose removal chance is also halved.
    do
    {
        const int lane = first + r.nextInt (n);
        const double laneRemove = lane == kick ? removeP / 2 : removeP;
        const double more = lane == kick ? 0.1 : 0.33;
        do
        {
            const int p = r.nextInt (16);
            auto& v = m.steps[(size_t) lane][(size_t) p];
            const auto x = r.nextFloat();
            // Only a step holding exactly 1 can be removed. Any other value, an empty step or a
            // higher slot number, may be overwritten with 1.
            if (v == 1)
            {
                if (x < laneRemove)
                    v = 0;
            }
            else if (x < addP)
            {
                v = 1;
            }
        } while (r.nextFloat() < more);
    } while (r.nextFloat() < 0.33);
}

/** A grid page on a processor, without a window: the generators need no screen. */
struct GeneratorRig
{
    // Gives the page a size with no window around it.
    GeneratorRig() { tab.setSize (1012, 556); }

    /** Chooses the lane filter item: 1 is "All", 2 .. 9 the lanes. */
    void filter (int id) { tab.getLaneFilterBox().setSelectedId (id, juce::dontSendNotification); }

    // The range is half-open, [first, last), as modelRandom and modelMutate take it.
    std::pair<int, int> range() const { return tab.getSelectedLaneRange(); }

    // Velocities use ASSERT, so the first mismatching step ends the test instead of flooding it
    // with failures.
    void expectSceneEquals (const SceneModel& expected, int scene, const char* what, int seed)
    {
        const auto actual = SceneModel::of (drum, scene);
        for (int l = 0; l < kLanes; ++l)
        {
            EXPECT_EQ (actual.steps[(size_t) l], expected.steps[(size_t) l]) << what << " seed " << seed << " lane " << l;
            for (int s = 0; s < kSteps; ++s)
                ASSERT_FLOAT_EQ (actual.velocities[(size_t) l][(size_t) s], expected.velocities[(size_t) l][(size_t) s])
                    << what << " seed " << seed << " lane " << l << " step " << s;
            EXPECT_EQ (actual.slot[(size_t) l], expected.slot[(size_t) l]) << what << " seed " << seed << " lane " << l;
            EXPECT_EQ (actual.star[(size_t) l], expected.star[(size_t) l]) << what << " seed " << seed << " lane " << l;
        }
    }

    // Members initialise in declaration order, so processor must come before drum and tab, which
    // both refer to it.
    TinkerbeatAudioProcessor processor;
    DrumProcessor& drum = processor.drumProcessor;
    DrumTab tab { processor };
};
} // namespace

//==============================================================================
TEST (PatternGenerators, RandomFollowsItsDrawsExactlyForEveryLaneFilter)
{
    GeneratorRig rig;
    rig.drum.setEditingScene (5);
    // Clearing slots 0 and 2 of the cymbal leaves slots 1 and 3 with equal weights. The open hat's
    // per-step mode shows whether a slot choice clears it.
    rig.drum.clearSlot (kLanes - 1, 0); // a lane with a gap in its slots
    rig.drum.clearSlot (kLanes - 1, 2);
    rig.drum.setLaneStarMode (ohat, true);

    for (int id = 1; id <= 9; ++id)
    {
        rig.filter (id);
        const auto [first, last] = rig.range();
        for (int seed = 1; seed <= 120; ++seed)
        {
            // The expected scene is taken afresh for each seed, because the page's previous output
            // is the next seed's input.
            auto expected = SceneModel::of (rig.drum, 5);
            juce::Random model (seed), page (seed);
            modelRandom (expected, first, last, id == 1, model);
            rig.tab.randomizePattern (page);

            rig.expectSceneEquals (expected, 5, "random", seed);
            // If the next draws agree, both sides made the same number of draws.
            ASSERT_EQ (page.nextInt(), model.nextInt()) << "the page drew a different number of times, seed " << seed;
        }
    }
}

TEST (PatternGenerators, MutateFollowsItsDrawsExactlyOnSparseAndDenseScenes)
{
    GeneratorRig rig;
    // All, kick, clap and cymbal (2 + lane).
    for (int id : { 1, 2, 4, 9 })
    {
        rig.filter (id);
        const auto [first, last] = rig.range();
        for (int seed = 1; seed <= 150; ++seed)
        {
            // Alternate empty, generated and full scenes, so both densities are met.
            for (int l = 0; l < kLanes; ++l)
                for (int s = 0; s < kSteps; ++s)
                    rig.drum.patterns[0][l][s] = seed % 3 == 0 ? 0 : seed % 3 == 1 ? (s + l + seed) % 2 : 1;
            // A per-step slot lane: its slots 2 to 4 count as they are stored and are only ever overwritten.
            rig.drum.setLaneStarModeRaw (perc, true);
            // This overrides the perc lane written above. Even seeds store slot numbers 0 to 4,
            // and odd seeds leave it empty.
            for (int s = 0; s < kSteps; ++s)
                rig.drum.patterns[0][perc][s] = seed % 2 == 0 ? s % 5 : 0;

            auto expected = SceneModel::of (rig.drum, 0);
            juce::Random model (seed), page (seed);
            modelMutate (expected, first, last, model);
            rig.tab.mutatePattern (page);

            rig.expectSceneEquals (expected, 0, "mutate", seed);
            ASSERT_EQ (page.nextInt(), model.nextInt()) << "seed " << seed;
        }
    }
}

//==============================================================================
TEST (PatternGenerators, GeneratedVelocitiesStayInTheirLanesRangesWithBeatsLoudest)
{
    GeneratorRig rig;
    // Lowest possible value per lane, 1 - (0.08 + 0.35) * depth, rounded down. For example, the
    // kick gives 1 - 0.43 * 0.35 = 0.8495 > 0.84 and the tom gives 1 - 0.258 = 0.742 > 0.74. Since
    // x < 1, these bounds are never reached.
    const float floors[kLanes] { 0.84f, 0.84f, 0.84f, 0.57f, 0.57f, 0.74f, 0.65f, 0.75f };
    std::array<float, kLanes> lowest, highest;
    lowest.fill (2.0f);
    highest.fill (-1.0f);

    for (int seed = 1; seed <= 200; ++seed)
    {
        juce::Random random (seed);
        rig.tab.randomizePattern (random);
        for (int l = 0; l < kLanes; ++l)
        {
            for (int s = 0; s < kSteps; ++s)
            {
                const float v = rig.drum.velocities[0][l][s];
                lowest[(size_t) l] = std::min (lowest[(size_t) l], v);
                highest[(size_t) l] = std::max (highest[(size_t) l], v);
            }
            if (l == kick) // no off-beat accent on the kick: the beats are loudest, odd steps softest
            {
                // Step 4 has o = 0. Step 5's highest possible value, 1 - 0.35 * 0.35 = 0.8775, is
                // below step 6's lowest, 1 - 0.33 * 0.35 = 0.8845, so the comparison holds for any
                // draws.
                EXPECT_GT (rig.drum.velocities[0][l][4], 1.0f - 0.08f * 0.35f - 1.0e-6f);
                EXPECT_LT (rig.drum.velocities[0][l][5], rig.drum.velocities[0][l][6]);
            }
        }
    }

    for (int l = 0; l < kLanes; ++l)
    {
        EXPECT_GT (lowest[(size_t) l], floors[l]) << l;
        EXPECT_LE (highest[(size_t) l], 1.0f) << l;
    }
    // The cymbal's range is 0.75 to 1.0, from 0.75 + 0.25x.
    EXPECT_GE (lowest[cymbal], 0.75f);
}

TEST (PatternGenerators, OneLaneFilterTouchesOnlyThatLaneAndUsesNoLaneChoiceDraws)
{
    GeneratorRig rig;
    // With every step set, any write to a lane other than the tom would show as a change.
    for (int l = 0; l < kLanes; ++l)
        for (int s = 0; s < kSteps; ++s)
            rig.drum.patterns[0][l][s] = 1;
    const auto before = SceneModel::of (rig.drum, 0);

    // The filter item for the tom lane.
    rig.filter (2 + tom);
    for (int seed = 1; seed <= 50; ++seed)
    {
        juce::Random random (seed);
        rig.tab.randomizePattern (random);
        const auto after = SceneModel::of (rig.drum, 0);
        for (int l = 0; l < kLanes; ++l)
            if (l != tom)
            {
                EXPECT_EQ (after.steps[(size_t) l], before.steps[(size_t) l]);
                EXPECT_EQ (after.velocities[(size_t) l], before.velocities[(size_t) l]);
            }

        // Generated patterns use the first 16 steps only: the second half of a 32-step lane is cleared.
        for (int s = 16; s < kSteps; ++s)
            ASSERT_EQ (after.steps[tom][(size_t) s], 0);
    }
}

TEST (PatternGenerators, RandomOnAllSilencesSomeLanesButGivesThemNewVelocitiesAndKeepsTheirSlots)
{
    GeneratorRig rig;
    rig.filter (1);
    // Slot 3 on the cymbal and per-step mode on the clap are what a silenced lane must keep.
    // Velocities of 0.01 make newly drawn ones stand out.
    rig.drum.setSampleIndex (cymbal, 3);
    rig.drum.setLaneStarMode (clap, true);

    bool sawSilencedLane = false;
    // Stops at the first seed that silences the clap or the cymbal.
    for (int seed = 1; seed <= 60 && ! sawSilencedLane; ++seed)
    {
        for (int l = 0; l < kLanes; ++l)
            for (int s = 0; s < kSteps; ++s)
            {
                rig.drum.patterns[0][l][s] = 1;
                rig.drum.velocities[0][l][s] = 0.01f;
            }
        const auto before = SceneModel::of (rig.drum, 0);

        juce::Random random (seed);
        rig.tab.randomizePattern (random);
        const auto after = SceneModel::of (rig.drum, 0);

        for (int l : { clap, cymbal })
        {
            const auto& steps = after.steps[(size_t) l];
            if (std::any_of (steps.begin(), steps.end(), [] (int v) { return v != 0; }))
                continue;
            sawSilencedLane = true;
            EXPECT_EQ (after.slot[(size_t) l], before.slot[(size_t) l]);
            EXPECT_EQ (after.star[(size_t) l], before.star[(size_t) l]);
            EXPECT_GT (after.velocities[(size_t) l][0], 0.5f); // new velocities all the same
        }
    }
    EXPECT_TRUE (sawSilencedLane);
}

TEST (PatternGenerators, SlotChoiceKeepsALaneWithoutSamplesAndLeavesPerStepModeOtherwise)
{
    GeneratorRig rig;
    // With every snare slot cleared, no slot is drawn, so index 2 and per-step mode must survive
    // every seed.
    for (int k = 0; k < 4; ++k)
        rig.drum.clearSlot (snare, k);
    rig.drum.setSampleIndex (snare, 2);
    rig.drum.setLaneStarMode (snare, true);
    rig.drum.setLaneStarMode (kick, true);

    for (int seed = 1; seed <= 40; ++seed)
    {
        rig.filter (2 + snare);
        juce::Random a (seed);
        rig.tab.randomizePattern (a);
        EXPECT_TRUE (rig.drum.starModes[snare]);
        EXPECT_EQ (rig.drum.getCurrentSampleIndex (snare), 2);
    }

    rig.filter (2 + kick);
    juce::Random b (7);
    rig.tab.randomizePattern (b);
    // The kick keeps its slots, so a slot is drawn for it, per-step mode goes off and only 0 and 1
    // remain in its steps.
    EXPECT_FALSE (rig.drum.starModes[kick]);
    for (int s = 0; s < kSteps; ++s)
        EXPECT_TRUE (rig.drum.patterns[0][kick][s] == 0 || rig.drum.patterns[0][kick][s] == 1);
}

TEST (PatternGenerators, MutateInAPerStepSlotLaneNeverRemovesAHigherSlot)
{
    GeneratorRig rig;
    rig.drum.setLaneStarMode (perc, true);
    rig.filter (2 + perc);

    bool overwritten = false;
    for (int seed = 1; seed <= 40; ++seed)
    {
        // Every step holds slot 3, so a mutation can only leave it or overwrite it with 1. A 1
        // written earlier may later go to 0.
        for (int s = 0; s < kSteps; ++s)
            rig.drum.patterns[0][perc][s] = 3;
        juce::Random random (seed);
        rig.tab.mutatePattern (random);
        for (int s = 0; s < kSteps; ++s)
        {
            // A slot-3 step is only ever overwritten with slot 1; that 1 may go again on a later visit.
            const int v = rig.drum.patterns[0][perc][s];
            ASSERT_TRUE (v == 3 || v == 1 || v == 0) << seed << " " << s;
            overwritten = overwritten || v == 1;
        }
    }
    EXPECT_TRUE (overwritten);
}

TEST (PatternGenerators, MutateOnAnEmptySceneOnlyAddsSteps)
{
    GeneratorRig rig;
    rig.filter (1);
    // On an empty scene the sum is 0, so the scene is never dense and addP is 1.0. Every visited
    // step is set, and at least one is always visited.
    for (int seed = 1; seed <= 30; ++seed)
    {
        for (auto& lane : rig.drum.patterns[0])
            for (auto& step : lane)
                step = 0;
        juce::Random random (seed);
        rig.tab.mutatePattern (random);

        int on = 0;
        for (auto& lane : rig.drum.patterns[0])
            for (int s = 0; s < kSteps; ++s)
            {
                on += lane[s];
                if (s >= 16)
                {
                    ASSERT_EQ (lane[s], 0);
                }
            }
        EXPECT_GE (on, 1);
    }
}
