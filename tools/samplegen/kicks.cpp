#include "voice.h"

namespace samplegen
{
namespace
{
struct KickRecipe
{
    double seconds;
    double startHz, endHz, sweepTau; // body pitch glides exponentially from start to end
    double snapHz, snapTau;          // a faster glide on top: the punch of the onset
    double hold, bodyTau;            // full level for `hold`, then exponential decay
    double clickLevel, clickHz, clickTau;
    double shellLevel;               // wooden shell modes of an acoustic drum
    double driveAmount, toneHz;
    double roomLevel;
    double width;
    double fadeOut;
};

const KickRecipe kKicks[] = {
    // Long, round boom with a soft tick: the kick that doubles as a bass line.
    { 1.4, 125.0, 46.0, 0.05, 240.0, 0.006, 0.045, 0.42, 0.10, 3000.0, 0.0025, 0.0, 1.3, 5500.0, 0.0, 0.3, 0.3 },
    // Short, tight and forward: fast glide from high up and a bright beater click.
    { 0.5, 175.0, 58.0, 0.02, 650.0, 0.004, 0.015, 0.10, 0.45, 4500.0, 0.003, 0.0, 2.0, 10000.0, 0.0, 0.3, 0.08 },
    // Driven hard into the clipper, then darkened: fat and gritty.
    { 0.75, 210.0, 50.0, 0.035, 380.0, 0.006, 0.02, 0.13, 0.35, 3000.0, 0.004, 0.0, 5.0, 4200.0, 0.0, 0.0, 0.12 },
    // Small glide, felt beater, shell ring and a little room.
    { 0.6, 92.0, 62.0, 0.03, 140.0, 0.004, 0.0, 0.14, 0.5, 2800.0, 0.005, 0.35, 1.0, 7000.0, 0.12, 0.35, 0.12 },
};
} // namespace

Voice renderKick (int variant)
{
    const KickRecipe& k = kKicks[variant >= 0 && variant < 4 ? variant : 0];
    const std::size_t n = samplesFor (k.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeOutSeconds = k.fadeOut;
    voice.fadeInSamples = 4;

    StereoNoise noise (seedOf (0x4B49434B, variant), k.width);
    Biquad clickL = Biquad::bandPass (k.clickHz, 0.9), clickR = Biquad::bandPass (k.clickHz, 0.9);
    OnePoleLowPass thudL (600.0), thudR (600.0);
    Partial shellLow (k.endHz * 1.72, 0.07, k.shellLevel), shellHigh (k.endHz * 2.61, 0.045, 0.6 * k.shellLevel);
    Biquad toneL = Biquad::lowPass (k.toneHz, 0.707), toneR = Biquad::lowPass (k.toneHz, 0.707);

    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double hz = k.endHz + (k.startHz - k.endHz) * decay (t, k.sweepTau) + k.snapHz * decay (t, k.snapTau);
        const double level = t < k.hold ? 1.0 : decay (t - k.hold, k.bodyTau);
        // The body starts at phase 0, so it needs no fade-in of its own.
        const double body = sinTurns (phase) * level;
        phase += hz / kSampleRate;

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double clickEnv = k.clickLevel * decay (t, k.clickTau);
        const double thudEnv = k.shellLevel * 1.5 * decay (t, 0.02);
        const double shell = shellLow.next() + shellHigh.next();

        double l = body + shell + 3.0 * clickEnv * clickL.process (nl) + thudEnv * thudL.process (nl);
        double r = body + shell + 3.0 * clickEnv * clickR.process (nr) + thudEnv * thudR.process (nr);
        l = toneL.process (drive (l, k.driveAmount));
        r = toneR.process (drive (r, k.driveAmount));
        voice.audio.left[i] = l;
        voice.audio.right[i] = r;
    }
    addRoom (voice.audio, k.roomLevel, 0.45, 5000.0);
    return voice;
}
} // namespace samplegen
