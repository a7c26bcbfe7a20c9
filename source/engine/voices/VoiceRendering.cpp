// Voices: each lane's sequenced voice, the kit page's pad voices, the sample page's preview, and the 5 ms
// tails that cut voices fade out through.

#include "engine/processor/FaderTaper.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/processor/StripMath.h"
#include "engine/voices/VoicePlayback.h"

namespace
{
// Guards every index into dp.slots for the preview voice, whose lane and slot come from atomics
// that are set outside the audio path; negative values and values at or past NUM_LANES or
// NUM_SLOTS fail.
bool isValidLaneAndSlot (int lane, int slot) noexcept
{
    return lane >= 0 && lane < DrumProcessor::NUM_LANES && slot >= 0 && slot < DrumProcessor::NUM_SLOTS;
}

/** Plays a voice (not a tail) into channels 0 and 1 of `out`, adding to what is there; returns false once it
    has ended, and then puts the first frame it did not play in `endFrame` when given. */
bool playVoice (const VoicePlayback& playback, juce::AudioBuffer<float>& out, int numSamples, double& position,
                double& elapsed, float gainL, float gainR, int* endFrame = nullptr) noexcept
{
    LinearFade noFade;
    // Zeroed first because an unplayable voice skips addInto below, which would otherwise leave
    // the caller's end frame unwritten.
    if (endFrame != nullptr)
        *endFrame = 0;

    return playback.isPlayable()
           && playback.addInto (out.getWritePointer (0), out.getWritePointer (1), numSamples, position, elapsed,
                                noFade, gainL, gainR, endFrame);
}
} // namespace

// Adds a voice or tail into the block and advances position and elapsed in place, so the next
// block carries on where this one stopped. It returns true while the voice still sounds. Once it
// ends, it returns false and stores in endFrame the count of frames it filled.
bool VoicePlayback::addInto (float* outL, float* outR, int numFrames, double& position, double& elapsed,
                             LinearFade& fade, float gainL, float gainR, int* endFrame) const noexcept
{
    int i = 0;
    // Records where the voice stopped and yields false, so every exit can be written as return
    // stopped (i) or sounding || stopped (i).
    const auto stopped = [&] (int frame)
    {
        if (endFrame != nullptr)
            *endFrame = frame;
        return false;
    };

    // A pitched voice with no fade in progress and a positive gain has a constant fade factor, so
    // it takes the steady path. An active fade, or a ratio of 1 (which can use the vectorised runs
    // below), goes through the frame loop.
    if (ratio != 1.0 && fade.step == 0.0f && fade.gain > 0.0f)
    {
        // The template flag picks stereo or mono at compile time, so the inner loop never tests
        // outR; addSteady advances i to the frames it filled.
        const auto sounding = outR != nullptr ? addSteady<true> (outL, outR, numFrames, position, elapsed, fade.gain, gainL, gainR, i)
                                              : addSteady<false> (outL, outR, numFrames, position, elapsed, fade.gain, gainL, gainR, i);
        // While sounding, this returns true without touching endFrame.
        return sounding || stopped (i);
    }

    // numSamples here is the playback's sample length, not the block length, which is numFrames.
    const auto end = (double) numSamples;

    while (i < numFrames)
    {
        // Past the sample's last frame the voice is over, and i frames of this block hold its
        // sound.
        if (position >= end)
            return stopped (i);

        // Most of a voice that is not fading out sits at full envelope, where an unpitched voice's frames are
        // the samples themselves: they go in one vectorised pass.
        if (const auto run = fade.step == 0.0f ? wholeSampleRun (position, elapsed, numFrames - i) : 0; run > 0)
        {
            const auto index = (int) position;
            jassert (index >= 0 && index + run <= numSamples); // wholeSampleRun stops at the sample's end
            juce::FloatVectorOperations::addWithMultiply (outL + i, left + index, gainL * fade.gain, run);
            if (outR != nullptr)
                juce::FloatVectorOperations::addWithMultiply (outR + i, right + index, gainR * fade.gain, run);

            i += run;
            position += (double) run;
            // Elapsed moves with the run so the envelope stays in step with the frames the vector
            // pass added.
            elapsed += (double) run * timeStep;
            continue;
        }

        const auto envelope = envelopeAt (elapsed);
        // A negative envelope is how envelopeAt reports that the envelope has finished.
        if (envelope < 0.0f)
            return stopped (i);

        const auto scale = envelope * fade.gain;
        float l, r;
        readFrame (position, l, r);
        outL[i] += l * gainL * scale;
        if (outR != nullptr)
            outR[i] += r * gainR * scale;

        ++i;
        // Position steps by the pitch ratio and elapsed by one frame of time, so a pitched voice
        // reads the sample faster or slower while its envelope keeps real time.
        position += ratio;
        elapsed += timeStep;
        // Example: at 48 kHz a tail's step is 1/240, so a full-gain tail reaches zero after 240
        // frames, which is 5 ms.
        fade.gain -= fade.step;

        // i has already counted the frame just written, so endFrame includes it.
        if (fade.gain <= 0.0f)
            return stopped (i);
    }

    // The block is full. If the sample ran out exactly at its end, the voice is reported as ended
    // at numFrames.
    return position < end || stopped (i);
}

