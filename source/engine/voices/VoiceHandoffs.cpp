#include "engine/sequencer/DrumProcessor.h"

#include <cmath>

void DrumProcessor::startLaneVoice (int lane, int slot, float velocity) noexcept
{
    const auto& source = slots[lane][slot];
    const double start = (double) source.startMs.load() * 0.001 * source.sourceSampleRate.load();

    captureRetriggerTail (lane);

    voiceActive[lane] = true;
    voicePositions[lane] = std::isfinite (start) && start > 0.0 ? start : 0.0;
    voiceStarts[lane] = voicePositions[lane];
    voiceElapsed[lane] = 0.0;
    voiceSlots[lane] = slot;
    voiceVelocities[lane] = velocity;

    // The kit page reads the slot after it sees the counter move.
    lastSlots[lane].exchange (slot);
    hitCounters[lane].fetch_add (1);
}

void DrumProcessor::stopLaneVoice (int lane) noexcept
{
    voiceActive[lane] = false;
    voicePositions[lane] = 0.0;
    voiceStarts[lane] = 0.0;
    voiceElapsed[lane] = 0.0;
}

void DrumProcessor::captureRetriggerTail (int lane)
{
    if (! isValidLane (lane))
        return;

    auto& tail = retriggerTails[lane];

    if (! voiceActive[lane])
    {
        voiceDeclick[lane] = tail.active;
        return;
    }

    tail.declick = voiceDeclick[lane];
    tail.position = voicePositions[lane];
    tail.elapsed = voiceElapsed[lane];
    tail.startPosition = voiceStarts[lane];
    tail.lane = lane;
    tail.slot = voiceSlots[lane];
    tail.velocity = voiceVelocities[lane];
    tail.fadeGain = 1.0f;
    tail.active = true;
    voiceDeclick[lane] = true;
}

void DrumProcessor::releaseVoicesForPatchLoad()
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        if (voiceActive[lane])
        {
            captureRetriggerTail (lane);
            voiceActive[lane] = false;
        }
        else
        {
            voiceDeclick[lane] = retriggerTails[lane].active;
        }
    }
}

void DrumProcessor::cutVoicesForLandedPatchLoad()
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        voiceActive[lane] = false;
        retriggerTails[lane].active = false;
        padVoices[lane].active = false;
        padVoices[lane].tail.active = false;
    }
}

//==============================================================================
void DrumProcessor::triggerLiveHit (int lane, float velocity)
{
    if (! isValidLane (lane) || ! std::isfinite (velocity))
        return;

    const int slot = starModes[lane] ? 0 : juce::jlimit (0, NUM_SLOTS - 1, sampleIndices[lane].load());
    startLaneVoice (lane, slot, juce::jlimit (0.0f, 1.0f, velocity));
}

void DrumProcessor::drainUiHitRequests()
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        const float velocity = uiHitRequests[lane].exchange (0.0f);
        if (velocity > 0.0f)
            triggerLiveHit (lane, velocity);
    }
}

//==============================================================================
void DrumProcessor::capturePadTail (int lane)
{
    if (! isValidLane (lane))
        return;

    auto& pad = padVoices[lane];
    auto& tail = pad.tail;

    if (! pad.active)
    {
        pad.declick = tail.active;
        return;
    }

    tail.declick = pad.declick;
    tail.position = pad.position;
    tail.elapsed = pad.elapsed;
    tail.startPosition = pad.startPosition;
    tail.lane = lane;
    tail.slot = pad.voiceSlot;
    tail.velocity = 1.0f;
    tail.fadeGain = 1.0f;
    tail.active = true;
    pad.declick = true;
}

void DrumProcessor::captureAuditionTail()
{
    const bool sounding = auditionVoiceActive && isValidLane (auditionVoiceLane) && isValidSlot (auditionVoiceSlot);

    if (! sounding)
    {
        auditionVoiceDeclick = auditionTail.active;
        return;
    }

    auditionTail.declick = auditionVoiceDeclick;
    auditionTail.position = auditionVoicePosition;
    auditionTail.elapsed = auditionVoiceElapsed;
    auditionTail.startPosition = auditionVoiceStart;
    auditionTail.lane = auditionVoiceLane;
    auditionTail.slot = auditionVoiceSlot;
    auditionTail.velocity = 1.0f;
    auditionTail.fadeGain = 1.0f;
    auditionTail.active = true;
    auditionVoiceDeclick = true;
}
