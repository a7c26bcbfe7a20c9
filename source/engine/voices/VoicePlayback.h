#pragma once

#include "engine/sequencer/DrumProcessor.h"

#include <algorithm>
#include <cmath>

/** A slot's volume setting as a gain. */
inline float slotGain (const DrumProcessor::SampleSlot& slot) noexcept
{
    return juce::Decibels::decibelsToGain ((float) slot.volumeDb, -1000.0f);
}

/** Where a voice of a slot starts reading, in source samples: the slot's start setting, or the sample's first
    sample when that is not a usable number. */
inline double startPositionOf (const DrumProcessor::SampleSlot& slot) noexcept
{
    const auto start = (double) slot.startMs * 0.001 * (double) slot.sourceSampleRate;
    return std::isfinite (start) && start > 0.0 ? start : 0.0;
}

/** A linear fade over a voice's envelope: `gain` now, falling by `step` per sample. A voice that is not fading
    keeps the default, a gain of 1 that never moves. */
struct LinearFade
{
    float gain = 1.0f;
    float step = 0.0f;
};

/** How one voice plays its slot: pitch ratio, envelope times and interpolated reads.

    Built once per voice per block from the slot's settings, the voice's start position and its declick flag.
    Every voice ends with a linear fade of at least 2 ms (or its whole length when shorter); a voice that starts
    inside the sample or over a sounding predecessor begins with a fade-in of at least 2 ms. */
class VoicePlayback
{
public:
    VoicePlayback (const DrumProcessor::SampleSlot& slot, double startPosition, bool declick, double hostRate) noexcept
        : numSamples (slot.audio.getNumSamples()), timeStep (1.0 / hostRate)
    {
        if (numSamples <= 0 || slot.audio.getNumChannels() <= 0 || ! (hostRate > 0.0))
            return;

        left = slot.audio.getReadPointer (0);
        right = slot.audio.getReadPointer (juce::jmin (slot.audio.getNumChannels(), 2) - 1);

        ratio = std::pow (2.0, ((double) slot.fine / 100.0 + (double) slot.pitch) / 12.0)
                * (double) slot.sourceSampleRate / hostRate;

        const auto sourceLeft = std::max ((double) numSamples - startPosition, 0.0);
        length = (double) slot.lengthPercent * 0.01 * sourceLeft / (hostRate * ratio);

        // A setting that is not a number (a damaged preset) plays nothing rather than poisoning the mix.
        if (! std::isfinite (ratio) || ratio <= 0.0 || ! std::isfinite (length) || length < 0.0)
        {
            ratio = 1.0;
            length = 0.0;
            return;
        }

        const auto decayPercent = std::isfinite ((double) slot.decayPercent) ? (double) slot.decayPercent : 0.0;
        const auto decay = decayPercent * 0.01 * length;
        const auto declickNeeded = startPosition > 0.0 || declick;

        auto attack = std::isfinite ((double) slot.attackMs) ? (double) slot.attackMs * 0.001 : 0.0;
        if (attack <= 0.0 && declickNeeded)
            attack = 0.002;

        attackTime = std::min (length - decay, attack);
        if (declickNeeded)
            attackTime = std::max (std::min (length, 0.002), attackTime);

        fadeTime = std::max (std::min (length, 0.002), decay);
        fadeStart = length - fadeTime;
        playable = true;
    }

    /** False for an empty slot: the voice stops at once. */
    bool isPlayable() const noexcept { return playable; }

    int getNumSamples() const noexcept { return numSamples; }

    /** The envelope at `elapsed` seconds, or a negative value once the voice has ended. */
    float envelopeAt (double elapsed) const noexcept
    {
        if (elapsed >= length)
            return -1.0f;

        auto gain = inAttack (elapsed) ? (float) (elapsed / attackTime) : 1.0f;

        if (inFade (elapsed))
            gain *= (float) ((length - elapsed) / fadeTime);

        return gain;
    }

