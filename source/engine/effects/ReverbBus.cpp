/*
 * Turns the stereo reverb send bus into a wet-only return, in place. process() first takes the
 * block's mode and tank settings. It then runs the pre-delay, the gate (Gated), the shimmer
 * injection, the tank, the Bright high-pass and the shimmer capture, in that order. The gains
 * array is shared: the gate fills it inside process(), and returnGains() either hands that back
 * (Gated) or refills it with duck gains (Ducked), so returnGains() must come after process() in
 * the same block. prepare() must run first, since it sizes the rings and the gains array.
 */
#include "engine/effects/ReverbBus.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/FxSignal.h"

#include <cmath>

namespace
{
constexpr float kGateThreshold = 0.01f;   // -40 dBFS
constexpr float kShimmerThreshold = 0.001f;

// Coefficient of a one-pole smoother with this time constant; for example 0.015 s at 48 kHz gives
// exp(-1/720), about 0.9986.
double onePoleCoef (double seconds, double sampleRate) { return std::exp (-1.0 / (seconds * sampleRate)); }
} // namespace

ReverbTank::Settings ReverbBus::tankSettings (const ReverbSettings& s) noexcept
{
    const auto size = juce::jlimit (0.0f, 1.0f, s.size);
    const auto undamped = juce::jlimit (0.0f, 1.0f, s.decay);   // "decay" is the inverse of damping
    const auto width = juce::jlimit (0.0f, 1.0f, s.width);

    ReverbTank::Settings p;
    p.roomSize = size;
    p.damping = 1.0f - undamped;
    // Shimmer, Ducked and Gated keep these unscaled values and a full width of 1, ignoring
    // s.width.
    p.width = 1.0f;

    switch (s.mode)
    {
        case room:
            p.roomSize = 0.55f * size;
            // Room never damps below 0.4: decay 1 gives 0.4 and decay 0 gives 1.0, while its size
            // tops out at 0.55.
            p.damping = 0.6f * (1.0f - undamped) + 0.4f;
            p.width = width;
            break;
        case plate:
            p.roomSize = 0.5f * size + 0.3f;
            p.damping = 0.35f * (1.0f - undamped);
            p.width = width;
            break;
        case bright:
            p.damping = 0.3f * (1.0f - undamped);
            p.width = width;
            break;
        case shimmer:
        case ducked:
        case gated:
            break;
        default:   // Hall, and any index out of range
            p.width = width;
            break;
    }

    return p;
}

void ReverbBus::prepare (double newSampleRate, int blockCapacity, const ReverbSettings& initial)
{
    sampleRate = newSampleRate;

    // The reverb has no dry path, and it starts at the current settings rather than gliding from defaults.
    reverb.prepare (sampleRate, tankSettings (initial));

    // The longest target sits 8 samples under the line's length; at 44.1 kHz the limit is 8816
    // against a line of 8824.
    preDelayLimit = juce::jmax (0, (int) (0.2 * sampleRate) - 4);
    preDelayLine.prepare ((int) std::ceil (0.2 * sampleRate) + 4);
    preDelay.reset ((int) std::floor (0.05 * sampleRate));

    shimmerLoop.prepare (sampleRate);
    lastVerbMode = 0;
    // At least one entry, so gains.data() is always valid; process() and returnGains() both cut
    // their sample counts to this size.
    gains.assign ((size_t) juce::jmax (1, blockCapacity), 1.0f);

    // Coefficient of a 400 Hz one-pole low-pass; applyBrightFilter subtracts its output, which
    // leaves a high-pass.
    brightCoef = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * 400.0 / sampleRate));
    gateOpenCoef = (float) onePoleCoef (0.001, sampleRate);
    gateCloseCoef = (float) onePoleCoef (0.015, sampleRate);
    duckAttackCoef = (float) onePoleCoef (0.005, sampleRate);
    duckReleaseCoef = (float) onePoleCoef (0.15, sampleRate);

    clear();
}

