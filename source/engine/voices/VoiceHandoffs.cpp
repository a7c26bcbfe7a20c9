#include "engine/sequencer/DrumProcessor.h"
#include "engine/voices/VoicePlayback.h"

#include <cmath>

namespace
{
/** Where a sounding voice stands when it is cut. */
struct CutVoice
{
    double position;
    double elapsed;
    double startPosition;
    int lane;
    int slot;
    float velocity;
};

/** The hand-off from a voice to its tail. A sounding voice goes on in `tail` from where it stands, fading out,
    and replaces a tail still fading; the voice that follows it then needs a fade-in (`declick`). Without a
    sounding voice, the next one needs a fade-in only over a tail still fading. */
void handOverToTail (DrumProcessor::RetriggerTail& tail, bool sounding, bool& declick, const CutVoice& voice) noexcept
{
    if (! sounding)
    {
        declick = tail.active;
        return;
    }

    tail.declick = declick;
    tail.position = voice.position;
    tail.elapsed = voice.elapsed;
    tail.startPosition = voice.startPosition;
    tail.lane = voice.lane;
    tail.slot = voice.slot;
    tail.velocity = voice.velocity;
    tail.fadeGain = 1.0f;
    tail.active = true;
    declick = true;
}
} // namespace

void DrumProcessor::startLaneVoice (int lane, int slot, float velocity) noexcept
{
    captureRetriggerTail (lane);

    voiceActive[lane] = true;
    voicePositions[lane] = voiceStarts[lane] = startPositionOf (slots[lane][slot]);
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

    handOverToTail (retriggerTails[lane], voiceActive[lane], voiceDeclick[lane],
                    { voicePositions[lane], voiceElapsed[lane], voiceStarts[lane], lane, voiceSlots[lane], voiceVelocities[lane] });
}

void DrumProcessor::releaseVoicesForPatchLoad()
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        captureRetriggerTail (lane); // without a sounding voice it only marks the next one's fade-in
        voiceActive[lane] = false;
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
    hits[position].wokeLane = false;

    if (hit.offset <= 0)
        startBlockHit (lane, position);
}

void DrumProcessor::startBlockHit (int lane, int index) noexcept
{
    auto& hit = blockHits[lane][index];
    if (hit.started)
        return;

    hit.started = true;
    hit.wokeLane = ! voiceActive[lane] && ! retriggerTails[lane].active;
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
    handOverToTail (pad.tail, pad.active, pad.declick, { pad.position, pad.elapsed, pad.startPosition, lane, pad.voiceSlot, 1.0f });
}

void DrumProcessor::captureAuditionTail()
{
    const bool sounding = auditionVoiceActive && isValidLane (auditionVoiceLane) && isValidSlot (auditionVoiceSlot);
    handOverToTail (auditionTail, sounding, auditionVoiceDeclick,
                    { auditionVoicePosition, auditionVoiceElapsed, auditionVoiceStart, auditionVoiceLane, auditionVoiceSlot, 1.0f });
}