    /** Adds the voice into `outL` and, unless null, `outR`, from read position `position` and `elapsed` seconds
        on, for at most `numFrames` samples: each frame times `gainL` or `gainR`, its envelope and `fade`. Stops at
        the sample where the envelope ends (that one stays untouched), and after the sample where the read position
        reaches the end or the fade reaches 0. Position, time and fade move on by their per-sample steps. Returns
        false once the voice has ended; `endFrame`, when given, then receives the first frame it did not play. */
    bool addInto (float* outL, float* outR, int numFrames, double& position, double& elapsed, LinearFade& fade,
                  float gainL, float gainR, int* endFrame = nullptr) const noexcept;

private:
    // The envelope's parts, as `envelopeAt` tells them apart; the loops that skip its tests rely on the same ones.
    bool inAttack (double elapsed) const noexcept { return attackTime > elapsed && attackTime > 0.0; }
    bool inFade (double elapsed) const noexcept { return fadeTime > 0.0 && elapsed > fadeStart; }

    /** addInto for a voice that never reads whole samples at full envelope (a pitched one) under a fade that
        holds still: the same frames, in a loop free of the run and fade bookkeeping. Most frames go in pieces
        where the envelope keeps one formula and the reads need no clamping; the edges between them go one
        frame at a time. */
    template <bool Stereo>
    bool addSteady (float* outL, float* outR, int numFrames, double& position, double& elapsed, float fadeGain,
                    float gainL, float gainR, int& endFrame) const noexcept
    {
        const auto end = (double) numSamples;
        auto p = position, t = elapsed;   // locals, so that the output writes need not reload them
        auto sounding = true;
        int i = 0;

        while (i < numFrames)
        {
            if (const auto piece = steadyPieceAt (p, t, numFrames - i); piece.length > 0)
            {
                switch (piece.part)
                {
                    case EnvelopePart::attack: addPiece<Stereo, EnvelopePart::attack> (outL + i, outR + i, piece.length, p, t, fadeGain, gainL, gainR); break;
                    case EnvelopePart::flat:   addPiece<Stereo, EnvelopePart::flat>   (outL + i, outR + i, piece.length, p, t, fadeGain, gainL, gainR); break;
                    case EnvelopePart::fade:   addPiece<Stereo, EnvelopePart::fade>   (outL + i, outR + i, piece.length, p, t, fadeGain, gainL, gainR); break;
                }

                i += piece.length;
                continue;
            }

            if (p >= end)
            {
                sounding = false;
                break;
            }

            const auto envelope = envelopeAt (t);
            if (envelope < 0.0f)
            {
                sounding = false;
                break;
            }

            const auto scale = envelope * fadeGain;
            float l, r;
            readFrame (p, l, r);
            outL[i] += l * gainL * scale;
            if constexpr (Stereo)
                outR[i] += r * gainR * scale;

            ++i;
            p += ratio;
            t += timeStep;
        }

        position = p;
        elapsed = t;
        endFrame = i;
        return sounding && p < end;
    }

    /** The parts of the envelope that have one formula each: the ramp up, full level, and the fade out. */
    enum class EnvelopePart { attack, flat, fade };

    struct SteadyPiece
    {
        EnvelopePart part;
        int length;
    };

    /** The piece of at most `limit` frames from `position` and `elapsed` on that stays in one envelope part and
        reads at least one sample away from the sample's start and two from its end, where the interpolation
        needs no clamping; empty at an edge. The counts leave one frame to spare, so that the rounding of the
        running sums of position and time cannot carry a frame across an edge. */
    SteadyPiece steadyPieceAt (double position, double elapsed, int limit) const noexcept
    {
        const auto attack = inAttack (elapsed);
        const auto fade = inFade (elapsed);

        if (! (position >= 1.0) || (attack && fade))
            return { EnvelopePart::flat, 0 };

        const auto part = attack ? EnvelopePart::attack : fade ? EnvelopePart::fade : EnvelopePart::flat;
        const auto partEnd = attack ? std::min (attackTime, fadeStart) : fade ? length : fadeStart;
        const auto byTime = std::floor ((partEnd - elapsed) / timeStep) - 1.0;
        const auto byRead = std::floor (((double) numSamples - 2.0 - position) / ratio) - 1.0;
        const auto frames = std::min ({ (double) limit, byTime, byRead });
        return { part, frames > 0.0 ? (int) frames : 0 };
    }

