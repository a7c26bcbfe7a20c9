#include "engine/effects/Drive.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/FxSignal.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr float kBypassAmount = 0.001f;
constexpr float kFuzzExtrasThreshold = 0.0001f;
constexpr float kRestTolerance = 0.0001f;

/** The sag may lower the fuzz exponent to 0.15 k + 1 (what a full-scale envelope gives) and no further:
    hotter input sags no deeper, so the exponent stays at 1 or above and the curve within -1 .. 1. */
constexpr float kMinSagFactor = 0.15f;

/** The fuzz envelopes follow at most +6 dBFS: a hotter burst pins the curve just the same, and a ceiling lets
    the envelopes recover in a fraction of a second instead of keeping the fuzz choked for seconds after. */
constexpr float kDetectorCeiling = 2.0f;

/** What the shapers see at most (+80 dBFS): far beyond any real signal, low enough that no filter can overflow. */
constexpr float kInputCeiling = 1.0e4f;

/** Base-rate samples per pass: the oversampled chunk lives on the stack, so any block length works. */
constexpr int kChunk = 64;
constexpr int kMaxOversampledChunk = 2 * kChunk;   // per channel

inline float softCurve (float x, float onePlusK, float k) noexcept { return onePlusK * x / (1.0f + k * std::abs (x)); }

inline float hardCurve (float x, float onePlusK) noexcept
{
    const auto y = onePlusK * x;
    return y < -1.0f ? -1.0f : (1.0f < y ? 1.0f : y);
}

inline float foldCurve (float x, float onePlusK) noexcept
{
    // Distance to the nearest integer (|w| stays far below 2^22 after the input ceiling); at exact ties either
    // neighbour gives the same fold.
    const auto w = (onePlusK * x + 1.0f) * 0.25f;
    return 4.0f * std::abs (w - FastMath::roundNearest (w)) - 1.0f;
}

inline float fuzzCurve (float x, float exponent) noexcept
{
    const auto base = 1.0f - FastMath::magnitudeUpToOne (x);
    return std::copysign (1.0f - FastMath::powUnit (base, exponent), x);
}

inline float distortionCurve (float x, float g, float c) noexcept
{
    const auto m = FastMath::magnitudeUpToOne (x);
    const auto s = (1.0f + c) * m / (1.0f + c * m);
    return x * (1.0f - g) + (2.0f * s - 1.0f) * g;
}

// Shapers work on a chunk of oversampled samples laid out as left, right, left, right, from `in` to `out` (which
// may be the same buffer). The plain curves are written without branches so that their loops vectorise.

template <typename Curve>
void shapeAll (const float* in, float* out, int count, Curve curve) noexcept
{
    for (int j = 0; j < count; ++j)
        out[j] = curve (in[j]);
}

struct SoftShaper
{
    float onePlusK, k;
    void operator() (const float* in, float* out, int count) const noexcept
    {
        shapeAll (in, out, count, [a = onePlusK, b = k] (float v) { return softCurve (v, a, b); });
    }
};

struct HardShaper
{
    float onePlusK;
    void operator() (const float* in, float* out, int count) const noexcept
    {
        shapeAll (in, out, count, [a = onePlusK] (float v) { return hardCurve (v, a); });
    }
};

struct FoldShaper
{
    float onePlusK;
    void operator() (const float* in, float* out, int count) const noexcept
    {
        shapeAll (in, out, count, [a = onePlusK] (float v) { return foldCurve (v, a); });
    }
};

struct DistortionShaper
{
    float g, c;
    void operator() (const float* in, float* out, int count) const noexcept
    {
        shapeAll (in, out, count, [g = g, c = c] (float v) { return distortionCurve (v, g, c); });
    }
};

struct FuzzShaper
{
    float exponent;
    void operator() (const float* in, float* out, int count) const noexcept
    {
        shapeAll (in, out, count, [p = exponent] (float v) { return fuzzCurve (v, p); });
    }
};

/** Fuzz with its extras: a bias that follows each channel's peak and a shared sag that lowers the exponent.

    The detector levels, the bias and the exponents are computed in loops that vectorise; only the two
    recursions run sample by sample, in one loop so that their latencies overlap, with as short a loop-carried
    path as keeps the results bit for bit (see below). */
struct FuzzExtrasShaper
{
    float k, bias, sagDepth, envDecay, sagAttack, sagRelease;
    float envL, envR, sag;

