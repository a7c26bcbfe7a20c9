// Long arranger chains played the way users play them: through the standalone transport, which sums its
// position block by block, and through hosts whose positions carry rounding. Every step of every chain entry
// must play exactly once, on its own sample, loop after loop.

#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr double kBpm = 120.0;
constexpr double kSixteenth = 0.25; // beats per base step at rate "1/16"
constexpr double kSamplesPerBeatAt48k = 48000.0 * 60.0 / kBpm;

using LaneHits = std::array<std::vector<int>, DrumProcessor::NUM_LANES>;

/** A lane's steps and loop length in a polymeter scene, and which of its steps are on. */
struct LaneLoop
{
    int lane, steps, length;
    std::vector<int> on;
};

/** Scenes the songs below use. Scene 0 keeps the Default preset's kick on steps 1, 5, 9 and 13. */
void writeScenes (DrumProcessor& dp)
{
    dp.patterns[3][1][4] = 1; // only a snare on step 5

    for (int step = 0; step < 16; ++step)
        dp.patterns[1][3][step] = step % 2 == 0 ? 1 : 0; // closed hats on the 8ths
    for (const int step : { 0, 10 })
        dp.patterns[1][0][step] = 1;
    for (const int step : { 4, 12, 15 })
        dp.patterns[1][1][step] = 1;

    // Scene 2 stays empty. Scenes 4 .. 6 are polymeter scenes whose loops (1.5, 4 and 1.25 beats) never meet
    // the blocks' edges the same way twice, and whose steps mostly fall between a host's ticks.
    std::vector<int> everyStep (31);
    std::iota (everyStep.begin(), everyStep.end(), 0);
    const std::vector<LaneLoop> loops[3] = {
        { { 0, 5, 4, { 0, 1, 2, 3, 4 } }, { 1, 3, 4, { 1 } }, { 3, 7, 6, { 0, 2, 4, 6 } } },
        { { 0, 6, 3, { 0, 3 } }, { 3, 31, 16, everyStep }, { 2, 4, 3, { 3 } } },
        { { 5, 9, 5, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } }, { 1, 2, 5, { 1 } } },
    };

    for (int i = 0; i < 3; ++i)
    {
        const int scene = 4 + i;
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        {
            dp.laneStepsPerScene[scene][lane] = 4;
            dp.laneLengthsPerScene[scene][lane] = 3;
        }

        for (const auto& loop : loops[i])
        {
            dp.laneStepsPerScene[scene][loop.lane] = loop.steps;
            dp.laneLengthsPerScene[scene][loop.lane] = loop.length;
            for (const int step : loop.on)
                dp.patterns[scene][loop.lane][step] = 1;
        }
    }
}

struct Song
{
    const char* name; // in the test's name
    const char* what;
    std::vector<std::pair<int, int>> chain; // scene, bars
    bool polymeter = false;
    float swing = 0.0f;
};

const Song kSongs[] = {
    { "KickThenSnare", "kick scene, snare scene", { { 0, 1 }, { 3, 1 } } },
    { "OneTwoAndThreeBars", "slots of 1, 2 and 3 bars, an empty one, swing", { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 1 } }, false, 0.3f },
    { "PolymeterLanes", "polymeter lanes", { { 4, 1 }, { 5, 2 }, { 2, 1 }, { 6, 3 } }, true },
};

/** The beat at which step `step` of a lane of `steps` steps of `stepLength` beats begins, with swing. */
double stepStart (int step, double stepLength, double swing)
{
    return (step % 2 == 0 ? step : step + swing / 2.0) * stepLength;
}

/** Where each lane's hits belong, worked out from the song alone: each chain entry plays its scene from the
    entry's first beat (polymeter lanes restart there too) up to the next entry's, over and over. */
