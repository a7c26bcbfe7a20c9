/*
 * Adds a small stereo reverb to rendered audio. Each channel runs the same mono input through four
 * parallel feedback combs, averages them, and passes the result through two allpass stages in
 * series; the two channels differ only in their delay lengths. A comb returns what it stored one
 * line length ago and feeds back a low-passed copy of that value, so the tail darkens on each
 * pass. addRoom builds a fresh Room on each call and feeds it one frame at a time, because the
 * delay lines and positions carry over from call to call.
 */
#include "room.h"

#include "dsp.h"
#include "voice.h"

namespace samplegen
{
namespace
{
// Mutually prime lengths (samples at 44.1 kHz) so the comb echoes never line up.
constexpr std::size_t kCombL[4] = { 1031, 1171, 1303, 1451 };
constexpr std::size_t kCombR[4] = { 1063, 1201, 1327, 1487 };
constexpr std::size_t kDiffuseL[2] = { 389, 241 };
constexpr std::size_t kDiffuseR[2] = { 401, 251 };
constexpr double kDiffusion = 0.6;
} // namespace

double Room::Comb::process (double x)
{
    const double delayed = line[pos];
    // One-pole low-pass of the delayed value with coefficient damp; its output, not the raw echo,
    // is what feeds back.
    state += damp * (delayed - state);
    line[pos] = x + feedback * state;
    if (++pos == line.size())
        pos = 0;
    return delayed;
}

double Room::Allpass::process (double x)
{
    const double delayed = line[pos];
    const double v = x + kDiffusion * delayed;
    line[pos] = v;
    if (++pos == line.size())
        pos = 0;
    // v = x + 0.6·d and output d − 0.6·v is the standard allpass form: it smears echoes in time
    // without changing the level of any frequency.
    return delayed - kDiffusion * v;
}

Room::Room (double decaySeconds, double dampHz)
{
    // With dampHz 6000 the argument is −2π·6000/44100 ≈ −0.855.
    const double damp = 1.0 - expDet (-kTwoPi * dampHz / kSampleRate);
    auto setUp = [&] (Comb& comb, std::size_t length)
    {
        comb.line.assign (length, 0.0);
        // Loop gain for a 60 dB fall over decaySeconds.
        comb.feedback = expDet (-3.0 * kLn10 * static_cast<double> (length) / (decaySeconds * kSampleRate));
        comb.damp = damp;
    };
    for (int i = 0; i < 4; ++i)
    {
        setUp (combsL[i], kCombL[i]);
        setUp (combsR[i], kCombR[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
        diffuseL[i].line.assign (kDiffuseL[i], 0.0);
        diffuseR[i].line.assign (kDiffuseR[i], 0.0);
    }
}

void Room::process (double in, double& left, double& right)
{
    double l = 0.0, r = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        l += combsL[i].process (in);
        r += combsR[i].process (in);
    }
    // Averaging keeps the wet sum near one comb's level.
    l *= 0.25;
    r *= 0.25;
    for (int i = 0; i < 2; ++i)
    {
        l = diffuseL[i].process (l);
        r = diffuseR[i].process (r);
    }
    left = l;
    right = r;
}

void addRoom (Stereo& audio, double level, double decaySeconds, double dampHz)
{
    // A level of zero or below leaves the audio untouched and builds no room.
    if (level <= 0.0)
        return;
    Room room (decaySeconds, dampHz);
    for (std::size_t i = 0; i < audio.frames(); ++i)
    {
        double l = 0.0, r = 0.0;
        room.process (0.5 * (audio.left[i] + audio.right[i]), l, r);
        audio.left[i] += level * l;
        audio.right[i] += level * r;
    }
}
} // namespace samplegen
