#include "voice.h"

namespace samplegen
{
namespace
{
struct ClapRecipe
{
    double seconds;
    double burstMs[4]; // a negative time marks an unused burst
    double burstLevel[4];
    double burstTau;
    double tailLevel, tailTau; // the diffuse part that swells out of the last burst
    double bpHz, bpQ, hpHz;
    double roomLevel, roomSeconds;
    double width;
    double fadeOut;
};

// Several hands, never quite together: short bursts about 10 ms apart, then the tail.
const ClapRecipe kClaps[] = {
    // Dry and short.
    { 0.32, { 0.0, 9.0, 18.0, -1.0 }, { 0.85, 0.95, 1.0, 0.0 }, 0.0032, 0.5, 0.05, 1300.0, 1.3, 500.0, 0.0, 0.5, 0.35, 0.07 },
    // Classic machine clap with a longer tail.
    { 0.6, { 0.0, 11.0, 21.0, 32.0 }, { 0.9, 1.0, 0.85, 1.0 }, 0.0035, 0.55, 0.11, 1050.0, 1.5, 400.0, 0.05, 0.4, 0.4, 0.12 },
    // Big, in a reverberant room.
    { 1.6, { 0.0, 10.0, 21.0, 31.0 }, { 0.9, 1.0, 0.9, 1.0 }, 0.004, 0.5, 0.12, 1150.0, 1.1, 350.0, 0.45, 1.5, 0.45, 0.4 },
    // Bright and snappy, bursts closer together.
    { 0.45, { 0.0, 7.0, 15.0, 22.0 }, { 0.9, 0.8, 0.95, 1.0 }, 0.0025, 0.45, 0.075, 1800.0, 0.9, 700.0, 0.08, 0.3, 0.5, 0.1 },
};
} // namespace

Voice renderClap (int variant)
{
    const ClapRecipe& c = kClaps[variant >= 0 && variant < 4 ? variant : 0];
    const std::size_t n = samplesFor (c.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeOutSeconds = c.fadeOut;
    voice.fadeInSamples = 0; // every burst rises from silence

    double lastBurst = 0.0;
    for (int b = 0; b < 4; ++b)
        if (c.burstMs[b] >= 0.0)
            lastBurst = 0.001 * c.burstMs[b];

    StereoNoise noise (seedOf (0x434C4150, variant), c.width);
    Biquad hpL = Biquad::highPass (c.hpHz, 0.7), hpR = Biquad::highPass (c.hpHz, 0.7);
    Biquad bpL = Biquad::bandPass (c.bpHz, c.bpQ), bpR = Biquad::bandPass (c.bpHz, c.bpQ);
    Biquad lpL = Biquad::lowPass (9000.0, 0.707), lpR = Biquad::lowPass (9000.0, 0.707);

    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double env = 0.0;
        for (int b = 0; b < 4; ++b)
        {
            const double start = 0.001 * c.burstMs[b];
            if (c.burstMs[b] < 0.0 || t < start)
                continue;
            env += c.burstLevel[b] * rise (t - start, 0.0003) * decay (t - start, c.burstTau);
        }
        if (t >= lastBurst)
            env += c.tailLevel * rise (t - lastBurst, 0.006) * decay (t - lastBurst, c.tailTau);

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double hl = hpL.process (nl), hr = hpR.process (nr);
        // Mostly the band, with a little of the wide noise on top for the slap.
        voice.audio.left[i] = env * lpL.process (bpL.process (hl) + 0.15 * hl);
        voice.audio.right[i] = env * lpR.process (bpR.process (hr) + 0.15 * hr);
    }
    addRoom (voice.audio, c.roomLevel, c.roomSeconds, 4500.0);
    return voice;
}
} // namespace samplegen