LaneHits hitsTheSongWants (const DrumProcessor& dp, const Song& song, double sampleRate, int numSamples)
{
    LaneHits hits;
    const double samplesPerBeat = 60.0 * sampleRate / kBpm;
    const double endBeat = numSamples / samplesPerBeat;

    auto entryBeats = [&] (int scene, int bars)
    {
        if (! song.polymeter)
            return bars * 4.0;

        int longest = 3;
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            longest = std::max (longest, dp.laneLengthsPerScene[scene][lane].load());
        return bars * longest * kSixteenth;
    };

    for (double entryStart = 0.0; entryStart < endBeat;)
        for (const auto& [scene, bars] : song.chain)
        {
            const double entryEnd = entryStart + entryBeats (scene, bars);

            for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            {
                const auto geometry = dp.laneGeometry (scene, lane);
                const double cycle = geometry.length * kSixteenth;

                for (double loopStart = entryStart; loopStart < entryEnd; loopStart += cycle)
                    for (int step = 0; step < geometry.steps; ++step)
                    {
                        const double beat = loopStart + stepStart (step, cycle / geometry.steps, song.swing);
                        // A time a hair after a sample (the swing parameter's float) counts as on it.
                        const int sample = (int) std::ceil (beat * samplesPerBeat - DrumProcessor::kSampleTolerance);
                        if (beat < entryEnd && sample < numSamples && dp.patterns[scene][lane][step] != 0)
                            hits[(size_t) lane].push_back (sample);
                    }
            }

            entryStart = entryEnd;
        }

    for (auto& lane : hits)
        std::sort (lane.begin(), lane.end());
    return hits;
}

/** How a host reports the position of a block that begins at an exact beat. */
struct HostPositions
{
    const char* name; // in the test's name
    const char* what;
    std::function<double (double)> report;
    double allowedSamplesAt48k; // how far a hit may land from its exact sample, given the rounding
};

const HostPositions kHostPositions[] = {
    { "NanoBeatLate", "1e-9 beat late", [] (double beat) { return beat + 1.0e-9; }, 0.0 },
    { "NanoBeatEarly", "1e-9 beat early", [] (double beat) { return beat - 1.0e-9; }, 0.0 },
    // A hit may move by the host's error, plus the sample it moves to when its time falls between two.
    { "RoundedTo1920Ticks", "rounded to 1920 ticks a beat", [] (double beat) { return std::round (beat * 1920.0) / 1920.0; },
      0.5 * kSamplesPerBeatAt48k / 1920.0 + 1.0 },
    { "RoundedDownTo960Ticks", "rounded down to 960 ticks a beat", [] (double beat) { return std::floor (beat * 960.0) / 960.0; },
      kSamplesPerBeatAt48k / 960.0 + 1.0 },
};

/** A host's play head that reports the harness's exact position as the host would. */
class HostRounding : public juce::AudioPlayHead
{
public:
    HostRounding (const FakePlayHead& exactHead, const HostPositions& hostPositions) : exact (exactHead), host (hostPositions) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        auto info = exact.getPosition();
        if (info.hasValue())
            info->setPpqPosition (host.report (*info->getPpqPosition()));
        return info;
    }

private:
    const FakePlayHead& exact;
    const HostPositions& host;
};

/** A song and the transport that plays it: the standalone's own, or a host's (`host` set). */
struct Playing
{
    const Song* song;
    const HostPositions* host;
};

std::ostream& operator<< (std::ostream& out, const Playing& playing)
{
    return out << playing.song->what << ", " << (playing.host != nullptr ? playing.host->what : "standalone transport");
}

struct SongHits
{
    LaneHits played, wanted;
};

/** Plays a song with the arranger on over `numSamples`: where each lane's sequenced hits fell, and where the
    song wants them. */
SongHits playSong (const Playing& playing, double sampleRate, int blockSize, int numSamples)
{
    EngineHarness h (sampleRate, blockSize,
                     playing.host != nullptr ? juce::AudioProcessor::wrapperType_Undefined : juce::AudioProcessor::wrapperType_Standalone);
    auto& dp = h.processor.drumProcessor;
    const auto& song = *playing.song;

    writeScenes (dp);
    dp.polymeterOn = song.polymeter;
    dp.setChainSlot (0, song.chain.front().first, song.chain.front().second);
    for (size_t i = 1; i < song.chain.size(); ++i)
        dp.insertChainSlot ((int) i, song.chain[i].first, song.chain[i].second);
    h.set (ParamIds::arrangerOn, 1.0f);
    h.set (ParamIds::swing, song.swing);

    // Clicks rather than the kit's long sounds: the hits are what counts, and idle lanes render fast.
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        h.loadConstantSample (lane, dp.getCurrentSampleIndex (lane), 0.5f, 16);
    h.prepare();

    std::unique_ptr<HostRounding> host;
    if (playing.host != nullptr)
    {
        host = std::make_unique<HostRounding> (h.playHead, *playing.host);
        h.processor.setPlayHead (host.get());
    }
    else
    {
        h.processor.setStandalonePlaying (true);
    }

    LaneHits hits;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start + blockSize <= numSamples; start += blockSize)
    {
        h.playHead.ppq = start * kBpm / (60.0 * sampleRate);
        h.processor.processBlock (block, midi);
        midi.clear();

        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            for (int i = 0; i < dp.numBlockHits[lane]; ++i)
                if (dp.blockHits[lane][i].sequenced)
                    hits[(size_t) lane].push_back (start + dp.blockHits[lane][i].offset);
    }

    h.processor.setPlayHead (&h.playHead);
    return { hits, hitsTheSongWants (dp, song, sampleRate, numSamples) };
}