void ReverbBus::clear() noexcept
{
    reverb.clear();
    preDelayLine.clear();
    preDelayReady = false;
    shimmerLoop.clear();
    brightState[0] = brightState[1] = 0.0f;
    duckEnv = 0.0f;
    gateHoldLeft = 0;
    gateEnv = 0.0f;
}

void ReverbBus::updateMode (const ReverbSettings& s) noexcept
{
    // An out-of-range mode counts as Hall, as in tankSettings' default case.
    const auto mode = (s.mode >= 0 && s.mode < numModes) ? s.mode : (int) hall;
    duckMode = mode == ducked;
    gateMode = mode == gated;
    duckAmount = duckMode ? juce::jlimit (0.0f, 1.0f, s.duck) : 0.0f;

    // prepare() sets lastVerbMode to Hall, so a first block in any other mode also starts from
    // cleared mode states.
    if (mode != lastVerbMode)
    {
        shimmerLoop.clear();
        brightState[0] = brightState[1] = 0.0f;
        gateHoldLeft = 0;
        gateEnv = 0.0f;
        lastVerbMode = mode;
    }
}

void ReverbBus::process (juce::AudioBuffer<float>& bus, int numSamples, const ReverbSettings& s) noexcept
{
    updateMode (s);

    if (bus.getNumChannels() < 2)
        return;

    // Also bounded by the gains array, so applyGate never writes past it.
    numSamples = juce::jmin (numSamples, bus.getNumSamples(), (int) gains.size());
    const auto params = tankSettings (s);
    reverb.setSettings (params);

    // Pre-delay in samples, clamped to the line; for example 20 ms at 48 kHz gives 960.
    const auto target = juce::jlimit (0.0f, (float) preDelayLimit,
                                      (float) (0.001 * (double) s.preDelayMs * sampleRate));

    if (numSamples <= 0)
        return;

    auto* left = bus.getWritePointer (0);
    auto* right = bus.getWritePointer (1);

    applyPreDelay (left, right, numSamples, target);

    if (gateMode)
        applyGate (left, right, numSamples, (int) (0.001 * (double) s.gateMs * sampleRate));

    // lastVerbMode was just set by updateMode, so it holds this block's mode.
    if (lastVerbMode == shimmer && s.shimmer > kShimmerThreshold)
    {
        // The louder the reverb's own resonance (a large room), the less the loop injects.
        const auto combFeedback = ReverbTank::combFeedback (params.roomSize);
        // Resonance grows as 0.36 / (1 - feedback), with the feedback capped at 0.99, so it peaks
        // at 36; a negative feedback falls back to 0.36.
        const auto resonance = combFeedback < 0.0f ? 0.36f : 0.36f / (1.0f - juce::jmin (0.99f, combFeedback));
        shimmerLoop.injectInto (bus, numSamples, s.shimmer * 0.85f / (1.15f * resonance * 1.2f), 0.4f / resonance);
    }

    reverb.process (left, right, numSamples);

    if (lastVerbMode == bright)
        applyBrightFilter (left, right, numSamples);

    // Captures after the tank and the Bright filter, so the loop takes the wet output and feeds it
    // in on the next block.
    if (lastVerbMode == shimmer)
        shimmerLoop.captureFrom (bus, numSamples, s.decay);
}

void ReverbBus::applyPreDelay (float* left, float* right, int numSamples, float target) noexcept
{
    // The first block after clear() jumps straight to the target instead of gliding from a stale
    // value.
    if (! preDelayReady)
    {
        preDelay.setCurrentAndTargetValue (target);
        preDelayReady = true;
    }
    else
    {
        preDelay.setTargetValue (target);
    }

    // Local copies of the line's position and the glide stay in registers (see DelayRing::Cursor).
    auto line = preDelayLine.cursor();

    // With no glide and a zero target, the samples pass through unchanged.
    if (! preDelay.isSmoothing() && preDelay.getTargetValue() == 0.0f)
    {
        // No pre-delay: the line only keeps its history, for when one is set.
        for (int i = 0; i < numSamples; ++i)
            line.push (left[i], right[i]);
    }
    else
    {
        // The smoother is stepped on a local copy and stored back after the loop.
        auto time = preDelay;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto d = time.getNextValue();
            line.push (left[i], right[i]);
            left[i] = line.read (0, d);
            right[i] = line.read (1, d);
        }

        preDelay = time;
    }

    preDelayLine.keep (line);
}

