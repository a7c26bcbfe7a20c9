#include "voice.h"

namespace samplegen
{
namespace
{
constexpr int kMaxBursts = 6;

struct ClapRecipe
{
    double seconds;              // render length: long enough for the tail to die away
    double burstMs[kMaxBursts];  // a negative time marks an unused burst
    double burstLevel[kMaxBursts];
    double burstTau;
    double tailLevel, tailTau;   // the diffuse part that swells out of the last burst
    double bpHz, bpQ, hpHz;
    double upperHz, upperLevel;  // a second, higher band: the slap of the palms
    double lpHz;
    double roomLevel, roomSeconds;
    double width;
};

// Several hands, never quite together: short bursts about 10 ms apart, then the tail.
const ClapRecipe kClaps[] = {
    // Dry and short.
    { 0.6, { 0.0, 9.0, 18.0, -1.0, -1.0, -1.0 }, { 0.85, 0.95, 1.0, 0.0, 0.0, 0.0 }, 0.0032, 0.5, 0.05,
      1300.0, 1.3, 500.0, 3000.0, 0.0, 9000.0, 0.0, 0.5, 0.35 },
    // Classic machine clap with a longer tail.
    { 1.2, { 0.0, 11.0, 21.0, 32.0, -1.0, -1.0 }, { 0.9, 1.0, 0.85, 1.0, 0.0, 0.0 }, 0.0035, 0.55, 0.11,
      1050.0, 1.5, 400.0, 3000.0, 0.0, 9000.0, 0.05, 0.4, 0.4 },
    // A crowd of hands in a big room: more, looser bursts, a darker body, the slap of the palms on top.
    { 3.0, { 0.0, 7.0, 17.0, 24.0, 36.0, 47.0 }, { 0.7, 0.9, 0.8, 1.0, 0.85, 0.75 }, 0.005, 0.6, 0.16,
      780.0, 0.8, 250.0, 2600.0, 0.55, 6000.0, 0.4, 1.5, 0.6 },
    // Bright and snappy, bursts closer together.
    { 0.9, { 0.0, 7.0, 15.0, 22.0, -1.0, -1.0 }, { 0.9, 0.8, 0.95, 1.0, 0.0, 0.0 }, 0.0025, 0.45, 0.075,
      1800.0, 0.9, 700.0, 3000.0, 0.0, 9000.0, 0.08, 0.3, 0.5 },
};
} // namespace

Voice renderClap (int variant)
{
    const ClapRecipe& c = kClaps[variant >= 0 && variant < 4 ? variant : 0];
    const std::size_t n = samplesFor (c.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 0; // every burst rises from silence

    double lastBurst = 0.0;
    for (double ms : c.burstMs)
        if (ms >= 0.0)
            lastBurst = 0.001 * ms;

    StereoNoise noise (seedOf (0x434C4150, variant), c.width);
    Biquad hpL = Biquad::highPass (c.hpHz, 0.7), hpR = Biquad::highPass (c.hpHz, 0.7);
    Biquad bpL = Biquad::bandPass (c.bpHz, c.bpQ), bpR = Biquad::bandPass (c.bpHz, c.bpQ);
    Biquad upL = Biquad::bandPass (c.upperHz, 1.2), upR = Biquad::bandPass (c.upperHz, 1.2);
    Biquad lpL = Biquad::lowPass (c.lpHz, 0.707), lpR = Biquad::lowPass (c.lpHz, 0.707);

    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double env = 0.0;
        for (int b = 0; b < kMaxBursts; ++b)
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
        voice.audio.left[i] = env * lpL.process (bpL.process (hl) + c.upperLevel * upL.process (hl) + 0.15 * hl);
        voice.audio.right[i] = env * lpR.process (bpR.process (hr) + c.upperLevel * upR.process (hr) + 0.15 * hr);
    }
    addRoom (voice.audio, c.roomLevel, c.roomSeconds, 4500.0);
    return voice;
}
} // namespace samplegen
