#include "voice.h"

namespace samplegen
{
namespace
{
// Inharmonic oscillator sets; no two frequencies share a simple ratio, which is what makes
// six plain squares sound like struck metal once only their upper sidebands are kept.
const double kBankA[6] = { 287.0, 421.5, 496.3, 617.9, 731.2, 893.6 };
const double kBankB[6] = { 241.7, 358.9, 447.1, 529.3, 688.4, 811.0 };
const double kBankC[6] = { 331.2, 389.7, 502.6, 641.3, 774.8, 1003.5 };
// Each oscillator leans a little to one side: a wide image that still sums to the same mono.
const double kPan[6] = { -0.5, 0.4, -0.2, 0.55, -0.35, 0.2 };

struct HatRecipe
{
    double seconds; // render length: long enough for the tail to die away
    const double* bank;
    double pitch;
    double metalLevel, noiseLevel;
    double hpHz, bpHz, bpQ, lpHz; // lpHz 0: no extra darkening
    double attack;
    double spikeLevel, spikeTau; // fast first part of the decay: the stick
    double tau;
    double width;
};

const HatRecipe kClosed[] = {
    // Tight, bright tick of the classic six-square metal.
    { 0.2, kBankA, 1.0, 1.0, 0.25, 7000.0, 10000.0, 1.2, 0.0, 0.0002, 0.0, 0.01, 0.0085, 0.0 },
    // Dark and dusty: lower metal through a resonant band around 6 kHz, the top rolled off.
    { 0.3, kBankB, 0.9, 1.0, 0.3, 4200.0, 6000.0, 1.6, 9000.0, 0.0002, 0.3, 0.004, 0.02, 0.5 },
    // Loose and sloshy, half open: more hiss through a broad band.
    { 0.5, kBankC, 1.0, 0.8, 0.7, 5000.0, 8000.0, 0.6, 0.0, 0.0003, 0.4, 0.005, 0.045, 0.6 },
    // Airy: mostly noise, high up, soft-edged like a foot-closed hat.
    { 0.3, kBankC, 1.25, 0.45, 1.0, 9000.0, 13000.0, 0.7, 0.0, 0.001, 0.0, 0.01, 0.014, 0.6 },
};

const HatRecipe kOpen[] = {
    // Classic open hat.
    { 1.8, kBankA, 1.0, 1.0, 0.35, 6500.0, 9500.0, 0.9, 0.0, 0.0003, 0.3, 0.008, 0.17, 0.5 },
    // Darker and washy, long.
    { 2.4, kBankB, 0.95, 0.9, 0.6, 4800.0, 7600.0, 0.6, 0.0, 0.0004, 0.25, 0.012, 0.27, 0.6 },
    // Short open hat, nearly all noise, as on the early machines: airy, hardly any metal.
    { 1.0, kBankA, 1.0, 0.1, 1.0, 8000.0, 12000.0, 0.5, 0.0, 0.0003, 0.35, 0.006, 0.1, 0.0 },
    // Clangy: ringing metal in a narrow band, with the lower partials left in.
    { 2.0, kBankC, 0.8, 1.0, 0.2, 3500.0, 8500.0, 2.5, 0.0, 0.0003, 0.3, 0.01, 0.22, 0.6 },
};

Voice renderHat (const HatRecipe& h, std::uint64_t seed)
{
    const std::size_t n = samplesFor (h.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 0; // the envelope's attack starts from silence

    BlepSquare squares[6] = { BlepSquare (h.bank[0] * h.pitch, 0.0), BlepSquare (h.bank[1] * h.pitch, 0.13),
                              BlepSquare (h.bank[2] * h.pitch, 0.29), BlepSquare (h.bank[3] * h.pitch, 0.47),
                              BlepSquare (h.bank[4] * h.pitch, 0.61), BlepSquare (h.bank[5] * h.pitch, 0.83) };
    StereoNoise noise (seed, h.width);
    Biquad hpL = Biquad::highPass (h.hpHz, 0.7), hpR = Biquad::highPass (h.hpHz, 0.7);
    Biquad hp2L = Biquad::highPass (h.hpHz, 0.7), hp2R = Biquad::highPass (h.hpHz, 0.7);
    Biquad bpL = Biquad::bandPass (h.bpHz, h.bpQ), bpR = Biquad::bandPass (h.bpHz, h.bpQ);
    Biquad lpL = Biquad::lowPass (h.lpHz > 0.0 ? h.lpHz : 18000.0, 0.707);
    Biquad lpR = Biquad::lowPass (h.lpHz > 0.0 ? h.lpHz : 18000.0, 0.707);

    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double ml = 0.0, mr = 0.0;
        for (int k = 0; k < 6; ++k)
        {
            const double v = squares[k].next();
            ml += v * (1.0 - 0.5 * h.width * kPan[k]);
            mr += v * (1.0 + 0.5 * h.width * kPan[k]);
        }
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        // Steady metal through a steep high-pass and a resonant band; the envelope comes after
        // the filters, as on an analogue voice, so the attack stays sharp.
        const double xl = hp2L.process (hpL.process (h.metalLevel * ml / 2.0 + h.noiseLevel * nl));
        const double xr = hp2R.process (hpR.process (h.metalLevel * mr / 2.0 + h.noiseLevel * nr));
        const double yl = lpL.process (0.6 * xl + bpL.process (xl));
        const double yr = lpR.process (0.6 * xr + bpR.process (xr));
        const double env = rise (t, h.attack) * ((1.0 - h.spikeLevel) * decay (t, h.tau) + h.spikeLevel * decay (t, h.spikeTau));
        voice.audio.left[i] = env * yl;
        voice.audio.right[i] = env * yr;
    }
    return voice;
}
} // namespace

Voice renderClosedHat (int variant)
{
    const int v = variant >= 0 && variant < 4 ? variant : 0;
    return renderHat (kClosed[v], seedOf (0x48415443, v));
}

Voice renderOpenHat (int variant)
{
    const int v = variant >= 0 && variant < 4 ? variant : 0;
    return renderHat (kOpen[v], seedOf (0x4841544F, v));
}
} // namespace samplegen
