#include "voice.h"

namespace samplegen
{
namespace
{
// Upper modes of a struck circular membrane, relative to the fundamental: their frequency, their share of a
// strike a little off centre and how fast each dies against the fundamental (the higher, the sooner).
constexpr int kOvertones = 12;
constexpr double kOvertoneRatio[kOvertones] = { 1.59, 2.14, 2.30, 2.65, 2.92, 3.16, 3.60, 4.06, 4.60, 5.13, 5.65, 6.15 };
constexpr double kOvertoneLevel[kOvertones] = { 0.5, 0.35, 0.25, 0.2, 0.18, 0.15, 0.12, 0.1, 0.09, 0.08, 0.07, 0.06 };
constexpr double kOvertoneTau[kOvertones] = { 0.6, 0.45, 0.4, 0.36, 0.33, 0.3, 0.26, 0.23, 0.2, 0.18, 0.16, 0.14 };

struct TomRecipe
{
    double seconds; // render length: long enough for the tail to die away
    double fundamentalHz, bend, bendTau; // struck harder than a snare: a clear downward glide
    double bodyTau;                      // decay of the fundamental
    double overtones;                    // level of the upper modes
    double stickLevel, stickHz;          // the wooden tip meeting the head: a short, bright click
    double skinLevel, skinHz, skinTau;   // the head's own noise, its dense upper modes, gone in tens of ms
    double driveAmount;
    double roomLevel;
    double width;
};

// High to low, as on a drum machine; the floor tom still sits above every kick's fundamental.
const TomRecipe kToms[] = {
    // High rack tom.
    { 1.8, 196.0, 0.27, 0.05, 0.16, 1.0, 0.7, 3600.0, 0.6, 1300.0, 0.035, 1.2, 0.1, 0.35 },
    // Mid tom.
    { 2.0, 147.0, 0.32, 0.06, 0.2, 1.05, 0.7, 3300.0, 0.65, 1000.0, 0.045, 1.2, 0.1, 0.35 },
    // Low rack tom.
    { 2.4, 110.0, 0.38, 0.07, 0.24, 1.15, 0.7, 3000.0, 0.7, 800.0, 0.05, 1.2, 0.1, 0.35 },
    // Floor tom: deep, long and boomy.
    { 2.8, 82.0, 0.42, 0.09, 0.3, 1.3, 0.7, 2700.0, 0.8, 650.0, 0.06, 1.3, 0.12, 0.35 },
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
    Biquad stickL = Biquad::highPass (d.stickHz, 0.7), stickR = Biquad::highPass (d.stickHz, 0.7);
    // Two band-passes in a row: the skin thuds in its own band rather than hissing over the whole top.
    Biquad skinL1 = Biquad::bandPass (d.skinHz, 0.7), skinL2 = Biquad::bandPass (d.skinHz, 0.7);
    Biquad skinR1 = Biquad::bandPass (d.skinHz, 0.7), skinR2 = Biquad::bandPass (d.skinHz, 0.7);

    double phase = 0.0, phases[kOvertones] = {};
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double hz = d.fundamentalHz * (1.0 + d.bend * decay (t, d.bendTau));
        double body = decay (t, d.bodyTau) * sinTurns (phase);
        phase += hz / kSampleRate;
        for (int m = 0; m < kOvertones; ++m)
        {
            body += d.overtones * kOvertoneLevel[m] * decay (t, d.bodyTau * kOvertoneTau[m]) * sinTurns (phases[m]);
            phases[m] += hz * kOvertoneRatio[m] / kSampleRate;
        }

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double stickEnv = 3.0 * d.stickLevel * decay (t, 0.0015);
        const double skinEnv = 6.0 * d.skinLevel * decay (t, d.skinTau);
        const double l = body + stickEnv * stickL.process (nl) + skinEnv * skinL2.process (skinL1.process (nl));
        const double r = body + stickEnv * stickR.process (nr) + skinEnv * skinR2.process (skinR1.process (nr));
        // Half level into a gentle clipper: some warmth, without flattening the body into a square.
        voice.audio.left[i] = drive (0.5 * l, d.driveAmount);
        voice.audio.right[i] = drive (0.5 * r, d.driveAmount);
    }
    addRoom (voice.audio, d.roomLevel, 0.6, 5000.0);
    return voice;
}
} // namespace samplegen
