// Voices: each lane's sequenced voice, the kit page's pad voices, the sample page's preview, and the 5 ms
// tails that cut voices fade out through.

#include "engine/processor/FaderTaper.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/processor/StripMath.h"
#include "engine/voices/VoicePlayback.h"

namespace
{
float slotGain (const DrumProcessor::SampleSlot& slot) noexcept
{
    return juce::Decibels::decibelsToGain ((float) slot.volumeDb, -1000.0f);
}

bool isValidLaneAndSlot (int lane, int slot) noexcept
{
    return lane >= 0 && lane < DrumProcessor::NUM_LANES && slot >= 0 && slot < DrumProcessor::NUM_SLOTS;
}

/** Writes a voice into the start of `out` from where it stands and sets `written` to the samples it wrote (all
    but those after its end); returns false once the voice has ended. */
bool writeVoice (const VoicePlayback& playback, juce::AudioBuffer<float>& out, int numSamples, double& position,
                 double& elapsed, double sampleRate, float gainL, float gainR, int& written)
{
    auto* left = out.getWritePointer (0);
    auto* right = out.getWritePointer (1);
    const auto timeStep = 1.0 / sampleRate;
    const auto end = playback.getNumSamples();

    if (playback.readsWholeSamples (position))
    {
        // An unpitched voice: whole samples, an integer index, no interpolation.
        const auto* sourceL = playback.leftSamples();
        const auto* sourceR = playback.rightSamples();
        auto index = (int) position;
        auto t = elapsed;
        bool playing = true;
        int i = 0;

        while (i < numSamples)
        {
            // Most of a voice sits at full envelope, where a sample times 1 is the sample itself.
            if (const auto full = playback.skipFullEnvelope (t, timeStep, std::min (numSamples - i, end - index)); full > 0)
            {
                juce::FloatVectorOperations::copyWithMultiply (left + i, sourceL + index, gainL, full);
                juce::FloatVectorOperations::copyWithMultiply (right + i, sourceR + index, gainR, full);
                i += full;
                index += full;
                continue;
            }

            const auto envelope = index < end ? playback.envelopeAt (t) : -1.0f;
            if (envelope < 0.0f)
            {
                playing = false; // the sample at which the voice ends stays at 0
                break;
            }

            left[i] = sourceL[index] * gainL * envelope;
            right[i] = sourceR[index] * gainR * envelope;
            ++index;
            ++i;
            t += timeStep;
        }

        position = (double) index;
        elapsed = t;
        written = i;
        return playing && index < end;
    }

    const auto ratio = playback.getRatio();

    for (written = 0; written < numSamples; ++written)
    {
        if (position >= (double) end)
            return false;

        const auto envelope = playback.envelopeAt (elapsed);
        if (envelope < 0.0f)
            return false;

        float l, r;
        playback.readFrame (position, l, r);
        left[written] = l * gainL * envelope;
        right[written] = r * gainR * envelope;

        position += ratio;
        elapsed += timeStep;
    }

    return position < (double) end;
}

/** Writes a voice over the first `numSamples` of `out`, silence after its end, so that `out` need not be cleared
    first; returns false once the voice has ended. */
bool playVoice (const VoicePlayback& playback, juce::AudioBuffer<float>& out, int numSamples, double& position,
                double& elapsed, double sampleRate, float gainL, float gainR)
{
    int written = 0;
    const auto playing = writeVoice (playback, out, numSamples, position, elapsed, sampleRate, gainL, gainR, written);

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::clear (out.getWritePointer (channel) + written, numSamples - written);

    return playing;
}
} // namespace

