// The grid page's "Random" and "Mutate": rhythm templates, random densities and small mutations.
// Every draw comes from the generator passed in, in a fixed order, so that a seeded generator gives a
// reproducible pattern. Chances are compared in double precision, at their exact decimal values.

#include "editor/DrumTab.h"

#include <array>
#include <initializer_list>

namespace
{
enum Lane { kick, snare, clap, closedHat, openHat, tom, perc, cymbal };

constexpr int kTemplateSteps = 16; // the generators only ever write the first 16 steps

/** How far a generated velocity may fall below 1.0, per lane. */
constexpr std::array<float, DrumProcessor::NUM_LANES> kVelocityDepth { 0.35f, 0.35f, 0.35f, 1.0f, 1.0f, 0.6f, 0.8f, 0.0f };

/** The velocity of one generated step: beats loudest, the even steps between them softer, odd steps softest;
    with `offbeatAccent` the even steps between the beats take the accent instead. One draw. */
float generatedVelocity (int lane, int step, bool offbeatAccent, juce::Random& random)
{
    const auto r = random.nextFloat();
    if (lane == cymbal)
        return 0.75f + 0.25f * r;

    float offset;
    if (step % 2 != 0)
        offset = 0.35f;
    else if (step % 4 == 0)
        offset = offbeatAccent ? 0.25f : 0.0f;
    else
        offset = offbeatAccent ? 0.0f : 0.25f;

    return 1.0f - (0.08f * r + offset) * kVelocityDepth[(size_t) lane];
}

/** A lane's 32 new step values, built aside and stored into the engine in one pass. */
using LaneSteps = std::array<int, DrumProcessor::NUM_STEPS>;

void setSteps (LaneSteps& steps, std::initializer_list<int> positions)
{
    for (auto p : positions)
        steps[(size_t) p] = 1;
}

/** Kick keeps its downbeat four times in five; Snare and Clap drop theirs four times in five. */
void applyDownbeatRule (int lane, LaneSteps& steps, juce::Random& random)
{
    if (lane == kick && steps[0] == 0)
    {
        if (random.nextFloat() > 0.2)
            steps[0] = 1;
    }
    else if ((lane == snare || lane == clap) && steps[0] == 1)
    {
        if (random.nextFloat() > 0.2)
            steps[0] = 0;
    }
}

void storeLane (DrumProcessor& drum, int scene, int lane, const LaneSteps& steps)
{
    for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
        drum.patterns[scene][lane][step] = steps[(size_t) step];
}

/** Which lanes play after "Random" with the filter on "All": each lane's chance depends on those before it. */
std::array<bool, DrumProcessor::NUM_LANES> chooseLanes (juce::Random& random)
{
    std::array<float, DrumProcessor::NUM_LANES> r {};
    for (auto& draw : r)
        draw = random.nextFloat();

    std::array<bool, DrumProcessor::NUM_LANES> on {};
    on[kick] = r[kick] < 0.95;
    on[snare] = r[snare] < 0.75;
    on[clap] = r[clap] < (on[snare] ? 0.15 : 0.75);
    on[closedHat] = r[closedHat] < 0.85;
    on[openHat] = r[openHat] < 0.5;
    on[tom] = r[tom] < (on[clap] ? 0.15 : 0.3);
    on[perc] = r[perc] < (on[clap] ? 0.2 : 0.3) - (on[tom] ? 0.1 : 0.0);
    on[cymbal] = r[cymbal] < (on[clap] ? 0.25 : 0.3) - (on[tom] ? 0.05 : 0.0) - (on[perc] ? 0.05 : 0.0);
    return on;
}

/** A filled slot of the lane at random, slot 1 weighted double; -1 when every slot is empty. */
int chooseSlot (const DrumProcessor& drum, int lane, juce::Random& random)
{
    struct Entry { int slot; int weight; };
    std::array<Entry, DrumProcessor::NUM_SLOTS> entries {};
    int numEntries = 0, totalWeight = 0;
    for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
    {
        if (drum.isSlotEmpty (lane, slot))
            continue;
        const auto weight = slot == 0 ? 2 : 1;
        entries[(size_t) numEntries++] = { slot, weight };
        totalWeight += weight;
    }
    if (numEntries == 0)
        return -1;

    auto x = random.nextInt (totalWeight);
    for (int i = 0; i < numEntries; ++i)
    {
        x -= entries[(size_t) i].weight;
        if (x < 0)
            return entries[(size_t) i].slot;
    }
    return entries[(size_t) numEntries - 1].slot;
}
} // namespace

//==============================================================================
void DrumTab::randomizePattern (juce::Random& random)
{
    const auto scene = drumProcessor.editingScene.load();
    const auto [first, last] = getSelectedLaneRange();

    std::array<bool, kNumLanes> enabled;
    enabled.fill (true);
    if (laneFilterBox.getSelectedId() < 2) // "All" first decides which lanes play at all
        enabled = chooseLanes (random);

    for (int lane = first; lane < last; ++lane)
    {
        const bool accentedLane = lane == closedHat || lane == openHat || lane == perc;
        const bool offbeatAccent = accentedLane && random.nextFloat() < 0.33;
        for (int step = 0; step < kNumSteps; ++step)
            drumProcessor.velocities[scene][lane][step] = generatedVelocity (lane, step, offbeatAccent, random);

        if (! enabled[(size_t) lane])
        {
            storeLane (drumProcessor, scene, lane, {});
            continue;
        }

        const bool useTemplate = lane == cymbal ? random.nextFloat() >= 0.1 : random.nextInt (3) < 2;
        if (useTemplate)
            generateMusicalPattern (lane, scene, random);
        else
            generateRandomPattern (lane, scene, random);

        const auto slot = chooseSlot (drumProcessor, lane, random);
        if (slot < 0)
            continue;
        if (drumProcessor.starModes[lane])
            drumProcessor.setLaneStarMode (lane, false);
        drumProcessor.setSampleIndex (lane, slot);
    }

    updateButtonStates();
}