    void operator() (const float* in, float* out, int count) noexcept
    {
        const auto steps = count / 2;   // oversampled time steps: left and right each
        float level[2 * kMaxOversampledChunk], envelope[2 * kMaxOversampledChunk];
        float target[kMaxOversampledChunk];
        float sagged[2 * kMaxOversampledChunk];   // per sample, so that the loops below need no gather

        for (int j = 0; j < count; ++j)
            level[j] = FastMath::magnitudeUpTo (in[j], kDetectorCeiling);

        for (int n = 0; n < steps; ++n)
            target[n] = FastMath::maxNonNegative (level[2 * n], level[2 * n + 1]);

        // The sag moves towards m with the attack coefficient when m is above it, else with the release one.
        // As the attack is the larger coefficient, the step it gives is the larger of the two in either case
        // (both are the same rounded products, and rounding keeps their order), so the step is max(d attack,
        // d release): exactly the selected one, with a max on the recursive path instead of a sign test.
        auto s = sag, l = envL, r = envR;

        for (int n = 0; n < steps; ++n)
        {
            const auto d = target[n] - s;
            s += std::max (d * sagAttack, d * sagRelease);
            l = std::max (l * envDecay, level[2 * n]);
            r = std::max (r * envDecay, level[2 * n + 1]);
            sagged[2 * n] = sagged[2 * n + 1] = s;
            envelope[2 * n] = l;
            envelope[2 * n + 1] = r;
        }

        sag = s;
        envL = l;
        envR = r;

        const auto sagLimit = (1.0f - kMinSagFactor) / sagDepth;   // the deepest sag that counts
        float powerLog[2 * kMaxOversampledChunk];

        // The curve, 1 - (1 - |x|)^p with x's sign, in two loops: log2 of the base times the exponent, then exp2.
        // Each half has a dependency chain half as long, so the processor overlaps more samples of each.
        for (int j = 0; j < count; ++j)
        {
            const auto exponent = (1.0f - sagDepth * FastMath::minNonNegative (sagged[j], sagLimit)) * k + 1.0f;
            out[j] = in[j] + bias * envelope[j];
            powerLog[j] = exponent * FastMath::log2 (1.0f - FastMath::magnitudeUpToOne (out[j]));
        }

        for (int j = 0; j < count; ++j)
            out[j] = std::copysign (1.0f - FastMath::exp2 (powerLog[j]), out[j]);
    }
};

/** Rounds half away from zero, as a quantiser should treat both signs alike; |x| is kept below 2^30. */
inline float roundHalfAway (float x) noexcept
{
    return std::copysign (FastMath::floorSmall (std::min (std::abs (x), 1.0e9f) + 0.5f), x);
}

// The recursive stages around the curve run in loops instantiated per combination of enabled stages. One loop
// that tested every flag per sample held too many values for the registers and kept filter states in memory,
// which put a store and a reload on each recursion; a loop holding only its own stages keeps them in registers.

/** The input side's state: the fuzz input filter's memory, both channels on both branches of the upsampler. */
struct InputState
{
    FloatQuad hpIn, hpOut;
};

/** Upsamples a chunk into `upsampled`, 4 x length floats. The output side brings it down again beside the
    shaped signal: the wet signal leaves with the half-band filters' phase shift, and a dry signal without it would
    cancel part of the wet one in the blend.

    With FuzzInput the shaper's input, written to `fuzzInput`, then leans towards a 250 Hz one-pole high-pass as
    the fuzz grows. That blend is linear and time-invariant, as is the upsampler, so the two may swap places: run
    at the base rate on each branch of the upsampler (even and odd output samples), the blend shapes the
    upsampled signal exactly as it would have shaped the input. The dry signal thus shares the upsampler in every
    character. */
template <bool FuzzInput>
void runInputSide (const HalfBand::Filters& f, HalfBand::State& filters, InputState& state, FloatQuad fuzzAmount,
                   FloatQuad hpCoef, const float* inL, const float* inR, float* upsampled, float* fuzzInput,
                   int length) noexcept
{
    auto os = filters;   // local copies stay in registers
    auto hpIn = state.hpIn, hpOut = state.hpOut;

    for (int i = 0; i < length; ++i)
    {
        const auto up = HalfBand::upStep (f, os, stereoPair (inL[i], inR[i]));
        storeQuad (upsampled + 4 * i, up);

        if constexpr (FuzzInput)
        {
            const auto hp = hpCoef * (hpOut + up - hpIn);
            hpIn = up;
            hpOut = hp;
            storeQuad (fuzzInput + 4 * i, up + fuzzAmount * (hp - up));
        }
    }

    filters = os;
    state = { hpIn, hpOut };
}