// Fades a cut voice out over 5 ms and marks the tail inactive once it is silent. It returns how
// many frames of out it reached: the whole block while it sounds, otherwise the frame where it
// ended, or 0.
int renderTailInto (juce::AudioBuffer<float>& out, int numSamples, DrumProcessor::RetriggerTail& tail,
                    const DrumProcessor::SampleSlot& slot, double sampleRate, float gainL, float gainR, float gain)
{
    const VoicePlayback playback (slot, tail.startPosition, tail.declick, sampleRate);

    if (! playback.isPlayable() || tail.position >= (double) playback.getNumSamples())
    {
        tail.active = false;
        return 0;
    }

    // An empty block keeps a tail alive only if it still has gain left; a tail whose gain has run
    // out is retired here.
    if (numSamples <= 0 || tail.fadeGain <= 0.0f)
    {
        tail.active = tail.fadeGain > 0.0f;
        return tail.active ? numSamples : 0;
    }

    // For example, at 44100 Hz the step is 1/220.5. A tail starting at gain 1 lasts about 220
    // frames, and one captured at 0.5 lasts half that.
    LinearFade fade { tail.fadeGain, 1.0f / (0.005f * (float) sampleRate) };
    int endFrame = numSamples;
    // A mono buffer passes a null right channel, and addInto then writes only the left.
    const auto sounding = playback.addInto (out.getWritePointer (0), out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr,
                                            numSamples, tail.position, tail.elapsed, fade, gainL * gain, gainR * gain,
                                            &endFrame);
    // The last step can take the gain below zero, so it is clamped before being kept for the next
    // block.
    tail.fadeGain = std::max (fade.gain, 0.0f);
    if (! sounding)
        tail.active = false;
    return sounding ? numSamples : endFrame;
}

// Clears the first numSamples frames, then plays the lane's voice into them. It returns the count
// of frames that hold sound, so an idle lane returns 0 over silence.
int TinkerbeatAudioProcessor::renderLaneVoice (int lane, juce::AudioBuffer<float>& out, int numSamples, float gainL, float gainR)
{
    auto& dp = drumProcessor;
    out.clear (0, numSamples);

    if (! dp.voiceActive[lane])
        return 0;

    const VoicePlayback playback (dp.soundingSlot (lane, dp.voiceSlots[lane]), dp.voiceStarts[lane], dp.voiceDeclick[lane], sampleRate);

    int endFrame = 0;
    // Position and elapsed are the processor's own fields, so each block resumes where the last
    // one ended.
    if (playVoice (playback, out, numSamples, dp.voicePositions[lane], dp.voiceElapsed[lane], gainL, gainR, &endFrame))
        return numSamples;

    dp.voiceActive[lane] = false;
    return endFrame;
}

