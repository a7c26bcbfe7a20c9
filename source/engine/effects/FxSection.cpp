/*
 * Connects the drum lanes and the master bus to a shared delay, reverb, drive bank and compressor,
 * reading every setting from the parameter tree block by block. beginBlock must run first in each
 * block: it sizes and zeroes the two stereo send buses, applies any pending flush, clears
 * sendsActive and hands the drives their shared settings. Lanes and the master then add to the
 * buses through addSends, which sets sendsActive, so sends must arrive before processReturns.
 * processReturns runs the delay and reverb only while sends arrive or a tail still rings, then
 * mixes the returns into the main bus through smoothed mute, sound-on and flush gains. tailSamples
 * and effectsAsleep carry the sleep state from block to block.
 */
#include "engine/effects/FxSection.h"
#include "engine/processor/StripMath.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/FxSignal.h"

#include <cmath>

namespace
{
// A send gain at or below this (-80 dB) neither writes to its bus nor marks the block as active.
constexpr float kSendThreshold = 0.0001f;
// Returns that peak at or below this (-80 dB) let the tail count down toward sleep.
constexpr float kTailThreshold = 0.0001f;

/** A return this loud (+120 dBFS) can only come from a broken state; the effects are cleared instead. */
constexpr float kRunawayLevel = 1.0e6f;

// Upper limit of the bus length: 131072 samples per channel.
constexpr int kMaxBlockCapacity = 1 << 17;
} // namespace

FxSection::Params::Params (juce::AudioProcessorValueTreeState& t)
    : delayMode (t, ParamIds::delayMode), delayTime (t, ParamIds::delayTime), delayFree (t, ParamIds::delayFree),
      delayFeedback (t, ParamIds::delayFeedback), delayTone (t, ParamIds::delayTone),
      delayLevel (t, ParamIds::delayReturn),
      verbMode (t, ParamIds::verbMode), verbSize (t, ParamIds::verbSize), verbDecay (t, ParamIds::verbDecay),
      verbPre (t, ParamIds::verbPreDelay), verbWidth (t, ParamIds::verbWidth), verbShimmer (t, ParamIds::verbShimmer),
      verbDuck (t, ParamIds::verbDucking), verbGate (t, ParamIds::verbGateHold), verbLevel (t, ParamIds::verbReturn),
      satChar (t, ParamIds::driveCharacter), satCrush (t, ParamIds::driveCrush), satTone (t, ParamIds::driveTone),
      satMix (t, ParamIds::driveMix), satAmount (t, ParamIds::driveAmount),
      masterDelaySend (t, ParamIds::masterDelaySend), masterVerbSend (t, ParamIds::masterVerbSend),
      masterDrive (t, ParamIds::masterDrive),
      comp (t, ParamIds::masterComp), compAttack (t, ParamIds::compAttack), compRelease (t, ParamIds::compRelease),
      compRatio (t, ParamIds::compRatio), compMix (t, ParamIds::compMix)
{
    // Each lane's delay send, reverb send and drive amount are bound by an ID built from the
    // lane's info and a suffix.
    for (size_t lane = 0; lane < DrumLanes::kLanes.size(); ++lane)
    {
        const auto& info = DrumLanes::kLanes[lane];
        laneDelaySend[lane] = ParameterValue (t, DrumLanes::paramId (info, LaneSuffix::delaySend));
        laneVerbSend[lane] = ParameterValue (t, DrumLanes::paramId (info, LaneSuffix::verbSend));
        laneDrive[lane] = ParameterValue (t, DrumLanes::paramId (info, LaneSuffix::drive));
    }
}

FxSection::FxSection (juce::AudioProcessorValueTreeState& parameterTree) : params (parameterTree) {}

DelaySettings FxSection::readDelaySettings() const noexcept
{
    // Gathered afresh on each call, so the delay sees the parameter values current in that block.
    DelaySettings s;
    s.mode = params.delayMode.index();
    s.timeIndex = params.delayTime.index();
    s.feedback = params.delayFeedback.get();
    s.tone = params.delayTone.get();
    s.freeMs = params.delayFree.get();
    return s;
}

ReverbSettings FxSection::readReverbSettings() const noexcept
{
    ReverbSettings s;
    s.mode = params.verbMode.index();
    s.size = params.verbSize.get();
    s.decay = params.verbDecay.get();
    s.preDelayMs = params.verbPre.get();
    s.width = params.verbWidth.get();
    s.shimmer = params.verbShimmer.get();
    s.duck = params.verbDuck.get();
    s.gateMs = params.verbGate.get();
    return s;
}