/** The output side's state: DC blocker, crusher and tone memory. */
struct OutputState
{
    StereoPair dcIn, dcOut, tone;
    StereoPair hold;
    float phase;
};

struct OutputConstants
{
    StereoPair dc, toneStep, toneKeep;
    float crushStep, crushSteps;
};

/** Downsamples a shaped chunk laid out as runInputSide writes it, then applies the enabled stages: length pairs
    into `wet`. Brings the unshaped chunk down into `dry` through the same filters (measured faster here than
    beside the upsampler). */
template <bool Dc, bool Crush, bool Tone>
void runOutputSide (const HalfBand::Filters& f, HalfBand::State& filters, HalfBand::DownState& dryDown,
                    OutputState& state, const OutputConstants& c, const float* shaped, const float* upsampled,
                    float* wet, float* dry, int length) noexcept
{
    auto os = filters;   // local copies stay in registers
    auto dryOs = dryDown;
    auto dcIn = state.dcIn, dcOut = state.dcOut, tone = state.tone, hold = state.hold;
    auto phase = state.phase;

    for (int i = 0; i < length; ++i)
    {
        storePair (dry + 2 * i, HalfBand::downStep (f, dryOs, loadQuad (upsampled + 4 * i)));
        auto y = HalfBand::downStep (f, os.down, loadQuad (shaped + 4 * i));

        if constexpr (Dc)
        {
            const auto out = c.dc * ((y - dcIn) + dcOut);
            dcIn = y;
            dcOut = out;
            y = out;
        }

        if constexpr (Crush)
        {
            phase += c.crushStep;

            if (phase >= 1.0f)
            {
                phase -= 1.0f;
                hold = stereoPair (roundHalfAway (y[0] * c.crushSteps) / c.crushSteps,
                                   roundHalfAway (y[1] * c.crushSteps) / c.crushSteps);
            }

            y = hold;
        }

        if constexpr (Tone)
        {
            // keep x state + step x input: one multiply and one add on the recursive path.
            tone = c.toneKeep * tone + c.toneStep * y;
            y = tone;
        }

        storePair (wet + 2 * i, y);
    }

    filters = os;
    dryDown = dryOs;
    state = { dcIn, dcOut, tone, hold, phase };
}

using OutputSide = void (*) (const HalfBand::Filters&, HalfBand::State&, HalfBand::DownState&, OutputState&,
                             const OutputConstants&, const float*, const float*, float*, float*, int);

/** The output loop for a combination of stages. */
OutputSide outputSideFor (bool dc, bool crush, bool tone) noexcept
{
    static constexpr OutputSide loops[8] {
        runOutputSide<false, false, false>, runOutputSide<false, false, true>,
        runOutputSide<false, true, false>,  runOutputSide<false, true, true>,
        runOutputSide<true, false, false>,  runOutputSide<true, false, true>,
        runOutputSide<true, true, false>,   runOutputSide<true, true, true>,
    };

    return loops[(dc ? 4 : 0) + (crush ? 2 : 0) + (tone ? 1 : 0)];
}
} // namespace

//==============================================================================
void DriveSlot::clearFuzz() noexcept
{
    fuzzEnv[0] = fuzzEnv[1] = 0.0f;
    fuzzSag = 0.0f;
    std::fill (std::begin (fuzzHpPrevIn), std::end (fuzzHpPrevIn), 0.0f);
    std::fill (std::begin (fuzzHpPrevOut), std::end (fuzzHpPrevOut), 0.0f);
}

void DriveSlot::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        toneState[c] = crushHold[c] = 0.0f;
        dcPrevIn[c] = dcPrevOut[c] = 0.0f;
    }

    crushPhase = 1.0f;
    dcRestValue = 0.0f;
    dcPrimed = false;
    clearFuzz();
    goIdle();
}

void DriveSlot::goIdle() noexcept
{
    if (! idle)
    {
        oversampler = HalfBand::State {};
        dryDown = HalfBand::DownState {};
    }

    idle = true;
}

//==============================================================================
void DriveBank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const auto oversampledRate = 2.0 * sampleRate;

    fuzzEnvDecay = (float) std::exp (-1.0 / (0.03 * oversampledRate));
    fuzzSagAttack = (float) (1.0 - std::exp (-1.0 / (0.004 * oversampledRate)));
    fuzzSagRelease = (float) (1.0 - std::exp (-1.0 / (0.25 * oversampledRate)));
    fuzzHpCoef = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 250.0 / sampleRate);

    halfBand = &HalfBand::design();

    for (auto& slot : slots)
    {
        slot.idle = false; // so that reset() clears the oversampler too
        slot.reset();
    }

    setBlockSettings (character, crush, tone, mix);
}

