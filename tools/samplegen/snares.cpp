#include "voice.h"

namespace samplegen
{
namespace
{
struct Mode
{
    double ratio, level, tau;
};

struct SnareRecipe
{
    double seconds; // render length: long enough for the tail to die away
    double fundamentalHz, bend, bendTau; // head tension: pitch starts `bend` higher and settles
    Mode modes[5];
    double bodyLevel;
    double wireLevel, wireHpHz, wireBpHz, wireBpQ, wireTau, rattleLevel, rattleTau;
    double crackLevel, crackHz;
    double toneHz;
    double roomLevel, roomSeconds;
    double width;
};

// Mode ratios follow a struck circular membrane (1, 1.59, 2.14, 2.30, 2.65, 2.92, 3.16).
const SnareRecipe kSnares[] = {
    // Balanced studio snare: full body, crisp wires, a touch of room.
    { 1.2, 190.0, 0.07, 0.03,
      { { 1.0, 1.0, 0.085 }, { 1.59, 0.5, 0.06 }, { 2.14, 0.35, 0.045 }, { 2.65, 0.22, 0.035 }, { 3.16, 0.12, 0.03 } },
      0.9, 0.9, 1800.0, 5200.0, 0.8, 0.095, 0.25, 0.22, 0.35, 3000.0, 12000.0, 0.12, 0.5, 0.35 },
    // Tight electronic snare: two tones and a short burst of bright noise.
    { 0.8, 240.0, 0.04, 0.02,
      { { 1.0, 1.0, 0.05 }, { 1.62, 0.55, 0.035 }, { 0.0, 0.0, 1.0 }, { 0.0, 0.0, 1.0 }, { 0.0, 0.0, 1.0 } },
      1.0, 0.7, 2500.0, 7500.0, 0.7, 0.055, 0.0, 0.1, 0.15, 4000.0, 14000.0, 0.0, 0.5, 0.0 },
    // Low, fat and loose: deep body, long dark wires, bigger room.
    { 1.8, 152.0, 0.12, 0.045,
      { { 1.0, 1.0, 0.13 }, { 1.59, 0.55, 0.09 }, { 2.14, 0.4, 0.07 }, { 2.30, 0.3, 0.06 }, { 0.0, 0.0, 1.0 } },
      1.0, 0.95, 1000.0, 3800.0, 0.7, 0.16, 0.3, 0.3, 0.25, 2200.0, 8000.0, 0.16, 0.8, 0.4 },
    // High piccolo: little body, hard rim crack and sizzling wires.
    { 1.0, 335.0, 0.05, 0.015,
      { { 1.0, 1.0, 0.06 }, { 1.59, 0.6, 0.045 }, { 2.14, 0.45, 0.035 }, { 2.92, 0.3, 0.025 }, { 0.0, 0.0, 1.0 } },
      0.7, 0.95, 3500.0, 8500.0, 1.0, 0.085, 0.2, 0.18, 0.6, 2600.0, 15000.0, 0.0, 0.5, 0.0 },
};
} // namespace

Voice renderSnare (int variant)
{
    const SnareRecipe& s = kSnares[variant >= 0 && variant < 4 ? variant : 0];
    const std::size_t n = samplesFor (s.seconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 4;

    StereoNoise noise (seedOf (0x534E4152, variant), s.width);
    Biquad hpL = Biquad::highPass (s.wireHpHz, 0.7), hpR = Biquad::highPass (s.wireHpHz, 0.7);
    Biquad bpL = Biquad::bandPass (s.wireBpHz, s.wireBpQ), bpR = Biquad::bandPass (s.wireBpHz, s.wireBpQ);
    Biquad crackL = Biquad::bandPass (s.crackHz, 1.2), crackR = Biquad::bandPass (s.crackHz, 1.2);
    Biquad toneL = Biquad::lowPass (s.toneHz, 0.707), toneR = Biquad::lowPass (s.toneHz, 0.707);

    double phases[5] = {};
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double bend = 1.0 + s.bend * decay (t, s.bendTau);
        double body = 0.0;
        for (int m = 0; m < 5; ++m)
        {
            const Mode& mode = s.modes[m];
            if (mode.level <= 0.0)
                continue;
            body += mode.level * decay (t, mode.tau) * sinTurns (phases[m]);
            phases[m] += s.fundamentalHz * mode.ratio * bend / kSampleRate;
        }
        body *= s.bodyLevel;

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double wireEnv = s.wireLevel * rise (t, 0.0007) * (decay (t, s.wireTau) + s.rattleLevel * decay (t, s.rattleTau));
        const double crackEnv = 3.0 * s.crackLevel * decay (t, 0.0025);
        const double hl = hpL.process (nl), hr = hpR.process (nr);
        const double l = body + wireEnv * (0.5 * hl + 1.2 * bpL.process (hl)) + crackEnv * crackL.process (nl);
        const double r = body + wireEnv * (0.5 * hr + 1.2 * bpR.process (hr)) + crackEnv * crackR.process (nr);
        voice.audio.left[i] = toneL.process (l);
        voice.audio.right[i] = toneR.process (r);
    }
    addRoom (voice.audio, s.roomLevel, s.roomSeconds, 6000.0);
    return voice;
}
} // namespace samplegen
