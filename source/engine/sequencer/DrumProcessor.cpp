/*
 * Sequences the drum lanes: turns the host position into each lane's current step, fires hits for
 * steps that begin inside a block, and follows scene changes from the arranger chain and the
 * editor. process runs once per block: it handles the release and landing of a patch load, anchors
 * the step grid at phaseAnchor, then plays the block span by span, splitting it where an arranger
 * entry ends so the next scene starts on its own sample. lastSteps holds each lane's last fired
 * step; the step under a span's start fires only when it differs, and -1 forces it.
 */
#include "engine/sequencer/DrumProcessor.h"

#include <algorithm>
#include <cmath>

DrumProcessor::DrumProcessor (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree),
      rateValue (parameterTree, ParamIds::rate),
      swingValue (parameterTree, ParamIds::swing)
{
    // Every lane of every scene starts with 16 steps over a loop of 16 and full velocity.
    for (auto& scene : laneStepsPerScene)
        for (auto& steps : scene)
            steps = 16;

    for (auto& scene : laneLengthsPerScene)
        for (auto& length : scene)
            length = 16;

    for (auto& scene : velocities)
        for (auto& lane : scene)
            for (auto& velocity : lane)
                velocity = 1.0f;

    // A fresh engine plays a four-on-the-floor kick.
    for (int step = 0; step < 16; step += 4)
        patterns[0][0][step] = 1;

    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        // -1 differs from any step, so each lane's first step fires on the first played block.
        lastSteps[lane] = -1;
        hitCounters[lane].store (0);
        lastSlots[lane].store (0);
        uiHitRequests[lane].store (0.0f);
    }

    formatManager.registerBasicFormats();
}

//==============================================================================
int DrumProcessor::computeLaneStep (int steps, int length, int rateIndex, double beat, double swing) noexcept
{
    // Inputs are clamped rather than rejected, so any stored value yields a step in 0..n-1; a
    // non-finite swing counts as none and a non-finite beat gives step 0.
    const int n = juce::jlimit (1, NUM_STEPS, steps);
    const int loopLength = juce::jlimit (1, 16, length);
    const double rate = kRateDivisions[(size_t) juce::jlimit (0, 3, rateIndex)];
    const double s = std::isfinite (swing) ? juce::jlimit (0.0, 1.0, swing) : 0.0;

    if (! std::isfinite (beat))
        return 0;

    const double cycle = loopLength * rate;
    const double stepLength = cycle / n;

    double phase = std::fmod (beat, cycle);
    if (phase < 0.0)
        phase += cycle;

    // Steps come in pairs spanning 2 * stepLength; swing lengthens the first of each pair and
    // shortens the second, so every pair still starts on the grid.
    const int pair = juce::jlimit (0, NUM_STEPS, (int) std::floor (phase / (2.0 * stepLength)));

    // The last step of an odd count has no partner to swing against.
    if (2 * pair + 1 >= n)
        return n - 1;

    // Example: a cycle of 4 beats with 16 steps gives stepLength 0.25, and swing 0.5 makes the
    // first step of a pair 0.3125 long. Phase 1.3 is pair 2, starting at 1.0, 0.3 in, so step 4;
    // phase 1.32 gives step 5.
    const double firstStepLength = (1.0 + s / 2.0) * stepLength;
    const int step = 2 * pair + (phase - 2.0 * pair * stepLength >= firstStepLength ? 1 : 0);
    return std::min (step, n - 1);
}

int DrumProcessor::getLaneStep (int steps, int length, int rateIndex, double beat, double swing) const
{
    return computeLaneStep (steps, length, rateIndex, beat, swing);
}

double DrumProcessor::getStepLengthSamples (int rateIndex, double sampleRate, double bpm) const
{
    // A non-finite tempo or one below 1 BPM is taken as 1 BPM; sampleRate * 60 / tempo is samples
    // per beat, scaled by the division's beats per step.
    const double tempo = std::isfinite (bpm) ? std::max (bpm, 1.0) : 1.0;
    return sampleRate * 60.0 / tempo * kRateDivisions[(size_t) juce::jlimit (0, 3, rateIndex)];
}