void DriveBank::setBlockSettings (int newCharacter, float newCrush, float newTone, float newMix) noexcept
{
    character = (newCharacter >= 0 && newCharacter < numCharacters) ? newCharacter : soft;
    crush = juce::jlimit (0.0f, 1.0f, newCrush);
    tone = juce::jlimit (0.0f, 1.0f, newTone);
    toneCoef = 1.0f - std::exp (-kTwoPi * 800.0f * std::pow (25.0f, tone) / (float) sampleRate);
    toneOn = tone < 0.99f;
    dcCoef = 1.0f - kTwoPi * 15.0f / (float) sampleRate;
    mix = juce::jlimit (0.0f, 1.0f, newMix);
}

float DriveBank::shapingConstant (int characterIndex, float amount) noexcept
{
    const auto k = 8.0f * amount * amount;
    if (characterIndex != fuzz)
        return k;

    const auto a2 = amount * amount, a4 = a2 * a2;
    return k * std::exp2 (2.0f * a4 * a4);
}

//==============================================================================
void DriveBank::run (juce::AudioBuffer<float>& buffer, float amount, int slotIndex, int numSamples, bool stereo) noexcept
{
    if (slotIndex < 0 || slotIndex >= kNumSlots || buffer.getNumChannels() < 1)
        return;

    auto& slot = slots[(size_t) slotIndex];
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    if (halfBand == nullptr || numSamples <= 0)
        return;

    const auto a = std::isfinite (amount) ? juce::jmin (amount, 1.0f) : 0.0f;

    if (! (a > kBypassAmount))
    {
        bypass (slot);
        return;
    }

    slot.idle = false;

    RunConstants rc {};
    rc.amount = a;
    rc.k = shapingConstant (character, a);
    rc.g = rc.k / (1.0f + rc.k);
    rc.distortionC = 0.5f * rc.k * rc.k;
    rc.fuzzAmount = character == fuzz ? rc.g : 0.0f;
    rc.fuzzExtras = rc.fuzzAmount > kFuzzExtrasThreshold;
    rc.dcOn = rc.fuzzExtras || character == distortion;

    const auto c = crush * a;
    rc.crushOn = c > 0.001f;
    rc.crushSteps = std::exp2 (15.0f - 13.0f * std::pow (c, 0.45f));
    rc.crushStep = 1.0f / (1.0f + 23.0f * std::pow (c, 1.4f));

    if (! rc.fuzzExtras)
        slot.clearFuzz();

    primeDcBlocker (slot, rc);

    stereo = stereo && buffer.getNumChannels() >= 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : left;

    switch (character)
    {
        case hard:       { HardShaper shape { 1.0f + rc.k }; process (slot, rc, shape, left, right, numSamples); break; }
        case fold:       { FoldShaper shape { 1.0f + rc.k }; process (slot, rc, shape, left, right, numSamples); break; }
        case distortion: { DistortionShaper shape { rc.g, rc.distortionC }; process (slot, rc, shape, left, right, numSamples); break; }
        case fuzz:
        {
            if (! rc.fuzzExtras)
            {
                FuzzShaper shape { 1.0f + rc.k };
                process (slot, rc, shape, left, right, numSamples);
                break;
            }

            FuzzExtrasShaper shape { rc.k, 0.3f * rc.fuzzAmount, 0.85f * rc.fuzzAmount, fuzzEnvDecay, fuzzSagAttack,
                                     fuzzSagRelease, slot.fuzzEnv[0], slot.fuzzEnv[1], slot.fuzzSag };
            process (slot, rc, shape, left, right, numSamples);
            slot.fuzzEnv[0] = shape.envL;
            slot.fuzzEnv[1] = shape.envR;
            slot.fuzzSag = shape.sag;
            break;
        }
        default:         { SoftShaper shape { 1.0f + rc.k, rc.k }; process (slot, rc, shape, left, right, numSamples); break; }
    }
}

void DriveBank::restartCrusher (int slotIndex) noexcept
{
    if (slotIndex < 0 || slotIndex >= kNumSlots)
        return;

    // As after a reset: the first sample is taken at once, and that replaces whatever was held.
    slots[(size_t) slotIndex].crushPhase = 1.0f;
}

void DriveBank::bypass (DriveSlot& slot) noexcept
{
    slot.dcPrimed = false;
    slot.crushPhase = 1.0f;
    slot.clearFuzz();
    slot.goIdle();
}