// Per lane, this starts a requested pad hit and mixes the hit and any fading tail into padScratch.
// It ramps the result toward silence or full gain as soundOn asks, then adds it to the lane
// buffer, the effect sends and the meter, all scaled by the fader.
void TinkerbeatAudioProcessor::renderPadVoices (int numSamples, bool soundOn)
{
    const auto target = soundOn ? 1.0f : 0.0f;

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto& pad = drumProcessor.padVoices[lane];

        // exchange consumes the request once, however many times it was set since the last block.
        // The old voice is captured as a tail before its state is overwritten, so it fades instead
        // of cutting off.
        if (pad.request.exchange (false))
        {
            drumProcessor.capturePadTail (lane);
            pad.voiceSlot = juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, pad.slot.load());
            pad.startPosition = pad.position = startPositionOf (drumProcessor.slots[lane][pad.voiceSlot]);
            pad.elapsed = 0.0;
            pad.active = true;
        }

        const auto& voiceSlot = drumProcessor.soundingSlot (lane, pad.voiceSlot);
        if (pad.active && (voiceSlot.audio.getNumSamples() == 0 || pad.position >= (double) voiceSlot.audio.getNumSamples()))
            pad.active = false;

        // An idle lane jumps straight to the target gain, so the next hit starts there without a
        // ramp.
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
            // Only pan and slot gain go in here; the fader is applied when padScratch is added to
            // the lane.
            pad.active = playVoice (playback, padScratch, numSamples, pad.position, pad.elapsed, gainL * g, gainR * g);
        }

        if (pad.tail.active)
        {
            const auto& tailSlot = drumProcessor.soundingSlot (lane, pad.tail.slot);
            renderTailInto (padScratch, numSamples, pad.tail, tailSlot, sampleRate, gainL, gainR, slotGain (tailSlot));
        }

        // Ramps from last block's gain toward the target and keeps the result, so switching sound
        // off fades over blocks instead of clicking.
        padGainState[lane] = StripMath::rampStereo (padScratch, numSamples, padGainState[lane], target, rampStep());

        for (int channel = 0; channel < 2; ++channel)
            laneBuffers[(size_t) lane].addFrom (channel, 0, padScratch, channel, 0, numSamples, fader);

        fxSection.addToSends (padScratch, lane, fader, numSamples);
        StripMath::raiseMeter (laneLevels[lane], fader * StripMath::blockLevel (padScratch, 2, numSamples));
    }
}

// Adds the sample page's preview and its tail into out without clearing it. The preview stays
// unpanned, and the playhead fraction is published for the page.
void TinkerbeatAudioProcessor::renderAuditionVoice (juce::AudioBuffer<float>& out)
{
    auto& dp = drumProcessor;
    const auto numSamples = out.getNumSamples();

    // Handled before a new request, so a stop and a new request arriving in the same block still
    // start the new preview.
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
        // Everything is reset first, so an invalid lane or slot leaves a stopped voice at position
        // 0.
        dp.auditionVoicePosition = dp.auditionVoiceElapsed = dp.auditionVoiceStart = 0.0;
        dp.auditionVoiceActive = isValidLaneAndSlot (dp.auditionVoiceLane, dp.auditionVoiceSlot);

        if (dp.auditionVoiceActive)
            dp.auditionVoiceStart = dp.auditionVoicePosition = startPositionOf (dp.slots[dp.auditionVoiceLane][dp.auditionVoiceSlot]);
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
            // No pan, velocity, fader or effects: the preview is the slot as it is.
            const auto g = slotGain (slot);
            LinearFade noFade;
            const auto sounding = playback.addInto (out.getWritePointer (0),
                                                    out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr,
                                                    numSamples, dp.auditionVoicePosition, dp.auditionVoiceElapsed,
                                                    noFade, g, g);

            // Also stops on an envelope that has just finished, so no playhead is published for a
            // voice that has ended.
            if (! sounding || playback.envelopeAt (dp.auditionVoiceElapsed) < 0.0f)
                dp.auditionVoiceActive = false;
            else
                dp.auditionPlayhead.exchange ((float) (dp.auditionVoicePosition / end));
        }
    }

    // -1 is the value published when no preview is playing.
    if (! dp.auditionVoiceActive)
        dp.auditionPlayhead.exchange (-1.0f);

    if (dp.auditionTail.active)
    {
        // The captured lane is clamped before it indexes the slots.
        const auto lane = juce::jlimit (0, DrumProcessor::NUM_LANES - 1, dp.auditionTail.lane);
        const auto& slot = dp.soundingSlot (lane, dp.auditionTail.slot);
        renderTailInto (out, numSamples, dp.auditionTail, slot, sampleRate, 1.0f, 1.0f, slotGain (slot));
    }
}