    /** Adds `numFrames` frames that all lie in one envelope part and read inside the sample, as the frame by frame
        loop would: the same envelope and interpolation arithmetic, without the tests (a read that falls on a
        whole sample gives that sample, as the direct read there does). */
    template <bool Stereo, EnvelopePart Part>
    void addPiece (float* outL, float* outR, int numFrames, double& position, double& elapsed, float fadeGain,
                   float gainL, float gainR) const noexcept
    {
        auto p = position, t = elapsed;
        const auto monoSource = right == left;

        for (int i = 0; i < numFrames; ++i)
        {
            const auto envelope = Part == EnvelopePart::attack ? (float) (t / attackTime)
                                : Part == EnvelopePart::fade   ? (float) ((length - t) / fadeTime)
                                                               : 1.0f;
            const auto scale = envelope * fadeGain;
            const auto whole = (int) p;
            jassert (neighboursInside (whole)); // steadyPieceAt's spare frame keeps the unchecked reads in the sample
            const auto fraction = (float) (p - (double) whole);
            const auto l = catmullRom (left + whole, fraction);
            outL[i] += l * gainL * scale;
            if constexpr (Stereo)
                outR[i] += (monoSource ? l : catmullRom (right + whole, fraction)) * gainR * scale;

            p += ratio;
            t += timeStep;
        }

        position = p;
        elapsed = t;
    }

    /** How many of the next samples, at most `limit`, the voice plays at full envelope on whole samples from
        `position` and `elapsed`: unpitched, past the attack, before the fade and the sample's end. Their frames are
        the samples themselves. The count reads the times as elapsed + n / rate, so at the edge of the fade it
        may take in a sample whose envelope is 1 only to within rounding. */
    int wholeSampleRun (double position, double elapsed, int limit) const noexcept
    {
        if (ratio != 1.0 || ! (position >= 0.0) || position != std::floor (position)
            || inAttack (elapsed) || ! (elapsed <= fadeStart))
            return 0;

        const auto toFade = std::floor ((fadeStart - elapsed) / timeStep) + 1.0;
        const auto toEnd = (double) numSamples - position;
        return (int) std::min ({ (double) limit, toFade, toEnd });
    }

    /** The frame at a read position. An unpitched voice sits on whole samples, where the interpolation
        gives the sample itself, so it reads them directly; a mono sample is interpolated once for both sides. */
    void readFrame (double position, float& l, float& r) const noexcept
    {
        const auto whole = (int) position;
        if ((double) whole == position && whole >= 0 && whole < numSamples)
        {
            l = left[whole];
            r = right[whole];
            return;
        }

        l = interpolate (left, position);
        r = right == left ? l : interpolate (right, position);
    }

    /** Catmull-Rom between the two samples around `position`, with the ends held. */
    float interpolate (const float* x, double position) const noexcept
    {
        const auto i = juce::jlimit (0, numSamples - 1, (int) position);
        const float around[4] = { x[std::max (i - 1, 0)], x[i], x[std::min (i + 1, numSamples - 1)],
                                  x[std::min (i + 2, numSamples - 1)] };
        return catmullRom (around + 1, (float) (position - (double) i));
    }

    /** Whether the four samples catmullRom reads around `whole` (whole - 1 .. whole + 2) all lie in the sample. */
    bool neighboursInside (int whole) const noexcept { return whole >= 1 && whole + 2 < numSamples; }

    /** Catmull-Rom at `f` (0 .. 1) between at[0] and at[1], from at[-1] .. at[2]. At f = 0 it gives at[0]. */
    static float catmullRom (const float* at, float f) noexcept
    {
        const auto ym1 = at[-1], y0 = at[0], y1 = at[1], y2 = at[2];

        const auto c1 = 0.5f * (y1 - ym1);
        const auto c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const auto c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        return ((c3 * f + c2) * f + c1) * f + y0;
    }

    int numSamples = 0;
    double timeStep = 0.0;
    const float* left = nullptr;
    const float* right = nullptr;
    double ratio = 1.0;
    double length = 0.0;
    double attackTime = 0.0;
    double fadeTime = 0.0;
    double fadeStart = 0.0;
    bool playable = false;
};

/** Adds a retrigger tail into channels 0 and 1 of `out` under its 5 ms fade, and advances it. The tail goes
    inactive when its sample, its envelope or its fade ends. Returns the frames it sounded: `numSamples` while it
    still sounds, else the first frame it did not play. */
int renderTailInto (juce::AudioBuffer<float>& out, int numSamples, DrumProcessor::RetriggerTail& tail,
                    const DrumProcessor::SampleSlot& slot, double sampleRate, float gainL, float gainR, float gain);