/** Where two lists of hit samples first part, allowing each hit to be `allowed` samples off, or "" when they
    agree hit for hit. */
std::string firstHitLostOrDoubled (const std::vector<int>& played, const std::vector<int>& wanted, double allowed,
                                   double samplesPerBeat)
{
    size_t i = 0;
    while (i < played.size() && i < wanted.size() && std::abs (played[i] - wanted[i]) <= allowed)
        ++i;

    if (i == played.size() && i == wanted.size())
        return {};

    const auto beats = [&] (const std::vector<int>& hits)
    {
        return i < hits.size() ? juce::String (hits[i] / samplesPerBeat, 4).toStdString() : std::string ("none");
    };
    return "hit " + std::to_string (i) + " of " + std::to_string (wanted.size()) + ": played at beat " + beats (played)
           + ", wanted at beat " + beats (wanted) + " (" + std::to_string (played.size()) + " played)";
}

class ChainLoops : public ::testing::TestWithParam<Playing>
{
};
} // namespace

TEST_P (ChainLoops, PlayEveryStepOfEveryEntryOnceOnItsSample)
{
    const auto& playing = GetParam();
    const double allowedAt48k = playing.host != nullptr ? playing.host->allowedSamplesAt48k : 0.0;

    // Minutes of the standalone transport, as users leave it running; a minute of each host.
    const int seconds = playing.host != nullptr ? 60 : 180;

    for (const double sampleRate : { 44100.0, 48000.0 })
        for (const int blockSize : { 64, 480, 512, 1024 })
        {
            const int numSamples = (int) (sampleRate * seconds) / blockSize * blockSize;
            const auto [played, wanted] = playSong (playing, sampleRate, blockSize, numSamples);

            // A hit that rounding moves by a few samples may cross the end of the render: the last ones are left out.
            const double allowed = allowedAt48k * sampleRate / 48000.0;
            const auto beforeTheEnd = [end = numSamples - (int) allowed - 1] (std::vector<int> hits)
            {
                hits.erase (std::lower_bound (hits.begin(), hits.end(), end), hits.end());
                return hits;
            };

            size_t total = 0;
            for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            {
                const auto wantedInLane = beforeTheEnd (wanted[(size_t) lane]);
                total += wantedInLane.size();
                EXPECT_EQ (firstHitLostOrDoubled (beforeTheEnd (played[(size_t) lane]), wantedInLane, allowed,
                                                  60.0 * sampleRate / kBpm), "")
                    << "lane " << lane << " at " << sampleRate << " Hz in blocks of " << blockSize;
            }

            EXPECT_GT (total, 50u); // many loops of the chain
        }
}

namespace
{
std::vector<Playing> everySong (bool throughHosts)
{
    std::vector<Playing> runs;
    for (const auto& song : kSongs)
    {
        if (! throughHosts)
            runs.push_back ({ &song, nullptr });
        else
            for (const auto& host : kHostPositions)
                runs.push_back ({ &song, &host });
    }
    return runs;
}

std::string runName (const ::testing::TestParamInfo<Playing>& info)
{
    return std::string (info.param.song->name) + (info.param.host != nullptr ? info.param.host->name : "");
}
} // namespace

INSTANTIATE_TEST_SUITE_P (StandaloneTransport, ChainLoops, ::testing::ValuesIn (everySong (false)), runName);
INSTANTIATE_TEST_SUITE_P (InexactHostPositions, ChainLoops, ::testing::ValuesIn (everySong (true)), runName);