int DrumProcessor::getStepSlot (int scene, int lane, int step) const noexcept
{
    if (! isValidScene (scene) || ! isValidLane (lane) || step < 0 || step >= NUM_STEPS)
        return -1;

    const int value = patterns[scene][lane][step];
    if (value == 0)
        return -1;

    // In star mode the pattern value picks the slot: value 3 plays slot 2, values above NUM_SLOTS
    // play the top slot and negative values play slot 0.
    if (starModes[lane])
        return value > 0 ? std::min (value, NUM_SLOTS) - 1 : 0;

    // A negative selection plays nothing.
    const int selected = sampleIndices[lane];
    // Otherwise every set step plays the lane's selected slot, capped at the top slot.
    return selected < 0 ? -1 : std::min (selected, NUM_SLOTS - 1);
}

DrumProcessor::LaneGeometry DrumProcessor::laneGeometry (int scene, int lane) const noexcept
{
    // Without polymeter every lane uses the 16-step, 16-length grid whatever its stored geometry.
    if (! polymeterOn.load (std::memory_order_relaxed) || ! isValidScene (scene))
        return { 16, 16 };

    return { juce::jlimit (1, NUM_STEPS, laneStepsPerScene[scene][lane].load()),
             juce::jlimit (1, 16, laneLengthsPerScene[scene][lane].load()) };
}

int DrumProcessor::currentRateIndex() const noexcept
{
    return rateValue.index();
}

double DrumProcessor::currentSwing() const noexcept
{
    return swingValue.get();
}

//==============================================================================
void DrumProcessor::process (bool playing, double ppq, bool patchLoadPending, bool patchLanded, int numSamples,
                             double beatsPerSample)
{
    // Voices are released only on the first pending block of a load; patchReleased stops repeats
    // until the load lands.
    if (patchLoadPending && ! patchReleased)
    {
        patchReleased = true;
        releaseVoicesForPatchLoad();
    }

    // While a load is still being applied the landing stays with the caller, who reports it again.
    const bool landing = patchLanded && ! patchLoadPending;

    if (landing)
    {
        cutVoicesForLandedPatchLoad();
        patchReleased = false;
    }

    if (! playing)
    {
        // Only the change from playing to stopped resets, and it keeps the retrigger tails.
        if (wasPlaying)
            reset (true);

        wasPlaying = false;
        anchorPending = false;
        return;
    }

    if (! std::isfinite (ppq))
    {
        // Without a position no step can be placed; hold everything until one comes.
        anchorPending = anchorPending || landing;
        return;
    }

    wasPlaying = true;
    int scene = playingScene.load (std::memory_order_relaxed);
    const bool sync = polymeterOn.load (std::memory_order_relaxed) && polyPhaseSync.load (std::memory_order_relaxed);
    const bool timed = numSamples > 0 && std::isfinite (beatsPerSample) && beatsPerSample > 0.0;
    BlockClock clock { ppq, 0.0, sync, timed ? beatsPerSample : 0.0, timed ? numSamples : 0, currentRateIndex(), currentSwing() };

    // While a load is pending no step plays, though the release and landing above still run.
    if (patchLoadPending)
        return;

    if (landing || anchorPending)
    {
        // The steps under the playhead already sounded before the load: mark them played. Steps that begin
        // later in this block play as usual.
        anchorPending = false;
        phaseAnchor = ppq;
        lastScene = scene;
        slotStartValid = false;
        clock.anchor = phaseAnchor;
        // Marking the steps under sample 0 as fired keeps every lane from refiring them because
        // lastSteps differs.
        markStepsPlayed (scene, clock);
    }
    else if (scene != lastScene)
    {
        // The first scene after a reset anchors the grid at this block; with sync every lane
        // restarts.
        if (lastScene < 0)
        {
            phaseAnchor = ppq;
            lastScene = scene;
            if (sync)
                std::fill (std::begin (lastSteps), std::end (lastSteps), -1);
        }
        else
        {
            // A chain-caused change restarts from the slot's own start beat, not from this block's.
            changeScene (scene, slotStartValid ? slotStartPpq : ppq, sync);
        }
    }

    clock.anchor = phaseAnchor;
    // A position that the anchor makes non-finite plays nothing this block.
    if (! std::isfinite (clock.beatAt (0)))
        return;

    // An arranger entry that ends inside the block hands over to the next one on its own sample.
    for (int from = 0;;)
    {
        const int to = arrangerHandOver (clock, from);
        playSpan (scene, clock, from, to);

        if (to >= clock.numSamples)
            break;

        const double endedEntry = slotEndPpq;
        // Asking just past the ended entry's end, never before it, keeps rounding from landing
        // back inside that entry.
        tickArranger (std::max (clock.ppqAt (to), slotEndPpq) + clock.tolerance(), true);

        if (! slotStartValid || ! (slotEndPpq > endedEntry))
        {
            // Rounding kept the chain on the same entry: the rest of the block stays with it.
            playSpan (scene, clock, to, clock.numSamples);
            break;
        }

        if (const int next = playingScene.load (std::memory_order_relaxed); next != scene)
        {
            // The new scene's grid starts at the entry's own start beat, so its first step falls
            // on the hand-over sample.
            changeScene (next, slotStartPpq, sync);
            clock.anchor = phaseAnchor;
            scene = next;
        }

        from = to;
    }
}

