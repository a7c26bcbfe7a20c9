#include "engine/effects/DelayBus.h"

#include "engine/dsp/FastMath.h"

#include <cmath>

namespace
{
/** Length in beats of each delay note value: a dot is 1.5 times the note, a triplet two thirds of it. */
constexpr double kDelayTimeBeats[DelayBus::kNumTimes] { 0.25, 0.375, 1.0 / 6.0, 0.5,       0.75, 1.0 / 3.0,
                                                        1.0,  1.5,   2.0 / 3.0, 2.0, 3.0,  4.0 };

constexpr double kDefaultBpm = 120.0;

/** The Tape mode's soft limit keeps its feedback loop bounded. */
inline float tapeSaturate (float x) noexcept { return FastMath::tanh (x * 1.3f) * (1.0f / 1.3f); }

/** Reads both echoes `delay` samples back into the outputs; the feedback states follow them through the one-pole
    feedback tone filter. */
inline void readEchoes (const DelayRing::Cursor& line, float delay, float coef, float& stateL, float& stateR,
                        float& left, float& right) noexcept
{
    const auto outL = line.read (0, delay);
    const auto outR = line.read (1, delay);
    stateL += coef * (outL - stateL);
    stateR += coef * (outR - stateR);
    left = outL;
    right = outR;
}
} // namespace

double DelayBus::noteBeats (int timeIndex) noexcept
{
    return kDelayTimeBeats[juce::jlimit (0, kNumTimes - 1, timeIndex)];
}

float DelayBus::targetSamples (int mode, int timeIndex, float freeMs, double bpm, double rate) noexcept
{
    double seconds;

    if (mode == free)
    {
        seconds = (double) freeMs * 0.001;
    }
    else
    {
        const auto tempo = std::isfinite (bpm) ? juce::jlimit (20.0, 999.0, bpm) : kDefaultBpm;
        seconds = noteBeats (timeIndex) * 60.0 / tempo;
    }

    const auto limit = 4.0 * rate - 8.0;
    const auto samples = seconds * rate;

    if (! (samples >= 1.0))   // also catches NaN
        return 1.0f;

    return (float) juce::jmin (samples, limit);   // also catches infinity
}

void DelayBus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    maxDelay = (float) (4.0 * sampleRate - 8.0);

    delayLine.prepare ((int) std::ceil (4.0 * sampleRate) + 4);

    delayTime.reset ((int) std::floor (0.08 * sampleRate));

    clear();
    tapePhase = 0.0;
}

void DelayBus::clear() noexcept
{
    delayLine.clear();
    delayTimeReady = false;
    feedbackState[0] = feedbackState[1] = 0.0f;
}

void DelayBus::skip (int numSamples) noexcept
{
    if (numSamples > 0)
        tapePhase = std::fmod (tapePhase + tapePhaseStep() * numSamples, 1.0);
}

float DelayBus::process (float* left, float* right, int numSamples, const DelaySettings& settings, double bpm,
                         bool stereoMain) noexcept
{
    const auto mode = juce::jlimit (0, numModes - 1, settings.mode);
    const auto target = targetSamples (mode, settings.timeIndex, settings.freeMs, bpm, sampleRate);

    if (! delayTimeReady)
    {
        delayTime.setCurrentAndTargetValue (target);
        delayTimeReady = true;
    }
    else
    {
        delayTime.setTargetValue (target);
    }

    if (numSamples <= 0)
        return target;

    const auto feedback = 0.9f * juce::jlimit (0.0f, 1.0f, settings.feedback);
    const auto tone = juce::jlimit (0.0f, 1.0f, settings.tone);
    const auto cutoff = 400.0 * std::pow (40.0, (double) tone);
    const auto coef = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * cutoff / sampleRate));

    if (mode == pingPong && stereoMain)
        processPingPong (left, right, numSamples, feedback, coef);
    else if (mode == tape)
        processTape (left, right, numSamples, feedback, coef);
    else
        processPlain (left, right, numSamples, feedback, coef);

    return target;
}

// The tone filter sits in the feedback path only: the first echo is full-band, every further one darker.
//
// Each loop works on local copies of the line's position, the time glide and the feedback states, written back
// after the loop: members would be reloaded after every store to the output buffers (which might alias them),
// putting a store-to-load round trip on the feedback path of every sample.

void DelayBus::processPingPong (float* left, float* right, int numSamples, float feedback, float coef) noexcept
{
    auto line = delayLine.cursor();
    auto time = delayTime;
    auto stateL = feedbackState[0], stateR = feedbackState[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = time.getNextValue();

        // The mono sum enters the left line; each side's echo feeds the other, so echoes alternate.
        line.push (stateR * feedback + (left[i] + right[i]) * 0.5f, stateL * feedback);

        readEchoes (line, d, coef, stateL, stateR, left[i], right[i]);
    }

    finishLoop (line, time, stateL, stateR);
}

void DelayBus::processTape (float* left, float* right, int numSamples, float feedback, float coef) noexcept
{
    // A 0.5 Hz sine: exact at the block start, then rotated sample by sample instead of calling sin each time.
    // The rotation runs in double precision: in float its error grows with the block's length, and the wobble
    // would then depend on where the blocks begin.
    const auto phaseStep = tapePhaseStep();
    const auto angleStep = juce::MathConstants<double>::twoPi * phaseStep;
    const auto rotateCos = std::cos (angleStep), rotateSin = std::sin (angleStep);
    auto sine = std::sin (juce::MathConstants<double>::twoPi * tapePhase);
    auto cosine = std::cos (juce::MathConstants<double>::twoPi * tapePhase);

    tapePhase = std::fmod (tapePhase + phaseStep * numSamples, 1.0);

    auto line = delayLine.cursor();
    auto time = delayTime;
    auto stateL = feedbackState[0], stateR = feedbackState[1];
    const auto longest = maxDelay;

    for (int i = 0; i < numSamples; ++i)
    {
        auto d = time.getNextValue();

        const auto nextSine = sine * rotateCos + cosine * rotateSin;
        cosine = cosine * rotateCos - sine * rotateSin;
        sine = nextSine;

        const auto wobble = (float) sine * d * 0.002f;

        // The right input never depends on the left echo of the same sample, so both sides are written first.
        line.push (tapeSaturate (stateL * feedback) + left[i], tapeSaturate (stateR * feedback) + right[i]);
        d = juce::jlimit (1.0f, longest, d + wobble);

        readEchoes (line, d, coef, stateL, stateR, left[i], right[i]);
    }

    finishLoop (line, time, stateL, stateR);
}

void DelayBus::processPlain (float* left, float* right, int numSamples, float feedback, float coef) noexcept
{
    auto line = delayLine.cursor();
    auto time = delayTime;
    auto stateL = feedbackState[0], stateR = feedbackState[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = time.getNextValue();

        line.push (stateL * feedback + left[i], stateR * feedback + right[i]);

        readEchoes (line, d, coef, stateL, stateR, left[i], right[i]);
    }

    finishLoop (line, time, stateL, stateR);
}

void DelayBus::finishLoop (const DelayRing::Cursor& line, const TimeGlide& time, float stateL, float stateR) noexcept
{
    delayLine.keep (line);
    delayTime = time;
    feedbackState[0] = stateL;
    feedbackState[1] = stateR;
}