void renderTailInto (juce::AudioBuffer<float>& out, int numSamples, DrumProcessor::RetriggerTail& tail,
                     const DrumProcessor::SampleSlot& slot, double sampleRate, float gainL, float gainR, float gain)
{
    const VoicePlayback playback (slot, tail.startPosition, tail.declick, sampleRate);

    if (! playback.isPlayable() || tail.position >= (double) playback.getNumSamples())
    {
        tail.active = false;
        return;
    }

    if (numSamples <= 0 || tail.fadeGain <= 0.0f)
    {
        tail.active = tail.fadeGain > 0.0f;
        return;
    }

    auto* left = out.getWritePointer (0);
    auto* right = out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr;
    const auto fadeStep = 1.0f / (0.005f * (float) sampleRate);
    const auto end = (double) playback.getNumSamples();
    auto position = tail.position;
    auto elapsed = tail.elapsed;
    auto fadeGain = tail.fadeGain;
    bool ended = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto envelope = playback.envelopeAt (elapsed);
        if (envelope < 0.0f)
        {
            ended = true;
            break;
        }

        const auto scale = envelope * gain * fadeGain;
        float l, r;
        playback.readFrame (position, l, r);
        left[i] += l * gainL * scale;
        if (right != nullptr)
            right[i] += r * gainR * scale;

        position += playback.getRatio();
        elapsed += 1.0 / sampleRate;
        fadeGain -= fadeStep;

        if (fadeGain <= 0.0f || position >= end)
            break;
    }

    tail.position = position;
    tail.elapsed = elapsed;
    tail.fadeGain = std::max (fadeGain, 0.0f);
    if (ended || fadeGain <= 0.0f || position >= end)
        tail.active = false;
}

void TinkerbeatAudioProcessor::renderLaneVoice (int lane, juce::AudioBuffer<float>& out, int numSamples, float gainL, float gainR)
{
    if (! drumProcessor.voiceActive[lane])
    {
        out.clear (0, numSamples);
        return;
    }

    const auto slot = juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, drumProcessor.voiceSlots[lane]);
    const VoicePlayback playback (drumProcessor.slots[lane][slot], drumProcessor.voiceStarts[lane],
                                  drumProcessor.voiceDeclick[lane], sampleRate);

    if (! playback.isPlayable())
        out.clear (0, numSamples);

    const auto stillPlaying = playback.isPlayable()
                              && playVoice (playback, out, numSamples, drumProcessor.voicePositions[lane],
                                                   drumProcessor.voiceElapsed[lane], sampleRate, gainL, gainR);

    if (! stillPlaying)
        drumProcessor.voiceActive[lane] = false;
}

void TinkerbeatAudioProcessor::renderPadVoices (int numSamples, bool soundOn)
{
    const auto target = soundOn ? 1.0f : 0.0f;

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto& pad = drumProcessor.padVoices[lane];

        if (pad.request.exchange (false))
        {
            drumProcessor.capturePadTail (lane);
            pad.voiceSlot = juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, pad.slot.load());
            const auto& slot = drumProcessor.slots[lane][pad.voiceSlot];
            pad.startPosition = (double) slot.startMs * 0.001 * (double) slot.sourceSampleRate;
            if (! std::isfinite (pad.startPosition))
                pad.startPosition = 0.0;
            pad.position = pad.startPosition;
            pad.elapsed = 0.0;
            pad.active = true;
        }

        const auto& voiceSlot = drumProcessor.slots[lane][juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, pad.voiceSlot)];
        if (pad.active && (voiceSlot.audio.getNumSamples() == 0 || pad.position >= (double) voiceSlot.audio.getNumSamples()))
            pad.active = false;

        if (! pad.active && ! pad.tail.active)
        {
            padGainState[lane] = target;
            continue;
        }

        const auto& params = laneParams[(size_t) lane];
        const auto fader = FaderTaper::laneGain (params.volume.get());
        const auto [gainL, gainR] = StripMath::panGains (params.pan.get());

        padScratch.clear (0, numSamples);

        if (pad.active)
        {
            const auto g = slotGain (voiceSlot);
            const VoicePlayback playback (voiceSlot, pad.startPosition, pad.declick, sampleRate);
            pad.active = playback.isPlayable()
                         && playVoice (playback, padScratch, numSamples, pad.position, pad.elapsed, sampleRate,
                                              gainL * g, gainR * g);
        }

        if (pad.tail.active)
        {
            const auto& tailSlot = drumProcessor.slots[lane][juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, pad.tail.slot)];
            renderTailInto (padScratch, numSamples, pad.tail, tailSlot, sampleRate, gainL, gainR, slotGain (tailSlot));
        }

        padGainState[lane] = StripMath::rampStereo (padScratch, numSamples, padGainState[lane], target, rampStep());

        for (int channel = 0; channel < 2; ++channel)
            laneBuffers[(size_t) lane].addFrom (channel, 0, padScratch, channel, 0, numSamples, fader);

        fxSection.addToSends (padScratch, lane, fader, numSamples);
        StripMath::raiseMeter (laneLevels[lane], fader * StripMath::blockLevel (padScratch, 2, numSamples));
    }
}