void DrumProcessor::changeScene (int scene, double anchor, bool sync) noexcept
{
    phaseAnchor = anchor;

    if (sync)
    {
        // With phase sync every lane restarts, firing its step under the anchor.
        std::fill (std::begin (lastSteps), std::end (lastSteps), -1);
    }
    else
    {
        // Without sync a lane with the same geometry in both scenes keeps its history and does not
        // refire the step it is in; a changed geometry forces a fire.
        for (int lane = 0; lane < NUM_LANES; ++lane)
            if (laneGeometry (scene, lane) != laneGeometry (lastScene, lane))
                lastSteps[lane] = -1;
    }

    lastScene = scene;
}

void DrumProcessor::markStepsPlayed (int scene, const BlockClock& clock) noexcept
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        const auto geometry = laneGeometry (scene, lane);
        const int step = clock.laneStepAt (geometry, 0);
        // Both the fire history and the shown playhead take the step under sample 0.
        lastSteps[lane] = step;
        playheadSteps[lane] = step;
    }
}

//==============================================================================
void DrumProcessor::reset (bool keepTails)
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        if (keepTails)
        {
            // keepTails captures the retrigger tail instead of dropping it together with the
            // lane's queued block hits.
            captureRetriggerTail (lane);
        }
        else
        {
            retriggerTails[lane].active = false;
            numBlockHits[lane] = 0;
        }

        stopLaneVoice (lane);
        lastSteps[lane] = -1;
        playheadSteps[lane] = 0;
    }

    // lastScene -1 makes the next played block anchor the grid anew, and the arranger anchor
    // returns to 0.
    lastScene = -1;
    phaseAnchor = 0.0;
    slotStartValid = false;
    placedEndValid = false;
    anchorPending = false;
    arrangerAnchor.exchange (0.0);
}

//==============================================================================
void DrumProcessor::setEditingScene (int scene)
{
    if (isValidScene (scene))
        editingScene.exchange (scene);
}

void DrumProcessor::followEditingScene()
{
    // Dropping the chain position leaves the editing scene playing until tickArranger next sets
    // playingScene.
    playingScene.exchange (juce::jlimit (0, NUM_DRUM_PATTERNS - 1, editingScene.load()));
    chainPosition.exchange (-1);
    slotProgress.exchange (0.0f);
    slotStartValid = false;
}
