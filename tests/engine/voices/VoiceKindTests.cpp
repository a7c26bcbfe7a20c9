// A lane's sequenced voice, a kit pad and the sample page's preview play a slot through one loop: the same frames
// under the same envelope whatever the block size, each at its own gains, and each hands over to its own 5 ms tail.

#include "engine/processor/FaderTaper.h"
#include "support/BufferDifference.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int kLane = 1;
constexpr int kSampleLength = 4410; // 0.1 s at 44.1 kHz
constexpr int kRenderLength = 6144;

enum class Kind { lane, pad, preview };

const char* nameOf (Kind kind) { return kind == Kind::lane ? "lane voice" : kind == Kind::pad ? "pad" : "preview"; }

/** A stereo ramp, rising on the left and falling on the right, so that every read position and side shows. */
void loadRamp (EngineHarness& h)
{
    juce::AudioBuffer<float> audio (2, kSampleLength);
    for (int i = 0; i < kSampleLength; ++i)
    {
        audio.setSample (0, i, 0.2f + 0.6f * (float) i / kSampleLength);
        audio.setSample (1, i, 0.8f - 0.6f * (float) i / kSampleLength);
    }

    const juce::ScopedLock lock (h.processor.drumProcessor.sampleLock);
    auto& slot = h.processor.drumProcessor.slots[kLane][0];
    slot.audio = SampleAudio (std::move (audio));
    slot.sourceSampleRate = 44100.0;
}

/** Starts a voice of the given kind on the harness's first sample. */
void start (EngineHarness& h, Kind kind)
{
    if (kind == Kind::lane)
        h.processor.drumProcessor.patterns[0][kLane][0] = 1;
    else if (kind == Kind::pad)
        h.processor.drumProcessor.triggerPad (kLane, 0);
    else
        h.processor.drumProcessor.triggerAudition (kLane, 0);
}

/** A slot's sound played by one kind of voice in blocks of one size, divided by the gains that kind adds: lane
    and pad voices pass the lane fader (the master fader stands at 1), the preview nothing. */
juce::AudioBuffer<float> play (Kind kind, int block, const std::function<void (DrumProcessor::SampleSlot&)>& shape)
{
    EngineHarness h (44100.0, block);
    h.clearPattern();
    h.set (ParamIds::masterVolume, 1.0f);
    loadRamp (h);
    shape (h.processor.drumProcessor.slots[kLane][0]);
    h.prepare();
    h.playHead.playing = kind == Kind::lane;
    start (h, kind);
    h.render (kRenderLength / block);

    juce::AudioBuffer<float> sound (2, kRenderLength);
    for (int c = 0; c < 2; ++c)
        sound.copyFrom (c, 0, h.output, c, 0, kRenderLength);
    if (kind != Kind::preview)
        sound.applyGain (1.0f / FaderTaper::laneGain (0.7f));
    return sound;
}
} // namespace

TEST (VoiceKinds, LanePadAndPreviewPlayTheSameFramesUnderTheSameEnvelopeInAnyBlockSize)
{
    const struct { const char* what; std::function<void (DrumProcessor::SampleSlot&)> shape; } cases[] = {
        { "as recorded", [] (auto&) {} },
        { "attack and decay", [] (auto& s) { s.attackMs = 5.0f; s.decayPercent = 40.0f; } },
        { "pitched, from 1 ms, 80 % long", [] (auto& s) { s.pitch = 3.0f; s.fine = 17.0f; s.startMs = 1.0f; s.lengthPercent = 80.0f; } },
        { "quieter slot", [] (auto& s) { s.volumeDb = -6.0f; } },
    };

    for (const auto& c : cases)
    {
        const auto reference = play (Kind::lane, 1, c.shape);
        ASSERT_GT (reference.getMagnitude (0, 0, kRenderLength), 0.1f) << c.what;

        for (const auto kind : { Kind::lane, Kind::pad, Kind::preview })
            for (const int block : { 1, 64, 512, 2048 })
                EXPECT_LT (largestDifference (play (kind, block, c.shape), reference), 1.0e-6f)
                    << c.what << ": " << nameOf (kind) << " in blocks of " << block;
    }

    // As recorded, the voice is the ramp itself from its first sample to its last 2 ms, and silent after its end.
    const auto plain = play (Kind::preview, 512, [] (auto&) {});
    for (const int i : { 0, 1, 1000, 4000, kSampleLength - 89 })
    {
        EXPECT_NEAR (plain.getSample (0, i), 0.2f + 0.6f * (float) i / kSampleLength, 1.0e-6f) << i;
        EXPECT_NEAR (plain.getSample (1, i), 0.8f - 0.6f * (float) i / kSampleLength, 1.0e-6f) << i;
    }
    EXPECT_LT (std::abs (plain.getSample (0, kSampleLength - 1)), 0.01f);
    EXPECT_EQ (plain.getMagnitude (kSampleLength, kRenderLength - kSampleLength), 0.0f);
}