//==============================================================================
void FxSection::prepare (double newSampleRate, int blockSize)
{
    // A non-finite rate falls back to 44100. A finite rate is clamped to 8 kHz to 768 kHz, so
    // later divisions and ramp lengths stay sane.
    sampleRate = std::isfinite (newSampleRate) ? juce::jlimit (8000.0, 768000.0, newSampleRate) : 44100.0;

    // Generous from the start: a host block longer than announced must not make the audio thread allocate.
    blockCapacity = juce::jlimit (kMinBlockCapacity, kMaxBlockCapacity, blockSize);
    // The buses are sized only here. Later blocks just clamp busSamples to this capacity and never
    // resize.
    delayBus.setSize (2, blockCapacity);
    verbBus.setSize (2, blockCapacity);
    delayBus.clear();
    verbBus.clear();

    drives.prepare (sampleRate);
    delay.prepare (sampleRate);
    // The reverb is prepared with the current settings, so its first block starts in the selected
    // mode.
    reverb.prepare (sampleRate, blockCapacity, readReverbSettings());
    compressor.prepare (sampleRate);

    // All five ramps last 10 ms: at 48000 Hz, floor(480.0) gives 480 steps.
    const auto rampSteps = (int) std::floor (0.01 * sampleRate);
    for (auto* ramp : { &delayMuteGain, &reverbMuteGain, &driveMuteGain, &returnsGain, &flushGain })
    {
        ramp->reset (rampSteps);
        // Starting at unity means the first block plays at full gain instead of fading in.
        ramp->setCurrentAndTargetValue (1.0f);
    }

    // Drive stays off until the first beginBlock computes the scale from the amount and mute ramp.
    driveAmountScale = 0.0f;
    flushRequested.store (false);
    flushFading = false;
    busSamples = lastBusSamples = 0;
    flushState();
}

void FxSection::beginBlock (int numSamples) noexcept
{
    // Sends and returns cover at most blockCapacity samples. A longer host block gets effects on
    // only its first blockCapacity samples.
    busSamples = juce::jlimit (0, blockCapacity, numSamples);

    // exchange consumes the request once. A request made during a fade simply retargets the same
    // fade.
    if (flushRequested.exchange (false))
    {
        // Nothing is ringing, so clearing at once cannot click.
        if (tailSamples < 1)
        {
            flushState();
        }
        else
        {
            // Fade the returns out first, so that clearing a sounding tail does not click.
            flushFading = true;
            flushGain.setTargetValue (0.0f);
        }
    }

    // The flush completes when the fade has reached zero or the tail has run out. The gain is then
    // restored to unity so later sound is heard.
    if (flushFading && (! flushGain.isSmoothing() || tailSamples < 1))
    {
        flushState();
        flushFading = false;
        flushGain.setCurrentAndTargetValue (1.0f);
    }

    // Only what the previous block wrote needs zeroing.
    for (auto* bus : { &delayBus, &verbBus })
        for (int c = 0; c < bus->getNumChannels(); ++c)
            juce::FloatVectorOperations::clear (bus->getWritePointer (c), lastBusSamples);

    // Samples past lastBusSamples are kept at zero: prepare and flushState clear whole buses, and
    // each later block zeroes what it wrote. Clearing only this many is therefore enough.
    lastBusSamples = busSamples;
    // addSends sets this again if any send in this block passes the threshold.
    sendsActive = false;

    drives.clearEnergy();
    // All nine drive slots share this block's character, crush, tone and mix; only their amounts
    // differ.
    drives.setBlockSettings (params.satChar.index(), params.satCrush.get(), params.satTone.get(), params.satMix.get());

    driveMuteGain.setTargetValue (driveMuted.load (std::memory_order_relaxed) ? 0.0f : 1.0f);
    // skip advances the mute ramp by the whole block and returns the value it reaches, so the
    // scale is constant inside a block and steps at block edges. A 480-step fade with 128-sample
    // blocks reaches zero in the fourth block.
    driveAmountScale = params.satAmount.get() * driveMuteGain.skip (juce::jmax (0, numSamples));
}

//==============================================================================
void FxSection::runDrive (juce::AudioBuffer<float>& buffer, float amount, int slot, int numSamples, bool stereo) noexcept
{
    drives.run (buffer, amount, slot, numSamples, stereo);
}

