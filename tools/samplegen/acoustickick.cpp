#include "voice.h"

#include <vector>

namespace samplegen
{
namespace
{
constexpr double kSeconds = 1.6; // render length: long enough for the tail to die away

// The batter head: tightened by the strike, it settles onto its note within a few tens of milliseconds.
constexpr double kStartHz = 88.0, kEndHz = 60.0, kGlideTau = 0.025;
constexpr double kBodyTau = 0.12;

// Upper head modes (circular membrane), short-lived: the thump just above the note.
constexpr int kHeadModes = 3;
constexpr double kHeadRatio[kHeadModes] = { 1.59, 2.14, 2.30 };
constexpr double kHeadLevel[kHeadModes] = { 0.35, 0.22, 0.15 };
constexpr double kHeadTau[kHeadModes] = { 0.06, 0.045, 0.04 };

// The wooden shell, rung by the hit: the boxy midrange that tells an acoustic drum from a synthesised one
// and that a laptop speaker still plays.
constexpr int kShellModes = 5;
constexpr double kShellHz[kShellModes] = { 310.0, 445.0, 620.0, 830.0, 1110.0 };
constexpr double kShellLevel[kShellModes] = { 0.52, 0.46, 0.35, 0.23, 0.17 };
constexpr double kShellTau[kShellModes] = { 0.045, 0.04, 0.035, 0.03, 0.025 };

// The felt beater: a dull knock where it lands and a short bright click as the head gives.
constexpr double kKnockLevel = 0.7, kKnockHz = 1400.0, kKnockTau = 0.006;
constexpr double kClickLevel = 0.7, kClickHz = 3500.0, kClickTau = 0.0025;

constexpr double kRoomLevel = 0.15, kRoomSeconds = 0.5;
constexpr double kWidth = 0.3;
} // namespace

Voice renderAcousticKick()
{
    const std::size_t n = samplesFor (kSeconds);
    Voice voice;
    voice.audio = Stereo (n);
    voice.fadeInSamples = 4;

    StereoNoise noise (seedOf (0x4B49434B, 3), kWidth);
    Biquad knockL = Biquad::bandPass (kKnockHz, 0.8), knockR = Biquad::bandPass (kKnockHz, 0.8);
    Biquad clickL = Biquad::bandPass (kClickHz, 0.9), clickR = Biquad::bandPass (kClickHz, 0.9);
    std::vector<Partial> shell;
    for (int m = 0; m < kShellModes; ++m)
        shell.emplace_back (kShellHz[m], kShellTau[m], kShellLevel[m]);

    double phase = 0.0, headPhases[kHeadModes] = {};
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double hz = kEndHz + (kStartHz - kEndHz) * decay (t, kGlideTau);
        // Head and shell all start from rest (sine phase 0): no click of their own.
        double drum = decay (t, kBodyTau) * sinTurns (phase);
        phase += hz / kSampleRate;
        for (int m = 0; m < kHeadModes; ++m)
        {
            drum += kHeadLevel[m] * decay (t, kHeadTau[m]) * sinTurns (headPhases[m]);
            headPhases[m] += hz * kHeadRatio[m] / kSampleRate;
        }
        for (auto& mode : shell)
            drum += mode.next();

        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double knockEnv = 3.0 * kKnockLevel * decay (t, kKnockTau);
        const double clickEnv = 3.0 * kClickLevel * decay (t, kClickTau);
        // One soft clipper over it all, as a hot preamp would: it rounds the beater's spikes off.
        const double l = drum + knockEnv * knockL.process (nl) + clickEnv * clickL.process (nl);
        const double r = drum + knockEnv * knockR.process (nr) + clickEnv * clickR.process (nr);
        voice.audio.left[i] = drive (0.6 * l, 2.0);
        voice.audio.right[i] = drive (0.6 * r, 2.0);
    }
    addRoom (voice.audio, kRoomLevel, kRoomSeconds, 5000.0);
    return voice;
}
} // namespace samplegen
