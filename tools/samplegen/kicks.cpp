#include "voice.h"

namespace samplegen
{
namespace
{
struct KickRecipe
{
    double seconds;                  // render length: long enough for the tail to die away
    double startHz, endHz, sweepTau; // body pitch glides exponentially from start to end
    double snapHz, snapTau;          // a faster glide on top: the punch of the onset
    double hold, bodyTau;            // full level for `hold`, then exponential decay
    double clickLevel, clickHz, clickTau;
    double knockLevel, knockHz;      // a short pitched tick of the beater, which small speakers still play
    double driveAmount, bias;        // soft clip; a bias makes it lopsided, adding even harmonics
    double overtone;                 // the body's fourth harmonic, for small speakers that lose the fundamental
    double toneHz;
    double width;
};

const KickRecipe kKicks[] = {
    // Long, round boom that doubles as a bass line, with a beater click and a saturated body whose
    // harmonics carry it on small speakers.
    { 2.2, 160.0, 56.0, 0.05, 260.0, 0.006, 0.05, 0.22, 0.5, 3500.0, 0.004, 0.7, 1500.0, 4.0, 0.2, 0.5, 7000.0, 0.3 },
    // Short, tight and forward: fast glide from high up and a bright beater click.
    { 1.2, 175.0, 58.0, 0.02, 650.0, 0.004, 0.015, 0.1, 0.45, 4500.0, 0.003, 0.0, 1000.0, 2.0, 0.0, 0.0, 10000.0, 0.3 },
    // Driven hard into the clipper, then darkened: fat and gritty.
    { 1.4, 210.0, 50.0, 0.035, 380.0, 0.006, 0.02, 0.12, 0.35, 3000.0, 0.004, 0.0, 1000.0, 5.0, 0.0, 0.0, 4200.0, 0.0 },
};
} // namespace

Voice renderKick (int variant)
{
    // The acoustic kick is a drum of its own, not a variation of the electronic ones.
    if (variant == 3)
        return renderAcousticKick();
    const KickRecipe& k = kKicks[variant >= 0 && variant < 3 ? variant : 0];
    const std::size_t n = samplesFor (k.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 4;

    StereoNoise noise (seedOf (0x4B49434B, variant), k.width);
    Biquad clickL = Biquad::bandPass (k.clickHz, 0.9), clickR = Biquad::bandPass (k.clickHz, 0.9);
    Partial knock (k.knockHz, 0.012, k.knockLevel);
    Biquad toneL = Biquad::lowPass (k.toneHz, 0.707), toneR = Biquad::lowPass (k.toneHz, 0.707);

    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double hz = k.endHz + (k.startHz - k.endHz) * decay (t, k.sweepTau) + k.snapHz * decay (t, k.snapTau);
        const double level = t < k.hold ? 1.0 : decay (t - k.hold, k.bodyTau);
        // The body starts at phase 0, so it needs no fade-in of its own. The bias rides on the body's level and
        // its own clipped value is taken off again, so the output still starts and ends at zero.
        const double body = sinTurns (phase) * level;
        phase += hz / kSampleRate;

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double clickEnv = k.clickLevel * decay (t, k.clickTau);
        const double offset = drive (k.bias * level, k.driveAmount);
        // The clicks stay out of the clipper, so they keep their edge over a saturated body.
        const double shapedL = drive (body + k.bias * level, k.driveAmount) - offset;
        const double shapedR = drive (body + k.bias * level, k.driveAmount) - offset;
        const double tick = knock.next() + k.overtone * level * sinTurns (4.0 * phase);

        const double l = shapedL + tick + 3.0 * clickEnv * clickL.process (nl);
        const double r = shapedR + tick + 3.0 * clickEnv * clickR.process (nr);
        voice.audio.left[i] = toneL.process (l);
        voice.audio.right[i] = toneR.process (r);
    }
    return voice;
}
} // namespace samplegen