void DrumTab::generateMusicalPattern (int lane, int scene, juce::Random& random)
{
    LaneSteps steps {};

    switch (lane)
    {
        case kick:
            switch (random.nextInt (4))
            {
                case 0: setSteps (steps, { 0, 4, 8, 12 }); break;
                case 1: setSteps (steps, { 0, 8 }); break;
                case 2: setSteps (steps, { 0, 6, 8 }); break;
                default: setSteps (steps, { 0, 6, 10, 14 }); break;
            }
            break;

        case snare:
            if (random.nextInt (2) == 0)
                setSteps (steps, { 4, 12 });
            else
                setSteps (steps, { 4, 7, 12, 14 });
            break;

        case clap:
            switch (random.nextInt (3))
            {
                case 0: setSteps (steps, { 4, 12 }); break;
                case 1: setSteps (steps, { 12 }); break;
                default: break;
            }
            break;

        case closedHat:
        {
            const auto stride = random.nextInt (2) == 0 ? 2 : 1; // eighths or every step
            for (int s = 0; s < kTemplateSteps; s += stride)
                steps[(size_t) s] = 1;
            break;
        }

        case openHat:
            if (random.nextInt (2) == 0)
            {
                setSteps (steps, { 3, 7, 11, 15 });
            }
            else
            {
                const auto hits = 1 + random.nextInt (3);
                for (int h = 0; h < hits; ++h)
                    steps[(size_t) random.nextInt (kTemplateSteps)] = 1; // a position may come twice
            }
            break;

        case tom:
            switch (random.nextInt (5))
            {
                case 0: break;
                case 1: setSteps (steps, { 12, 14 }); break;
                case 2: setSteps (steps, { 12, 13, 14, 15 }); break;
                case 3: setSteps (steps, { 0, 4, 8, 12 }); break;
                default: setSteps (steps, { 0, 3, 6, 10, 13 }); break;
            }
            break;

        case perc:
            switch (random.nextInt (4))
            {
                case 0: setSteps (steps, { 2, 6, 10, 14 }); break;
                case 1: setSteps (steps, { 0, 2, 4, 6, 8, 10, 12, 14 }); break;
                case 2: setSteps (steps, { 3, 6, 11 }); break;
                default: break;
            }
            break;

        case cymbal:
            switch (random.nextInt (3))
            {
                case 0: setSteps (steps, { 0 }); break;
                case 1: setSteps (steps, { 0, 8 }); break;
                default: break;
            }
            break;

        default:
            return;
    }

    int toggles;
    if (lane == cymbal)
        toggles = random.nextFloat() < 0.2 ? 1 : 0;
    else if (lane == perc)
        toggles = random.nextInt (2);
    else
        toggles = random.nextInt (4);

    for (int t = 0; t < toggles; ++t)
    {
        auto& step = steps[(size_t) random.nextInt (kTemplateSteps)];
        step = step == 0 ? 1 : 0;
    }

    applyDownbeatRule (lane, steps, random);
    storeLane (drumProcessor, scene, lane, steps);
}

void DrumTab::generateRandomPattern (int lane, int scene, juce::Random& random)
{
    if (! juce::isPositiveAndBelow (lane, kNumLanes))
        return;

    const auto density = lane <= openHat ? 0.3 : 0.15;
    LaneSteps steps {};
    for (int s = 0; s < kTemplateSteps; ++s)
        steps[(size_t) s] = random.nextFloat() < density ? 1 : 0;

    applyDownbeatRule (lane, steps, random);
    storeLane (drumProcessor, scene, lane, steps);
}

void DrumTab::mutatePattern (juce::Random& random)
{
    const auto scene = drumProcessor.editingScene.load();
    const auto [first, last] = getSelectedLaneRange();
    const auto numLanes = last - first;

    // Values are summed as stored: a per-step slot lane's step counts its slot number.
    int sum = 0;
    for (int lane = first; lane < last; ++lane)
        for (int step = 0; step < kTemplateSteps; ++step)
            sum += drumProcessor.patterns[scene][lane][step];

    const bool dense = sum > numLanes * kTemplateSteps * 0.28;
    const auto addChance = dense ? 0.33 : 1.0;
    const auto removeChance = dense ? 0.9 : 0.5;

    do
    {
        const auto lane = first + random.nextInt (numLanes);
        // The kick is the backbone: it loses steps half as often and mutates in shorter runs.
        const auto laneRemoveChance = lane == kick ? removeChance / 2.0 : removeChance;
        const auto continueChance = lane == kick ? 0.1 : 0.33;

        do
        {
            const auto p = random.nextInt (kTemplateSteps);
            auto& step = drumProcessor.patterns[scene][lane][p];
            const auto r = random.nextFloat();
            if (step == 1)
            {
                if (r < laneRemoveChance)
                    step = 0;
            }
            else if (r < addChance)
            {
                step = 1;
            }
        } while (random.nextFloat() < continueChance);
    } while (random.nextFloat() < 0.33);

    updateButtonStates();
}