void TinkerbeatAudioProcessor::renderAuditionVoice (juce::AudioBuffer<float>& out)
{
    auto& dp = drumProcessor;
    const auto numSamples = out.getNumSamples();

    if (dp.auditionStopRequest.exchange (false))
    {
        dp.auditionVoiceActive = false;
        dp.auditionTail.active = false;
    }

    if (dp.auditionRequest.exchange (false))
    {
        dp.captureAuditionTail();
        dp.auditionVoiceLane = dp.auditionLane.load();
        dp.auditionVoiceSlot = dp.auditionSlot.load();
        dp.auditionVoicePosition = dp.auditionVoiceElapsed = dp.auditionVoiceStart = 0.0;
        dp.auditionVoiceActive = isValidLaneAndSlot (dp.auditionVoiceLane, dp.auditionVoiceSlot);

        if (dp.auditionVoiceActive)
        {
            const auto& slot = dp.slots[dp.auditionVoiceLane][dp.auditionVoiceSlot];
            const auto start = (double) slot.startMs * 0.001 * (double) slot.sourceSampleRate;
            dp.auditionVoiceStart = dp.auditionVoicePosition = std::isfinite (start) ? start : 0.0;
        }
    }
    else if (dp.auditionVoiceActive && ! isValidLaneAndSlot (dp.auditionVoiceLane, dp.auditionVoiceSlot))
    {
        dp.auditionVoiceActive = false;
    }

    if (dp.auditionVoiceActive)
    {
        const auto& slot = dp.slots[dp.auditionVoiceLane][dp.auditionVoiceSlot];
        const VoicePlayback playback (slot, dp.auditionVoiceStart, dp.auditionVoiceDeclick, sampleRate);
        const auto end = (double) playback.getNumSamples();

        if (! playback.isPlayable() || dp.auditionVoicePosition >= end)
        {
            dp.auditionVoiceActive = false;
        }
        else
        {
            const auto g = slotGain (slot);
            const auto frames = std::min ((int) std::ceil ((end - dp.auditionVoicePosition) / playback.getRatio()), numSamples);
            bool ended = false;

            // No pan, velocity, fader or effects: the preview is the slot as it is, on every channel of the bus.
            for (int channel = 0; channel < out.getNumChannels(); ++channel)
            {
                auto* samples = out.getWritePointer (channel);
                auto position = dp.auditionVoicePosition;
                auto elapsed = dp.auditionVoiceElapsed;

                for (int i = 0; i < frames; ++i)
                {
                    const auto envelope = playback.envelopeAt (elapsed);
                    if (envelope < 0.0f)
                    {
                        ended = true;
                        break;
                    }
                    float l, r;
                    playback.readFrame (position, l, r);
                    samples[i] += (channel == 0 ? l : r) * envelope * g;
                    position += playback.getRatio();
                    elapsed += 1.0 / sampleRate;
                }
            }

            dp.auditionVoicePosition += frames * playback.getRatio();
            dp.auditionVoiceElapsed += frames / sampleRate;

            if (ended || dp.auditionVoicePosition >= end || playback.envelopeAt (dp.auditionVoiceElapsed) < 0.0f)
                dp.auditionVoiceActive = false;
            else
                dp.auditionPlayhead.exchange ((float) (dp.auditionVoicePosition / end));
        }
    }

    if (! dp.auditionVoiceActive)
        dp.auditionPlayhead.exchange (-1.0f);

    if (dp.auditionTail.active)
    {
        const auto lane = juce::jlimit (0, DrumProcessor::NUM_LANES - 1, dp.auditionTail.lane);
        const auto& slot = dp.slots[lane][juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, dp.auditionTail.slot)];
        renderTailInto (out, numSamples, dp.auditionTail, slot, sampleRate, 1.0f, 1.0f, slotGain (slot));
    }
}