void ReverbBus::applyGate (float* left, float* right, int numSamples, int holdSamples) noexcept
{
    // Keyed by the reverb's own (pre-delayed) input: open while it exceeds -40 dBFS and for the hold after.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto peak = std::max (std::abs (left[i]), std::abs (right[i]));
        const auto loud = peak > kGateThreshold;
        // A loud sample reloads the hold; otherwise the remaining count keeps the gate open. With
        // a hold of 720, the target stays 1 for 719 quiet samples after the last loud one.
        const auto count = loud ? holdSamples : gateHoldLeft;
        const auto target = count > 0 ? 1.0f : 0.0f;

        if (loud || count > 0)
            gateHoldLeft = juce::jmax (count - 1, 0);

        // Opens with a 1 ms time constant and closes with a 15 ms one.
        const auto coef = target > gateEnv ? gateOpenCoef : gateCloseCoef;
        gateEnv = (target - gateEnv) * (1.0f - coef) + gateEnv;
        gains[(size_t) i] = gateEnv;
        left[i] *= gateEnv;
        right[i] *= gateEnv;
    }
}

void ReverbBus::applyBrightFilter (float* left, float* right, int numSamples) noexcept
{
    float* channels[2] { left, right };

    for (int c = 0; c < 2; ++c)
    {
        auto* x = channels[c];
        auto state = brightState[c];

        for (int i = 0; i < numSamples; ++i)
        {
            // state follows the low band; subtracting it leaves the content above 400 Hz.
            state += (x[i] - state) * brightCoef;
            x[i] -= state;
        }

        brightState[c] = state;
    }
}

const float* ReverbBus::returnGains (const juce::AudioBuffer<float>& laneSum, int mainChannels, int numSamples) noexcept
{
    // process() filled the gate envelope for this block.
    if (gateMode)
        return gains.data();

    if (! duckMode)
        return nullptr;

    numSamples = juce::jlimit (0, (int) gains.size(), numSamples);
    // Samples past laneSum's length are keyed by 0, so the envelope releases there.
    const auto keyed = juce::jlimit (0, numSamples, laneSum.getNumSamples());
    const auto* keyL = laneSum.getNumChannels() > 0 ? laneSum.getReadPointer (0) : nullptr;
    // The right key is used only when both the main mix and laneSum are stereo.
    const auto* keyR = (mainChannels >= 2 && laneSum.getNumChannels() >= 2) ? laneSum.getReadPointer (1) : nullptr;
    auto env = duckEnv;

    for (int i = 0; i < numSamples; ++i)
    {
        float key = 0.0f;

        if (keyL != nullptr && i < keyed)
        {
            key = std::abs (FxSignal::finiteOrZero (keyL[i]));
            if (keyR != nullptr)
                key = FastMath::maxNonNegative (key, std::abs (FxSignal::finiteOrZero (keyR[i])));
        }

        // 5 ms attack while the key is above the envelope, 150 ms release otherwise.
        const auto coef = FastMath::selectBySign (key - env, duckAttackCoef, duckReleaseCoef);
        env = env * coef + key * (1.0f - coef);
        // An envelope of 0.25 or more ducks fully; for example duck 0.5 and env 0.1 give 1 - 0.4 x
        // 0.5 = 0.8.
        gains[(size_t) i] = 1.0f - FastMath::minNonNegative (4.0f * env, 1.0f) * duckAmount;
    }

    duckEnv = env;
    return gains.data();
}
