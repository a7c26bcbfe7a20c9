#include "voice.h"

namespace samplegen
{
namespace
{
// Stick on the rim: a few short, high wooden/metallic modes driven into a clipper, plus a crack.
Voice renderRimShot()
{
    const std::size_t n = samplesFor (0.7);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 4;

    Partial modes[4] = { Partial (520.0, 0.02, 0.3), Partial (1690.0, 0.014, 1.0), Partial (2870.0, 0.008, 0.4),
                         Partial (4350.0, 0.005, 0.25) };
    StereoNoise noise (0x52494D00ull, 0.35);
    Biquad crackL = Biquad::bandPass (3500.0, 1.0), crackR = Biquad::bandPass (3500.0, 1.0);
    Biquad hpL = Biquad::highPass (300.0, 0.7), hpR = Biquad::highPass (300.0, 0.7);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double ring = 0.0;
        for (auto& m : modes)
            ring += m.next();
        ring = drive (ring, 3.0);
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double crackEnv = 2.0 * decay (t, 0.002);
        voice.audio.left[i] = hpL.process (ring + crackEnv * crackL.process (nl));
        voice.audio.right[i] = hpR.process (ring + crackEnv * crackR.process (nr));
    }
    addRoom (voice.audio, 0.1, 0.35, 6000.0);
    return voice;
}

// Two detuned square partials through a band-pass; a fast first decay and a ringing tail.
Voice renderCowbell()
{
    const std::size_t n = samplesFor (1.5);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 0;

    BlepSquare low (562.0, 0.0), high (838.0, 0.0);
    Biquad bpL = Biquad::bandPass (1000.0, 1.6), bpR = Biquad::bandPass (1000.0, 1.6);
    Biquad bodyL = Biquad::bandPass (2400.0, 2.0), bodyR = Biquad::bandPass (2400.0, 2.0);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double a = low.next(), b = high.next();
        // The two partials lean to opposite sides: a little width, the same sum in mono.
        const double xl = 0.55 * a + 0.45 * b;
        const double xr = 0.45 * a + 0.55 * b;
        const double env = rise (t, 0.0005) * (0.6 * decay (t, 0.012) + 0.4 * decay (t, 0.15));
        voice.audio.left[i] = env * (bpL.process (xl) + 0.3 * bodyL.process (xl));
        voice.audio.right[i] = env * (bpR.process (xr) + 0.3 * bodyR.process (xr));
    }
    addRoom (voice.audio, 0.06, 0.3, 6000.0);
    return voice;
}

// Beads in a shell: high band of noise, swelling in over a few milliseconds, with grain.
Voice renderShaker()
{
    const std::size_t n = samplesFor (0.5);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 0;

    StereoNoise noise (0x5348414Bull, 0.55);
    Random grains (0x4752414Eull);
    Biquad hpL = Biquad::highPass (4000.0, 0.7), hpR = Biquad::highPass (4000.0, 0.7);
    Biquad bpL = Biquad::bandPass (7500.0, 0.8), bpR = Biquad::bandPass (7500.0, 0.8);
    OnePoleLowPass grainSmooth (900.0);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        // Sparse random impulses, smoothed: the individual beads hitting the wall.
        const double bead = grains.unit() < 0.02 ? 1.0 : 0.0;
        const double texture = 0.55 + 8.0 * grainSmooth.process (bead);
        const double env = rise (t, 0.012) * decay (t, 0.04) * texture;
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double hl = hpL.process (nl), hr = hpR.process (nr);
        voice.audio.left[i] = env * (0.5 * hl + bpL.process (hl));
        voice.audio.right[i] = env * (0.5 * hr + bpR.process (hr));
    }
    return voice;
}

// A hollow wooden block: two strong modes, a faint third, and the knock of the stick.
Voice renderWoodBlock()
{
    const std::size_t n = samplesFor (0.9);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 4;

    Partial modes[3] = { Partial (760.0, 0.045, 1.0), Partial (2010.0, 0.018, 0.45), Partial (3650.0, 0.008, 0.15) };
    StereoNoise noise (0x574F4F44ull, 0.3);
    Biquad knockL = Biquad::bandPass (4000.0, 1.0), knockR = Biquad::bandPass (4000.0, 1.0);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double ring = 0.0;
        for (auto& m : modes)
            ring += m.next();
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double knockEnv = 1.5 * decay (t, 0.0012);
        voice.audio.left[i] = ring + knockEnv * knockL.process (nl);
        voice.audio.right[i] = ring + knockEnv * knockR.process (nr);
    }
    addRoom (voice.audio, 0.08, 0.4, 5000.0);
    return voice;
}
} // namespace

Voice renderPercussion (int variant)
{
    switch (variant)
    {
        case 1: return renderCowbell();
        case 2: return renderShaker();
        case 3: return renderWoodBlock();
        default: return renderRimShot();
    }
}
} // namespace samplegen