void FxSection::applyDrive (juce::AudioBuffer<float>& laneBuffer, int lane, int numSamples, bool restartCrusher) noexcept
{
    // An out-of-range lane is ignored, which keeps the laneDrive index within its array.
    if (lane < 0 || lane >= DrumLanes::kNumLanes)
        return;

    // The restart comes before the run, so this call's first sample is taken by the crusher at
    // once.
    if (restartCrusher)
        drives.restartCrusher (lane);

    // Lane buffers are always driven as stereo.
    runDrive (laneBuffer, params.laneDrive[(size_t) lane].get() * driveAmountScale, lane, numSamples, true);
}

void FxSection::applyMasterDrive (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, main.getNumChannels());

    // With one channel, the drive uses channel 0 as both inputs and writes the result there.
    if (numChannels > 0)
        runDrive (main, params.masterDrive.get() * driveAmountScale, DriveBank::kMasterSlot, numSamples,
                  numChannels >= 2);

    // The meter shows every drive of the block together, weighted by amount and mix.
    if (numSamples > 0)
        StripMath::raiseMeter (driveLevel, (float) std::sqrt (drives.getEnergy() / (2.0 * numSamples)));
}

//==============================================================================
void FxSection::addSends (const float* left, const float* right, float delaySend, float verbSend, int numSamples) noexcept
{
    // Writes never reach past busSamples, so beginBlock's partial clear in the next block covers
    // everything written.
    numSamples = juce::jmin (numSamples, busSamples);
    if (numSamples <= 0)
        return;

    const auto toDelay = delaySend > kSendThreshold;
    const auto toVerb = verbSend > kSendThreshold;

    // Sends are where outside audio enters the feedback loops: non-finite samples stop here.
    if (toDelay)
    {
        FxSignal::addSanitised (delayBus.getWritePointer (0), left, delaySend, numSamples);
        FxSignal::addSanitised (delayBus.getWritePointer (1), right, delaySend, numSamples);
    }

    if (toVerb)
    {
        FxSignal::addSanitised (verbBus.getWritePointer (0), left, verbSend, numSamples);
        FxSignal::addSanitised (verbBus.getWritePointer (1), right, verbSend, numSamples);
    }

    // Only a send above the threshold wakes the delay and reverb in processReturns.
    if (toDelay || toVerb)
        sendsActive = true;
}

void FxSection::addToSends (const juce::AudioBuffer<float>& source, int lane, float gain, int numSamples) noexcept
{
    // A non-finite gain is rejected whole, since it would multiply every sample.
    if (lane < 0 || lane >= DrumLanes::kNumLanes || source.getNumChannels() < 1 || ! std::isfinite (gain))
        return;

    const auto* left = source.getReadPointer (0);
    // A mono source feeds both sides of each bus.
    const auto* right = source.getNumChannels() >= 2 ? source.getReadPointer (1) : left;

    addSends (left, right, params.laneDelaySend[(size_t) lane].get() * gain,
              params.laneVerbSend[(size_t) lane].get() * gain, juce::jmin (numSamples, source.getNumSamples()));
}

void FxSection::addMasterToSends (const juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, main.getNumChannels());
    if (numChannels <= 0)
        return;

    const auto delaySend = params.masterDelaySend.get();
    const auto verbSend = params.masterVerbSend.get();

    // Both sends are negligible, so the buffer is not read at all.
    if (delaySend <= kSendThreshold && verbSend <= kSendThreshold)
        return;

    const auto* left = main.getReadPointer (0);
    const auto* right = numChannels >= 2 ? main.getReadPointer (1) : left;
    addSends (left, right, delaySend, verbSend, juce::jmin (numSamples, main.getNumSamples()));
}

//==============================================================================
void FxSection::processReturns (juce::AudioBuffer<float>& main, int numChannels, int numSamples, double bpm,
                                bool soundOn, const juce::AudioBuffer<float>& laneSum) noexcept
{
    // A capacity of zero means prepare has not sized the buses, so there is nothing to read.
    if (blockCapacity <= 0 || numSamples <= 0)
        return;

    numChannels = juce::jlimit (0, main.getNumChannels(), numChannels);
    // The block length used is the smallest of the requested length, the clamped bus length and
    // the main buffer's length.
    const auto n = juce::jmin (numSamples, busSamples, main.getNumSamples());
    auto delaySamples = 0.0f;
    auto peak = 0.0f;

    if (! sendsActive && tailSamples <= 0)
    {
        // Nothing sent and nothing ringing: clear once, then spare the delay and reverb entirely.
        if (! effectsAsleep)
        {
            clearEffectMemory();
            effectsAsleep = true;
        }

        // While asleep, the reverb is still given its settings and the delay is still given the
        // elapsed sample count, although neither processes audio.
        reverb.updateMode (readReverbSettings());
        delay.skip (n);
    }
    else
    {
        effectsAsleep = false;
        processDelayBus (n, bpm, numChannels, delaySamples);
        processVerbBus (n);
        // A peak of zero here can also mean a runaway was found and cleared.
        peak = scanReturns (n);
    }

    // This runs in both branches, so the gain ramps keep advancing while the effects sleep.
    sumReturns (main, numChannels, n, soundOn, laneSum);
    // The tail counts down by the full host block, not by n.
    updateTail (numSamples, delaySamples, peak);
}

