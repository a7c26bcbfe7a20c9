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
void DrumProcessor::addBlockHit (int lane, const BlockHit& hit) noexcept
{
    auto* hits = blockHits[lane];
    auto& count = numBlockHits[lane];

    // Hits at one sample keep the order they came in: live hits before the clock's, as at the block start.
    int position = count;
    while (position > 0 && hits[position - 1].offset > hit.offset)
        --position;

    if (count == kMaxBlockHits)
    {
        if (position < count)
            return;
        position = count - 1; // full: the later hit takes the latest one's place
    }
    else
    {
        for (int i = count; i > position; --i)
            hits[i] = hits[i - 1];
        ++count;
    }

    hits[position] = hit;
    hits[position].started = false;

    if (hit.offset <= 0)
        startBlockHit (lane, position);
}

void DrumProcessor::startBlockHit (int lane, int index) noexcept
{
    auto& hit = blockHits[lane][index];
    if (hit.started)
        return;

    hit.started = true;
    startLaneVoice (lane, hit.slot, hit.velocity);
}

bool DrumProcessor::hasWaitingHits (int lane) const noexcept
{
    for (int i = 0; i < numBlockHits[lane]; ++i)
        if (! blockHits[lane][i].started)
            return true;
    return false;
}

void DrumProcessor::beginBlock() noexcept
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        // Normally the render has started them all; after a silent block (busy sample lock) they start now.
        for (int i = 0; i < numBlockHits[lane]; ++i)
            startBlockHit (lane, i);

        numBlockHits[lane] = 0;
    }
}

void DrumProcessor::triggerLiveHit (int lane, float velocity, int offset)
{
    if (! isValidLane (lane) || ! std::isfinite (velocity))
        return;

    const int slot = starModes[lane] ? 0 : juce::jlimit (0, NUM_SLOTS - 1, sampleIndices[lane].load());
    addBlockHit (lane, { std::max (offset, 0), slot, juce::jlimit (0.0f, 1.0f, velocity), false, false });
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
