// The standalone transport through JACK: what the pattern store holds is heard on the beat, stopping releases
// the voices, and every start begins at the downbeat.

#include "StandaloneFixture.h"

#include <iostream>

namespace
{
using SignalChecks::lastAbove;
using SignalChecks::onsets;
using SignalChecks::peak;

constexpr int kPeriod = StandaloneRig::kPeriod;
constexpr int kBeat = StandaloneRig::kSamplesPerBeat;
constexpr int kSampleLead = 16; // a sample's own quiet first samples before it crosses the threshold
constexpr int kGap = 2000;      // shortened hits leave at least this much silence between them

std::vector<std::int64_t> hitsIn (const StandaloneRig& rig, int channel, std::int64_t from, std::int64_t to)
{
    return onsets (rig.channel (channel), from, to, 1.0e-4f, kGap);
}

/** Each hit lands within one period of its beat after the block in which the transport started. */
void expectHitsOnBeats (const std::vector<std::int64_t>& hits, const StandaloneRig::Mark& start,
                        const std::vector<double>& beats)
{
    ASSERT_EQ (hits.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i)
    {
        const auto nominal = (std::int64_t) std::llround (beats[i] * kBeat);
        EXPECT_GE (hits[i], start.first + nominal) << "hit " << i << " came before its beat";
        EXPECT_LE (hits[i], start.last + nominal + kPeriod + kSampleLead) << "hit " << i << " came late";

        if (i > 0)
        {
            const auto spacing = (std::int64_t) std::llround ((beats[i] - beats[i - 1]) * kBeat);
            EXPECT_NEAR ((double) (hits[i] - hits[i - 1]), (double) spacing, kPeriod + kSampleLead) << "after hit " << (i - 1);
        }
    }
}
} // namespace

TEST_F (StandaloneOnJack, StoppedTransportIsSilentWhileTheCallbacksRun)
{
    // A fresh processor holds a kick pattern; stopped, the machine must not play it.
    const auto from = rig.now();
    ASSERT_TRUE (rig.waitUntil (from + StandaloneRig::kSampleRate));

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (peak (rig.channel (channel), from, from + StandaloneRig::kSampleRate), 0.0f) << "channel " << channel;

    EXPECT_EQ (rig.processor().currentBeat.load(), 0.0) << "the transport moved while stopped";
}

//==============================================================================
namespace
{
struct PatternCase
{
    const char* name;
    int lane;
    std::vector<int> steps;
    std::vector<double> beats; // onsets expected in the first 2.6 s, in beats after the start
};

void PrintTo (const PatternCase& c, std::ostream* out) { *out << c.name; }

class PatternStorePlays : public StandaloneOnJack, public ::testing::WithParamInterface<PatternCase>
{
};
} // namespace

TEST_P (PatternStorePlays, OnItsBeatsAt120Bpm)
{
    const auto& c = GetParam();
    rig.writeLanePattern (c.lane, c.steps);
    rig.shortenLaneSample (c.lane, 10.0f); // every hit stands alone, so each onset is found

    const auto start = rig.setPlaying (true);
    const auto end = start.last + (std::int64_t) (5.2 * kBeat);
    ASSERT_TRUE (rig.waitUntil (end));

    const auto left = hitsIn (rig, 0, start.first, end);
    expectHitsOnBeats (left, start, c.beats);
    EXPECT_EQ (hitsIn (rig, 1, start.first, end), left) << "the right channel plays the same hits";

    // The lane at its default level: clearly heard, nowhere near full scale, every hit alike.
    for (int channel = 0; channel < 2; ++channel)
    {
        float quietest = 1.0e9f, loudest = 0.0f;
        for (const auto hit : left)
        {
            const auto level = peak (rig.channel (channel), hit, hit + 2048);
            quietest = std::min (quietest, level);
            loudest = std::max (loudest, level);
        }
        std::cout << c.name << ", channel " << channel << ": " << left.size() << " hits, peak " << quietest << " .. "
                  << loudest << std::endl;
        EXPECT_GT (quietest, 0.1f) << "channel " << channel;
        EXPECT_LT (loudest, 1.0f) << "channel " << channel;
        EXPECT_LT (loudest / quietest, 1.05f) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (Standalone, PatternStorePlays,
    ::testing::Values (PatternCase { "KickOnTheQuarterNotes", 0, { 0, 4, 8, 12 }, { 0, 1, 2, 3, 4, 5 } },
                       PatternCase { "SnareOnTheBackbeat", 1, { 4, 12 }, { 1, 3, 5 } },
                       PatternCase { "ClapOnTheOffbeatEighths", 2, { 2, 10 }, { 0.5, 2.5, 4.5 } }),
    [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
TEST_F (StandaloneOnJack, StopReleasesTheSoundingKickAndTheNextStartIsTheDownbeat)
{
    // The full kick sample rings for 1.7 s; stopping 0.125 s into the second hit must cut it short.
    rig.writeLanePattern (0, { 0, 4, 8, 12 });
    const auto start = rig.setPlaying (true);
    ASSERT_TRUE (rig.waitUntil (start.last + kBeat + kBeat / 4));

    const auto stop = rig.setPlaying (false);
    const auto after = stop.last + StandaloneRig::kSampleRate;
    ASSERT_TRUE (rig.waitUntil (after));

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* x = rig.channel (channel);
        ASSERT_GT (peak (x, stop.first - 2048, stop.first), 0.1f) << "the kick was sounding when the transport stopped";

        const auto lastSound = lastAbove (x, stop.first, after, kSoundThreshold);
        const auto releaseMs = 1000.0 * (double) (lastSound - stop.first) / StandaloneRig::kSampleRate;
        std::cout << "channel " << channel << ": silent " << releaseMs << " ms after the stop" << std::endl;
        EXPECT_LT (releaseMs, 300.0) << "the voices were not released";
        EXPECT_EQ (peak (x, stop.last + StandaloneRig::kSampleRate * 3 / 10, after), 0.0f);
    }
    EXPECT_EQ (rig.processor().currentBeat.load(), 0.0) << "the stop did not rewind";

    // Were the transport resumed instead of rewound, the next hit would come three quarters of a beat late.
    rig.shortenLaneSample (0, 10.0f);
    const auto restart = rig.setPlaying (true);
    const auto end = restart.last + (std::int64_t) (2.2 * kBeat);
    ASSERT_TRUE (rig.waitUntil (end));
    expectHitsOnBeats (hitsIn (rig, 0, restart.first, end), restart, { 0, 1, 2 });
}