void FxSection::processDelayBus (int numSamples, double bpm, int numChannels, float& delaySamples) noexcept
{
    // The returned value feeds updateTail, which adds it to the one-second tail.
    delaySamples = delay.process (delayBus.getWritePointer (0), delayBus.getWritePointer (1), numSamples,
                                  readDelaySettings(), bpm, numChannels >= 2);
}

void FxSection::processVerbBus (int numSamples) noexcept
{
    reverb.process (verbBus, numSamples, readReverbSettings());
}

float FxSection::scanReturns (int numSamples) noexcept
{
    // The largest magnitude as bits: infinity and NaN, with the sign cleared, compare above every finite value,
    // so one test after the loop catches them along with runaway levels.
    std::int32_t peakBits = 0;

    for (auto* bus : { &delayBus, &verbBus })
    {
        for (int c = 0; c < 2; ++c)
        {
            const auto* x = bus->getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
            {
                // With the sign bit masked, non-negative floats order as integers in the same way
                // as their magnitudes, so an integer maximum finds the loudest sample.
                const auto bits = FastMath::signedBits (x[i]) & 0x7fffffff;
                peakBits = bits > peakBits ? bits : peakBits;
            }
        }
    }

    // Below +120 dBFS the peak is returned as a float. Otherwise the effect memory is cleared and
    // this block's buses are zeroed, so nothing of the runaway reaches the main bus.
    if (peakBits < FastMath::signedBits (kRunawayLevel))
        return FastMath::fromSignedBits (peakBits);

    clearEffectMemory();
    for (auto* bus : { &delayBus, &verbBus })
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::clear (bus->getWritePointer (c), numSamples);

    return 0.0f;
}