TEST (VoiceKinds, APitchedVoiceReadsItsPositionsUnderItsAttackFullLevelAndFadeInAnyBlockSize)
{
    // A fifth up from 1 ms in, 5 ms attack, the last 40 % fading out. The interpolation reproduces the ramp, so
    // each frame is the ramp at its read position times the envelope at its time, worked out here from the
    // settings alone.
    const auto ratio = std::pow (2.0, 7.0 / 12.0);
    const auto startPosition = 0.001 * 44100.0;
    const auto length = ((double) kSampleLength - startPosition) / (44100.0 * ratio);
    const auto attack = 0.005, fade = 0.4 * length;

    const auto expected = [&] (int channel, int frame)
    {
        const auto t = frame / 44100.0;
        if (t >= length)
            return 0.0;

        const auto envelope = std::min (t / attack, 1.0) * std::min ((length - t) / fade, 1.0);
        const auto position = (startPosition + frame * ratio) / kSampleLength;
        return envelope * (channel == 0 ? 0.2 + 0.6 * position : 0.8 - 0.6 * position);
    };

    for (const int block : { 1, 64, 512 })
    {
        const auto sound = play (Kind::preview, block, [] (auto& s) { s.pitch = 7.0f; s.startMs = 1.0f; s.attackMs = 5.0f; s.decayPercent = 40.0f; });
        float largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kRenderLength; ++i)
                largest = std::max (largest, (float) std::abs (sound.getSample (c, i) - expected (c, i)));

        EXPECT_LT (largest, 2.0e-5f) << "blocks of " << block;
    }
}

TEST (VoiceKinds, ARetriggeredPadOrPreviewFadesOutOverFiveMillisecondsUnderTheNewOne)
{
    constexpr int retrigger = 1024;
    constexpr float fadeSamples = 0.005f * 44100.0f;
    constexpr float attackSamples = 0.002f * 44100.0f;

    for (const auto kind : { Kind::pad, Kind::preview })
    {
        EngineHarness h (44100.0, 512);
        h.clearPattern();
        h.set (ParamIds::masterVolume, 1.0f);
        h.loadConstantSample (kLane, 0, 0.5f, kSampleLength);
        h.prepare();
        start (h, kind);
        h.render (retrigger / 512);
        start (h, kind);
        h.render (2);

        // The cut voice at full level falls linearly over 220.5 samples; the new one rises over its 2 ms
        // fade-in, as it starts over a sounding voice.
        const auto gain = kind == Kind::pad ? FaderTaper::laneGain (0.7f) : 1.0f;
        for (const int k : { 0, 40, 88, 150, 220, 300 })
        {
            const auto cut = std::max (0.0f, 1.0f - (float) k / fadeSamples);
            const auto rise = std::min (1.0f, (float) k / attackSamples);
            EXPECT_NEAR (h.channel (0)[retrigger + k], 0.5f * gain * (cut + rise), 1.0e-4f) << nameOf (kind) << " + " << k;
        }
        EXPECT_NEAR (h.channel (0)[retrigger - 1], 0.5f * gain, 1.0e-6f) << nameOf (kind);
    }
}
