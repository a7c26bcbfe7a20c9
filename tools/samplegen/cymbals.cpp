#include "voice.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{
namespace
{
struct ModalBank
{
    int count;
    double lowHz, highHz;    // modes spread evenly in frequency, as on a thin plate
    double tauLow, tauHigh;  // decay of the lowest and the highest modes
    double level;
    double tilt;             // 0 flat, 1 the top modes fade to nothing
    double swell;            // seconds for the shimmer to bloom after the hit
    double width;
};

// Many decaying partials at random inharmonic frequencies: the dense ring of a cymbal.
void addModalBank (Stereo& out, const ModalBank& bank, std::uint64_t seed)
{
    Random random (seed);
    const double perMode = bank.level / std::sqrt (static_cast<double> (bank.count));
    for (int m = 0; m < bank.count; ++m)
    {
        const double u = random.unit();
        const double hz = bank.lowHz + (bank.highHz - bank.lowHz) * u;
        const double tau = (bank.tauLow + (bank.tauHigh - bank.tauLow) * u) * random.range (0.7, 1.3);
        const double amp = perMode * random.range (0.4, 1.0) * (1.0 - bank.tilt * u);
        const double pan = bank.width * random.bipolar();
        const double gainL = 1.0 - 0.5 * pan, gainR = 1.0 + 0.5 * pan;
        Partial partial (hz, tau, amp, random.unit());
        const std::size_t swellEnd = std::min (samplesFor (bank.swell), out.frames());
        for (std::size_t i = 0; i < swellEnd; ++i)
        {
            const double v = partial.next() * rise (timeOf (i), bank.swell);
            out.left[i] += gainL * v;
            out.right[i] += gainR * v;
        }
        for (std::size_t i = swellEnd; i < out.frames(); ++i)
        {
            const double v = partial.next();
            out.left[i] += gainL * v;
            out.right[i] += gainR * v;
        }
    }
}

struct Wash
{
    double level, hpHz, bpHz, bpQ;
    double fastLevel, fastTau, slowTau;
    double width;
};

// Filtered noise for the hiss that rides on top of the modes.
void addWash (Stereo& out, const Wash& wash, std::uint64_t seed)
{
    StereoNoise noise (seed, wash.width);
    Biquad hpL = Biquad::highPass (wash.hpHz, 0.7), hpR = Biquad::highPass (wash.hpHz, 0.7);
    Biquad bpL = Biquad::bandPass (wash.bpHz, wash.bpQ), bpR = Biquad::bandPass (wash.bpHz, wash.bpQ);
    for (std::size_t i = 0; i < out.frames(); ++i)
    {
        const double t = timeOf (i);
        const double env = wash.level * rise (t, 0.0005)
                           * (wash.fastLevel * decay (t, wash.fastTau) + (1.0 - wash.fastLevel) * decay (t, wash.slowTau));
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double hl = hpL.process (nl), hr = hpR.process (nr);
        out.left[i] += env * (0.5 * hl + bpL.process (hl));
        out.right[i] += env * (0.5 * hr + bpR.process (hr));
    }
}

// Two square banks multiplied together: clangorous, trashy sidebands for the crash and china.
void addTrash (Stereo& out, double level, double tau, double hpHz, double driveAmount, double width)
{
    const double hzA[6] = { 273.0, 389.5, 517.2, 602.8, 747.1, 941.3 };
    const double hzB[6] = { 1193.0, 1377.4, 1642.9, 1811.6, 2068.2, 2357.7 };
    BlepSquare a[6] = { BlepSquare (hzA[0]), BlepSquare (hzA[1], 0.2), BlepSquare (hzA[2], 0.4),
                        BlepSquare (hzA[3], 0.6), BlepSquare (hzA[4], 0.8), BlepSquare (hzA[5], 0.1) };
    BlepSquare b[6] = { BlepSquare (hzB[0], 0.3), BlepSquare (hzB[1], 0.5), BlepSquare (hzB[2], 0.7),
                        BlepSquare (hzB[3], 0.9), BlepSquare (hzB[4], 0.05), BlepSquare (hzB[5], 0.35) };
    Biquad hp1L = Biquad::highPass (hpHz, 0.7), hp2L = Biquad::highPass (hpHz, 0.7);
    Biquad hp1R = Biquad::highPass (hpHz, 0.7), hp2R = Biquad::highPass (hpHz, 0.7);
    for (std::size_t i = 0; i < out.frames(); ++i)
    {
        const double t = timeOf (i);
        double sumA = 0.0, sumBL = 0.0, sumBR = 0.0;
        for (int k = 0; k < 6; ++k)
        {
            sumA += a[k].next();
            const double vb = b[k].next();
            const double pan = width * ((k & 1) != 0 ? 0.5 : -0.5);
            sumBL += (1.0 - pan) * vb;
            sumBR += (1.0 + pan) * vb;
        }
        const double xl = drive (sumA * sumBL / 36.0, driveAmount);
        const double xr = drive (sumA * sumBR / 36.0, driveAmount);
        const double env = level * rise (t, 0.0005) * decay (t, tau);
        out.left[i] += env * hp2L.process (hp1L.process (xl));
        out.right[i] += env * hp2R.process (hp1R.process (xr));
    }
}

struct Bell
{
    double hz, level;
    double tauScale;
};

// The cup of a ride: a handful of strong, clearly pitched inharmonic partials.
void addBell (Stereo& out, const Bell& bell)
{
    const double ratio[6] = { 1.0, 1.51, 2.37, 3.08, 4.12, 5.26 };
    const double level[6] = { 1.0, 0.7, 0.55, 0.4, 0.3, 0.2 };
    const double tau[6] = { 1.5, 1.2, 0.9, 0.7, 0.5, 0.35 };
    const double pan[6] = { 0.0, -0.2, 0.25, -0.3, 0.3, -0.15 };
    for (int k = 0; k < 6; ++k)
    {
        Partial partial (bell.hz * ratio[k], tau[k] * bell.tauScale, bell.level * level[k] / 2.5);
        for (std::size_t i = 0; i < out.frames(); ++i)
        {
            const double v = partial.next();
            out.left[i] += (1.0 - pan[k]) * v;
            out.right[i] += (1.0 + pan[k]) * v;
        }
    }
}

// The stick meeting the metal.
void addTick (Stereo& out, double level, double hz, std::uint64_t seed)
{
    StereoNoise noise (seed, 0.3);
    Biquad bpL = Biquad::bandPass (hz, 1.2), bpR = Biquad::bandPass (hz, 1.2);
    for (std::size_t i = 0; i < out.frames(); ++i)
    {
        const double env = 3.0 * level * decay (timeOf (i), 0.003);
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        out.left[i] += env * bpL.process (nl);
        out.right[i] += env * bpR.process (nr);
    }
}

Voice makeVoice (double seconds)
{
    Voice voice;
    voice.audio = Stereo (samplesFor (seconds));
    voice.fadeInSamples = 16; // the random-phase modes start mid-swing
    return voice;
}

// Render lengths leave room for the slowest modes to die away; the finishing trims the rest.
Voice renderCrash()
{
    Voice v = makeVoice (6.0);
    // A low gong underneath, the dense body of the plate, then hiss and clang for the crash itself.
    addModalBank (v.audio, { 30, 260.0, 900.0, 0.6, 0.5, 0.2, 0.0, 0.0, 0.4 }, 0x43524147ull);
    addModalBank (v.audio, { 420, 600.0, 17000.0, 0.65, 0.4, 1.0, 0.6, 0.008, 0.6 }, 0x43524153ull);
    addWash (v.audio, { 0.8, 3000.0, 7000.0, 0.5, 0.7, 0.05, 0.6, 0.5 }, 0x43525731ull);
    addTrash (v.audio, 0.5, 0.25, 4000.0, 0.0, 0.5);
    return v;
}

Voice renderRide()
{
    Voice v = makeVoice (5.0);
    addTick (v.audio, 0.25, 5500.0, 0x52494431ull);
    // The ping: the bow's partials right under the stick, loud and gone within a tenth of a second.
    addModalBank (v.audio, { 24, 2800.0, 6500.0, 0.08, 0.05, 1.2, 0.3, 0.0, 0.3 }, 0x52495047ull);
    addBell (v.audio, { 620.0, 0.22, 0.3 });
    addModalBank (v.audio, { 300, 1800.0, 19500.0, 0.45, 0.25, 0.6, 0.7, 0.02, 0.6 }, 0x52494457ull);
    addWash (v.audio, { 0.2, 6000.0, 11000.0, 0.7, 0.3, 0.05, 0.45, 0.5 }, 0x52495357ull);
    return v;
}

Voice renderChina()
{
    Voice v = makeVoice (5.0);
    addModalBank (v.audio, { 370, 600.0, 18000.0, 0.5, 0.25, 0.9, 0.2, 0.0, 0.0 }, 0x4348494Eull);
    addTrash (v.audio, 0.6, 0.45, 2500.0, 2.5, 0.0);
    addWash (v.audio, { 0.4, 3500.0, 6000.0, 0.7, 0.5, 0.08, 0.45, 0.0 }, 0x43484957ull);
    return v;
}

// A small, thin cymbal: bright, fast to speak and quick to fade.
Voice renderSplash()
{
    Voice v = makeVoice (4.0);
    addTick (v.audio, 0.4, 6000.0, 0x53504C31ull);
    addModalBank (v.audio, { 300, 1200.0, 18000.0, 0.35, 0.22, 1.0, 0.3, 0.004, 0.0 }, 0x53504C57ull);
    addWash (v.audio, { 0.7, 4000.0, 9000.0, 0.6, 0.6, 0.03, 0.35, 0.0 }, 0x53504C53ull);
    addTrash (v.audio, 0.3, 0.12, 5000.0, 0.0, 0.0);
    return v;
}
} // namespace

Voice renderCymbal (int variant)
{
    switch (variant)
    {
        case 1: return renderRide();
        case 2: return renderChina();
        case 3: return renderSplash();
        default: return renderCrash();
    }
}
} // namespace samplegen
