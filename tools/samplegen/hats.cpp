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
    double seconds;
    const double* bank;
    double pitch;
    double metalLevel, noiseLevel;
    double hpHz, bpHz, bpQ, lpHz; // lpHz 0: no extra darkening
    double attack;
    double spikeLevel, spikeTau; // fast first part of the decay: the stick
    double tau;
    double width;
    double fadeOut;
};

const HatRecipe kClosed[] = {
    // Tight tick.
    { 0.05, kBankA, 1.0, 1.0, 0.25, 7000.0, 10000.0, 1.2, 0.0, 0.0002, 0.0, 0.01, 0.0085, 0.0, 0.012 },
    // Brighter, a little longer.
    { 0.08, kBankA, 1.06, 1.0, 0.35, 6200.0, 8800.0, 0.9, 0.0, 0.0002, 0.3, 0.004, 0.017, 0.5, 0.02 },
    // Loose, half-closed, more hiss.
    { 0.12, kBankB, 1.0, 0.9, 0.55, 5600.0, 9200.0, 0.8, 0.0, 0.0003, 0.35, 0.005, 0.03, 0.6, 0.035 },
    // Noisy and soft-edged, closer to a real foot-closed hat.
    { 0.065, kBankC, 1.25, 0.55, 1.0, 7500.0, 11500.0, 0.7, 16000.0, 0.001, 0.0, 0.01, 0.014, 0.6, 0.02 },
};

const HatRecipe kOpen[] = {
    // Classic open hat.
    { 0.55, kBankA, 1.0, 1.0, 0.35, 6500.0, 9500.0, 0.9, 0.0, 0.0003, 0.3, 0.008, 0.17, 0.5, 0.15 },
    // Darker and washy, long.
    { 0.8, kBankB, 0.95, 0.9, 0.6, 4800.0, 7600.0, 0.6, 0.0, 0.0004, 0.25, 0.012, 0.27, 0.6, 0.25 },
    // Short open: a quick "tss".
    { 0.32, kBankA, 0.92, 1.0, 0.3, 7400.0, 10500.0, 1.2, 0.0, 0.0003, 0.35, 0.006, 0.095, 0.0, 0.1 },
    // Sizzly, high and bright.
    { 0.65, kBankC, 1.1, 0.8, 0.5, 8000.0, 11000.0, 0.8, 0.0, 0.0003, 0.3, 0.01, 0.2, 0.6, 0.2 },
};

Voice renderHat (const HatRecipe& h, std::uint64_t seed)
{
    const std::size_t n = samplesFor (h.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeOutSeconds = h.fadeOut;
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