void DriveBank::primeDcBlocker (DriveSlot& slot, const RunConstants& rc) noexcept
{
    // What the curve gives for silence: a steady rest value entering a primed blocker leaves it at exactly 0.
    const auto rest = character == distortion ? -rc.g : 0.0f;

    if (rc.dcOn)
    {
        if (! slot.dcPrimed || std::abs (rest - slot.dcRestValue) > kRestTolerance)
        {
            slot.dcPrevIn[0] = slot.dcPrevIn[1] = rest;
            slot.dcPrevOut[0] = slot.dcPrevOut[1] = 0.0f;
            slot.dcPrimed = true;
        }
    }
    else
    {
        slot.dcPrimed = false;
    }

    slot.dcRestValue = rest;
}

template <typename Shaper>
void DriveBank::process (DriveSlot& slot, const RunConstants& rc, Shaper& shape, float* left, float* right,
                         int numSamples) noexcept
{
    const HalfBand::Filters oversampling (*halfBand);
    auto os = slot.oversampler;
    auto dryDown = slot.dryDown;
    InputState input { loadQuad (slot.fuzzHpPrevIn), loadQuad (slot.fuzzHpPrevOut) };
    OutputState output { stereoPair (slot.dcPrevIn[0], slot.dcPrevIn[1]), stereoPair (slot.dcPrevOut[0], slot.dcPrevOut[1]),
                         stereoPair (slot.toneState[0], slot.toneState[1]), stereoPair (slot.crushHold[0], slot.crushHold[1]),
                         slot.crushPhase };

    const auto fuzzAmount = floatQuad (rc.fuzzAmount), hpCoef = floatQuad (fuzzHpCoef);
    const OutputConstants outputConstants { stereoPair (dcCoef), stereoPair (toneCoef), stereoPair (1.0f - toneCoef),
                                            rc.crushStep, rc.crushSteps };
    const auto runOutput = outputSideFor (rc.dcOn, rc.crushOn, toneOn);
    double energySum = 0.0;

    float inL[kChunk], inR[kChunk], upsampled[2 * kMaxOversampledChunk], shaped[2 * kMaxOversampledChunk],
          wet[2 * kChunk], dry[2 * kChunk];

    // Per chunk: vectorised clean-up; one loop for the recursions of the input side (upsampler, fuzz input
    // filter) and one for those of the output side (the wet and the dry signal's downsamplers, DC blocker,
    // crusher, tone), where their latencies overlap instead of adding up; the curve and the dry/wet blend in
    // loops of their own, which vectorise.
    for (int start = 0; start < numSamples; start += kChunk)
    {
        const auto length = std::min (kChunk, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;

        // Non-finite or absurd input would otherwise live on in the filters. Both channels are read here, before
        // the blend writes either: in mono they are the same sample.
        for (int i = 0; i < length; ++i)
        {
            inL[i] = FastMath::clampMagnitude (FxSignal::finiteOrZero (l[i]), kInputCeiling);
            inR[i] = FastMath::clampMagnitude (FxSignal::finiteOrZero (r[i]), kInputCeiling);
        }

        if (rc.fuzzExtras)
            runInputSide<true> (oversampling, os, input, fuzzAmount, hpCoef, inL, inR, upsampled, shaped, length);
        else
            runInputSide<false> (oversampling, os, input, fuzzAmount, hpCoef, inL, inR, upsampled, shaped, length);

        shape (rc.fuzzExtras ? shaped : upsampled, shaped, 4 * length);

        runOutput (oversampling, os, dryDown, output, outputConstants, shaped, upsampled, wet, dry, length);

        // The blend with the dry signal, one channel at a time (in mono the right result, equal to the left, is
        // the one that stays).
        for (int i = 0; i < length; ++i)
            l[i] = mix * wet[2 * i] + (1.0f - mix) * dry[2 * i];

        for (int i = 0; i < length; ++i)
            r[i] = mix * wet[2 * i + 1] + (1.0f - mix) * dry[2 * i + 1];

        energySum += FxSignal::sumOfSquares (wet, 2 * length);
    }

    slot.oversampler = os;
    slot.dryDown = dryDown;
    storeQuad (slot.fuzzHpPrevIn, input.hpIn);
    storeQuad (slot.fuzzHpPrevOut, input.hpOut);

    for (int c = 0; c < 2; ++c)
    {
        slot.dcPrevIn[c] = output.dcIn[c];
        slot.dcPrevOut[c] = output.dcOut[c];
        slot.crushHold[c] = output.hold[c];
        slot.toneState[c] = output.tone[c];
    }
    slot.crushPhase = output.phase;

    energy += energySum * (double) (rc.amount * rc.amount * mix * mix);
}
