#include "voice.h"

namespace samplegen
{
namespace
{
struct TomRecipe
{
    double seconds; // render length: long enough for the tail to die away
    double fundamentalHz, bend, bendTau; // struck harder than a snare: a clear downward glide
    double ratio[3], level[3], tau[3];
    double stickLevel, stickHz;
    double skinLevel;
    double driveAmount;
    double roomLevel;
    double width;
};

// High to low, as on a drum machine; the floor tom still sits above every kick's fundamental.
const TomRecipe kToms[] = {
    // High rack tom.
    { 1.8, 196.0, 0.27, 0.05, { 1.0, 1.59, 2.14 }, { 1.0, 0.32, 0.16 }, { 0.16, 0.08, 0.06 }, 0.3, 3200.0, 0.18, 1.4, 0.1, 0.35 },
    // Mid tom.
    { 2.0, 147.0, 0.32, 0.06, { 1.0, 1.59, 2.14 }, { 1.0, 0.3, 0.15 }, { 0.2, 0.1, 0.07 }, 0.28, 2800.0, 0.2, 1.4, 0.1, 0.35 },
    // Low rack tom.
    { 2.4, 110.0, 0.38, 0.07, { 1.0, 1.59, 2.14 }, { 1.0, 0.3, 0.15 }, { 0.24, 0.12, 0.08 }, 0.25, 2500.0, 0.2, 1.4, 0.1, 0.35 },
    // Floor tom: deep, long and boomy.
    { 2.8, 82.0, 0.42, 0.09, { 1.0, 1.59, 2.30 }, { 1.0, 0.35, 0.18 }, { 0.3, 0.16, 0.1 }, 0.22, 2200.0, 0.25, 1.6, 0.12, 0.35 },
};
} // namespace

Voice renderTom (int variant)
{
    const TomRecipe& d = kToms[variant >= 0 && variant < 4 ? variant : 0];
    const std::size_t n = samplesFor (d.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 4;

    StereoNoise noise (seedOf (0x544F4D53, variant), d.width);
    Biquad stickL = Biquad::bandPass (d.stickHz, 1.0), stickR = Biquad::bandPass (d.stickHz, 1.0);
    OnePoleLowPass skinL1 (700.0), skinL2 (700.0), skinR1 (700.0), skinR2 (700.0);

    double phases[3] = {};
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double bend = 1.0 + d.bend * decay (t, d.bendTau);
        double body = 0.0;
        for (int m = 0; m < 3; ++m)
        {
            body += d.level[m] * decay (t, d.tau[m]) * sinTurns (phases[m]);
            phases[m] += d.fundamentalHz * d.ratio[m] * bend / kSampleRate;
        }

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double stickEnv = 3.0 * d.stickLevel * decay (t, 0.004);
        const double skinEnv = 4.0 * d.skinLevel * decay (t, 0.03);
        const double l = body + stickEnv * stickL.process (nl) + skinEnv * skinL2.process (skinL1.process (nl));
        const double r = body + stickEnv * stickR.process (nr) + skinEnv * skinR2.process (skinR1.process (nr));
        voice.audio.left[i] = drive (l, d.driveAmount);
        voice.audio.right[i] = drive (r, d.driveAmount);
    }
    addRoom (voice.audio, d.roomLevel, 0.6, 5000.0);
    return voice;
}
} // namespace samplegen