void FxSection::sumReturns (juce::AudioBuffer<float>& main, int numChannels, int numSamples, bool soundOn,
                            const juce::AudioBuffer<float>& laneSum) noexcept
{
    delayMuteGain.setTargetValue (delayMuted.load (std::memory_order_relaxed) ? 0.0f : 1.0f);
    reverbMuteGain.setTargetValue (reverbMuted.load (std::memory_order_relaxed) ? 0.0f : 1.0f);
    // Targets are set every block, so a mute or a sound-off fades in or out over the 10 ms ramps.
    returnsGain.setTargetValue (soundOn ? 1.0f : 0.0f);

    // This is requested before the sleep check. When it is non-null, it supplies a per-sample gain
    // for the reverb return.
    const auto* shaped = reverb.returnGains (laneSum, numChannels, numSamples);

    if (effectsAsleep || numChannels <= 0 || numSamples <= 0)
    {
        // While nothing is mixed, the ramps still skip the block so they arrive at their targets
        // on time.
        for (auto* ramp : { &flushGain, &returnsGain, &delayMuteGain, &reverbMuteGain })
            ramp->skip (juce::jmax (0, numSamples));
        return;
    }

    const auto delayLevel = params.delayLevel.get();
    const auto verbLevel = params.verbLevel.get();
    const auto* delayL = delayBus.getReadPointer (0);
    const auto* delayR = delayBus.getReadPointer (1);
    const auto* verbL = verbBus.getReadPointer (0);
    const auto* verbR = verbBus.getReadPointer (1);
    auto* outL = main.getWritePointer (0);
    auto* outR = numChannels >= 2 ? main.getWritePointer (1) : nullptr;
    double delaySumL = 0.0, delaySumR = 0.0, verbSumL = 0.0, verbSumR = 0.0;

    // The fast path needs no per-sample reverb gain and all four ramps settled. Only then is each
    // target equal to the current value.
    const auto steady = shaped == nullptr && ! flushGain.isSmoothing() && ! returnsGain.isSmoothing()
                        && ! delayMuteGain.isSmoothing() && ! reverbMuteGain.isSmoothing();

    if (steady)
    {
        // The usual case: constant gains for the whole block, so the loops vectorise.
        const auto common = flushGain.getTargetValue() * returnsGain.getTargetValue();
        const auto delayGain = delayMuteGain.getTargetValue() * delayLevel * common;
        const auto verbGain = common * reverbMuteGain.getTargetValue() * verbLevel;

        if (outR != nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
                outL[i] += delayL[i] * delayGain + verbL[i] * verbGain;
            for (int i = 0; i < numSamples; ++i)
                outR[i] += delayR[i] * delayGain + verbR[i] * verbGain;
        }
        else
        {
            // A mono main bus takes both sides of the returns, not just the left.
            for (int i = 0; i < numSamples; ++i)
                outL[i] += 0.5f * ((delayL[i] + delayR[i]) * delayGain + (verbL[i] + verbR[i]) * verbGain);
        }

        // The sum of squares of x·g equals g² times the sum of squares of x, so the meter sums
        // follow from the raw buses.
        const auto delayPower = (double) delayGain * delayGain, verbPower = (double) verbGain * verbGain;
        delaySumL = FxSignal::sumOfSquares (delayL, numSamples) * delayPower;
        delaySumR = FxSignal::sumOfSquares (delayR, numSamples) * delayPower;
        verbSumL = FxSignal::sumOfSquares (verbL, numSamples) * verbPower;
        verbSumR = FxSignal::sumOfSquares (verbR, numSamples) * verbPower;
    }
    else
    {
        // Any ramp still moving or a per-sample reverb gain forces this path, which takes one ramp
        // value per sample.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto modeGain = shaped != nullptr ? shaped[i] : 1.0f;
            const auto common = flushGain.getNextValue() * returnsGain.getNextValue();
            const auto delayGain = delayMuteGain.getNextValue() * delayLevel * common;
            const auto verbGain = common * reverbMuteGain.getNextValue() * verbLevel * modeGain;

            const auto dl = delayL[i] * delayGain, dr = delayR[i] * delayGain;
            const auto vl = verbL[i] * verbGain, vr = verbR[i] * verbGain;

            if (outR != nullptr)
            {
                outL[i] += dl + vl;
                outR[i] += dr + vr;
            }
            else
            {
                // A mono main bus takes the average of the left and right returns.
                outL[i] += 0.5f * (dl + dr + vl + vr);
            }

            delaySumL += (double) (dl * dl);
            delaySumR += (double) (dr * dr);
            verbSumL += (double) (vl * vl);
            verbSumR += (double) (vr * vr);
        }
    }

    // Each meter shows the RMS of the louder side: a sum of 5.12 over 512 samples gives sqrt(0.01)
    // = 0.1.
    StripMath::raiseMeter (delayReturnLevel, (float) std::sqrt (juce::jmax (delaySumL, delaySumR) / numSamples));
    StripMath::raiseMeter (reverbReturnLevel, (float) std::sqrt (juce::jmax (verbSumL, verbSumR) / numSamples));
}

void FxSection::updateTail (int numSamples, float delaySamples, float peak) noexcept
{
    // Silence counts the tail down, never below zero. Any send or audible return restarts it: at
    // 48000 Hz with a 12000-sample echo, the tail is 60000 samples.
    if (! sendsActive && peak <= kTailThreshold)
        tailSamples = juce::jmax (0, tailSamples - numSamples);
    else
        tailSamples = (int) sampleRate + (int) delaySamples;   // one second past the last sound, plus one echo
}

//==============================================================================
void FxSection::applyComp (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept
{
    // The compressor settings are read fresh each block.
    CompressorSettings s;
    s.amount = params.comp.get();
    s.attackMs = params.compAttack.get();
    s.releaseMs = params.compRelease.get();
    s.ratio = params.compRatio.get();
    s.mix = params.compMix.get();

    const auto meter = compressor.process (main, numChannels, numSamples, s,
                                           compBypassed.load (std::memory_order_relaxed));
    // Only a non-negative result raises the gain-reduction meter.
    if (meter >= 0.0f)
        StripMath::raiseMeter (compGainReduction, meter);
}

//==============================================================================
void FxSection::clearMutes() noexcept
{
    // All four flags are cleared: delay, reverb and drive mutes and the compressor bypass.
    delayMuted.exchange (false);
    reverbMuted.exchange (false);
    driveMuted.exchange (false);
    compBypassed.exchange (false);
}

void FxSection::clearEffectMemory() noexcept
{
    // Only the delay and reverb memories are cleared; the buses are left as they are.
    delay.clear();
    reverb.clear();
}

// A full reset: effect memory, both buses in full and the tail. Marking the effects asleep keeps
// processReturns from clearing them again.
void FxSection::flushState() noexcept
{
    clearEffectMemory();
    effectsAsleep = true;
    delayBus.clear();
    verbBus.clear();
    tailSamples = 0;
}
