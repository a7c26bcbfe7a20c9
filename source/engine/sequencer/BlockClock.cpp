// Where each block lies on the beat line, and where inside it each step falls: the lanes' steps and the
// arranger's entry changes are placed on the first sample at or after their time, so a hit sounds on the same
// sample whatever the host's block size and however its position was rounded.

#include "engine/sequencer/DrumProcessor.h"

#include <cmath>

DrumProcessor::BlockSpan DrumProcessor::placeBlock (bool playing, double ppq, int numSamples, double beatsPerSample) noexcept
{
    const BlockSpan reported { ppq, beatsPerSample };
    const double reportedEnd = ppq + numSamples * beatsPerSample;

    if (! playing || numSamples <= 0 || ! (beatsPerSample > 0.0) || ! std::isfinite (reportedEnd))
    {
        placedEndValid = false;
        return reported;
    }

    // A host that rounds its position to ticks starts a block up to a tick before or after the previous one's
    // end. Taken as reported, a block that starts early would play the steps and arranger entries of the
    // overlap again, and one that starts late would put the steps of the gap on its first sample.
    const double offBy = std::abs (ppq - placedEnd);
    const bool followsOn = placedEndValid && offBy > kSampleTolerance * beatsPerSample && offBy <= kHostRoundingBeats;
    const double previousEnd = placedEnd;

    placedEndValid = true;

    if (! followsOn)
    {
        placedEnd = reportedEnd;
        return reported;
    }

    // A block that starts more than its own length early has nothing new to play: it stays where time was.
    placedEnd = std::max (previousEnd, reportedEnd);
    return { previousEnd, (placedEnd - previousEnd) / numSamples };
}

void DrumProcessor::playSpan (int scene, const BlockClock& clock, int from, int to) noexcept
{
    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        const auto geometry = laneGeometry (scene, lane);
        int step = clock.laneStepAt (geometry, from);

        // The step under the span's first sample fires when it is new (a transport start, a jump, a new scene).
        if (step != lastSteps[lane])
            fireStep (scene, lane, step, from);

        for (int offset = nextStepChange (geometry, clock, step, from, to); offset < to;
             offset = nextStepChange (geometry, clock, step, offset, to))
        {
            step = clock.laneStepAt (geometry, offset);
            fireStep (scene, lane, step, offset);
        }
    }
}

int DrumProcessor::nextStepChange (LaneGeometry geometry, const BlockClock& clock, int step, int from, int to) const noexcept
{
    if (from + 1 >= to)
        return to;

    const auto stepAt = [&] (int offset) { return clock.laneStepAt (geometry, offset); };

    // Where the next step begins, from the step formula's geometry: the first step of each pair on the grid,
    // the second one late by half the swing, and the loop's end after the last step.
    const double cycle = geometry.length * kRateDivisions[(size_t) juce::jlimit (0, 3, clock.rateIndex)];
    const double stepLength = cycle / geometry.steps;
    const int next = step + 1;
    const double nextStart = next >= geometry.steps ? cycle
                             : next % 2 == 0      ? next * stepLength
                                                  : (next + clock.swing / 2.0) * stepLength;

    double phase = std::fmod (clock.beatAt (from), cycle);
    if (phase < 0.0)
        phase += cycle;

    const double samplesAway = (nextStart - phase) / clock.beatsPerSample;
    if (! std::isfinite (samplesAway) || samplesAway > (double) (to - from) + 1.0)
        return to;

    // The estimate can be a sample out where a step begins right on a sample; the formula itself decides.
    int estimate = from + juce::jlimit (1, to - from, (int) std::ceil (samplesAway));

    for (int tries = 0; tries < 2 && estimate - 1 > from && stepAt (estimate - 1) != step; ++tries)
        --estimate;

    for (int tries = 0; tries < 2 && estimate < to && stepAt (estimate) == step; ++tries)
        ++estimate;

    // A position so large that the samples no longer move it (or a lane of one step) changes nothing here;
    // the next block's first sample looks again.
    return estimate < to && stepAt (estimate) != step ? estimate : to;
}

int DrumProcessor::arrangerHandOver (const BlockClock& clock, int from) const noexcept
{
    if (! slotStartValid || from >= clock.numSamples)
        return clock.numSamples;

    const double samplesAway = (slotEndPpq - clock.ppq) / clock.beatsPerSample - kSampleTolerance;
    if (! std::isfinite (samplesAway) || samplesAway >= (double) clock.numSamples)
        return clock.numSamples;

    return juce::jlimit (from + 1, clock.numSamples, (int) std::ceil (samplesAway));
}

void DrumProcessor::fireStep (int scene, int lane, int step, int offset) noexcept
{
    playheadSteps[lane] = step;
    lastSteps[lane] = step;

    const int slot = getStepSlot (scene, lane, step);
    if (slot < 0)
        return;

    const float velocity = velocities[scene][lane][step];
    if (! std::isfinite (velocity))
        return;

    addBlockHit (lane, { offset, slot, juce::jlimit (0.0f, 1.0f, velocity), true, false });
}
