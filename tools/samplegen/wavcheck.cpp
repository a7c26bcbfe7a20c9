// Checks that the WAVs in a folder are clean one-shots worth choosing. Each file: peak at or below -1 dBFS
// without offset or clicks, channels that do not cancel in mono, and a tail that dies away by itself before
// the closing fade. Each family of four (Kick_1 .. Kick_4 and so on): equally loud to the ear and audibly
// different in colour. And what the names promise: toms in pitch order above the kicks, cymbals with the
// sizzle of a cymbal, a first kick that still carries on small speakers. Prints the figures of every file
// and of every check. Usage: samplegen_wavcheck <folder>
#include "wavcheck/measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace wavcheck;

// The generator ends every sample with a fade of this length; the tail must be quiet where it begins.
constexpr double kFadeSeconds = 0.02;
constexpr double kTailWindowSeconds = 0.01;
constexpr double kTailRmsLimitDb = -60.0;
constexpr double kTailMaxLimitDb = -50.0;

constexpr double kPeakLimit = 0.8912509; // -1 dBFS
constexpr double kLoudnessWindowSeconds = 0.05;
constexpr double kFamilyLoudnessSpreadDb = 3.0;
// Two variants of a family must differ by more than this in some third-octave band that matters
// (above kBandFloorDb of the total).
constexpr double kColourDifferenceDb = 6.0;
constexpr double kBandFloorDb = -30.0;

constexpr double kSmallSpeakerHz = 200.0;
constexpr double kFirstKickSmallSpeakerLossLimitDb = 10.0;
constexpr double kCymbalSizzleHz = 6000.0;
constexpr double kCymbalSizzleFraction = 0.2;
constexpr std::uintmax_t kEmbeddedBytesLimit = 8u * 1024u * 1024u;

struct Sample
{
    std::string name, family;
    Wav wav;
    double peakDb = 0.0, lufs = 0.0, rms50 = 0.0;
    TailLevels tail;
    std::vector<double> spectrum;
};

int failures = 0;

void fail (const std::string& what)
{
    std::printf ("  FAIL: %s\n", what.c_str());
    ++failures;
}

double db (double amplitude) { return 20.0 * std::log10 (std::max (amplitude, 1.0e-15)); }

// "Hat_Closed_3.wav" -> "Hat_Closed".
std::string familyOf (const std::string& name)
{
    const auto cut = name.rfind ('_');
    return cut == std::string::npos ? name : name.substr (0, cut);
}

const Sample* find (const std::vector<Sample>& samples, const std::string& name)
{
    for (const auto& s : samples)
        if (s.name == name)
            return &s;
    return nullptr;
}

/** The per-file checks; prints one line of figures. */
void checkFile (const Sample& s)
{
    const auto& wav = s.wav;
    const std::size_t frames = wav.frames();
    const double lsb = wav.bits == 16 ? 1.0 / 32768.0 : 1.0 / 8388608.0;
    double dc = 0.0, first = 0.0, last = 0.0;
    for (const auto& c : wav.data)
    {
        double sum = 0.0;
        for (double v : c)
            sum += v;
        dc = std::max (dc, std::fabs (sum / static_cast<double> (frames)));
        first = std::max (first, std::fabs (c.front()));
        last = std::max (last, std::fabs (c.back()));
    }
    double correlation = 1.0;
    if (wav.channels == 2)
    {
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (std::size_t i = 0; i < frames; ++i)
        {
            lr += wav.data[0][i] * wav.data[1][i];
            ll += wav.data[0][i] * wav.data[0][i];
            rr += wav.data[1][i] * wav.data[1][i];
        }
        correlation = lr / std::sqrt (ll * rr);
    }
    const double seconds = static_cast<double> (frames) / wav.sampleRate;

    std::string verdict;
    if (wav.sampleRate != 44100)
        verdict += " rate";
    if (peakOf (wav) > kPeakLimit || s.peakDb < -24.0)
        verdict += " peak";
    if (dc > 0.001)
        verdict += " offset";
    if (first > 0.1)
        verdict += " start-click";
    if (last > 2.0 * lsb)
        verdict += " end-click";
    if (correlation < 0.2)
        verdict += " mono-cancel";
    if (seconds < 0.02 || seconds > 12.0)
        verdict += " length";
    if (s.tail.rmsDb > kTailRmsLimitDb || s.tail.maxDb > kTailMaxLimitDb)
        verdict += " cut-off-tail";

    std::printf ("%-17s %2d %3d %4s %6.3fs %7.2f %8.2f %7.2f %7.1f %7.1f %9.2e %6.3f%s%s\n", s.name.c_str(), wav.channels,
                 wav.bits, wav.formatTag == 0xFFFE ? "ext" : "pcm", seconds, s.peakDb, s.lufs, s.rms50, s.tail.rmsDb,
                 s.tail.maxDb, dc, correlation, verdict.empty() ? "" : "  FAIL:", verdict.c_str());
    if (! verdict.empty())
        ++failures;
}

/** Loudness and colour within each family. */
void checkFamilies (const std::vector<Sample>& samples)
{
    std::map<std::string, std::vector<const Sample*>> families;
    for (const auto& s : samples)
        families[s.family].push_back (&s);

    std::printf ("\nfamily        loudness spread   smallest colour difference (pair)\n");
    for (const auto& [family, members] : families)
    {
        double quietest = 1.0e9, loudest = -1.0e9;
        for (const auto* s : members)
        {
            quietest = std::min (quietest, s->lufs);
            loudest = std::max (loudest, s->lufs);
        }
        double closest = 1.0e9;
        std::string closestPair;
        for (std::size_t a = 0; a < members.size(); ++a)
            for (std::size_t b = a + 1; b < members.size(); ++b)
            {
                const double d = largestBandDifference (members[a]->spectrum, members[b]->spectrum, kBandFloorDb);
                if (d < closest)
                {
                    closest = d;
                    closestPair = members[a]->name + " / " + members[b]->name;
                }
            }
        std::printf ("%-12s %8.2f dB %15.1f dB (%s)\n", family.c_str(), loudest - quietest, closest, closestPair.c_str());
        if (loudest - quietest > kFamilyLoudnessSpreadDb)
            fail (family + ": variants differ in loudness by more than 3 dB");
        if (members.size() > 1 && closest <= kColourDifferenceDb)
            fail (closestPair + ": same colour, no third-octave band differs by more than 6 dB");
    }
}

/** What the names promise. */
void checkCharacters (const std::vector<Sample>& samples)
{
    std::printf ("\n");
    double highestKickHz = 0.0;
    for (int k = 1; k <= 4; ++k)
        if (const auto* kick = find (samples, "Kick_" + std::to_string (k) + ".wav"))
        {
            const double hz = dominantHz (kick->wav, 25.0, 200.0, 0.03, 0.4);
            highestKickHz = std::max (highestKickHz, hz);
            std::printf ("%s fundamental %.0f Hz, small-speaker loss %.1f dB\n", kick->name.c_str(), hz,
                         smallSpeakerLossDb (kick->wav, kSmallSpeakerHz));
        }
    if (const auto* first = find (samples, "Kick_1.wav"))
        if (smallSpeakerLossDb (first->wav, kSmallSpeakerHz) > kFirstKickSmallSpeakerLossLimitDb)
            fail ("Kick_1 vanishes on small speakers (a 200 Hz high-pass takes more than 10 dB)");

    std::vector<double> tomHz;
    for (int t = 1; t <= 4; ++t)
        if (const auto* tom = find (samples, "Tom_" + std::to_string (t) + ".wav"))
        {
            tomHz.push_back (dominantHz (tom->wav, 40.0, 400.0, 0.05, 0.5));
            std::printf ("%s pitch %.0f Hz\n", tom->name.c_str(), tomHz.back());
        }
    if (tomHz.size() == 4)
    {
        const bool rising = std::is_sorted (tomHz.begin(), tomHz.end(), std::less<double>());
        const bool falling = std::is_sorted (tomHz.begin(), tomHz.end(), std::greater<double>());
        if (! rising && ! falling)
            fail ("the toms are not in pitch order");
        if (*std::min_element (tomHz.begin(), tomHz.end()) <= highestKickHz)
            fail ("the lowest tom is not above the kicks' fundamentals");
    }

    for (int c = 1; c <= 4; ++c)
        if (const auto* cymbal = find (samples, "Cymbal_" + std::to_string (c) + ".wav"))
        {
            const double sizzle = energyFractionAbove (cymbal->wav, kCymbalSizzleHz);
            std::printf ("%s energy above 6 kHz %.0f %%\n", cymbal->name.c_str(), 100.0 * sizzle);
            if (sizzle < kCymbalSizzleFraction)
                fail (cymbal->name + " has too little energy above 6 kHz for a cymbal");
        }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: samplegen_wavcheck <folder>\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    std::uintmax_t totalBytes = 0;
    for (const auto& e : std::filesystem::directory_iterator (argv[1]))
        if (e.path().extension() == ".wav")
        {
            files.push_back (e.path());
            totalBytes += e.file_size();
        }
    std::sort (files.begin(), files.end());
    if (files.empty())
    {
        std::fprintf (stderr, "no .wav files in %s\n", argv[1]);
        return 1;
    }

    std::printf ("%-17s %2s %3s %4s %7s %7s %8s %7s %7s %7s %9s %6s\n", "file", "ch", "bit", "tag", "length",
                 "peak", "LUFS50", "rms50", "tailRMS", "tailMax", "max |DC|", "L/R r");
    std::vector<Sample> samples;
    for (const auto& path : files)
    {
        Sample s;
        s.name = path.filename().string();
        s.family = familyOf (s.name);
        std::string problem;
        if (! readWav (path, s.wav, problem))
        {
            std::printf ("%-17s FAIL: %s\n", s.name.c_str(), problem.c_str());
            ++failures;
            continue;
        }
        s.peakDb = db (peakOf (s.wav));
        s.lufs = loudestWindowLufs (s.wav, kLoudnessWindowSeconds);
        s.rms50 = loudestWindowRmsDb (s.wav, kLoudnessWindowSeconds);
        s.tail = levelBeforeFade (s.wav, kFadeSeconds, kTailWindowSeconds);
        s.spectrum = thirdOctaveSpectrum (s.wav);
        checkFile (s);
        samples.push_back (std::move (s));
    }

    checkFamilies (samples);
    checkCharacters (samples);

    std::printf ("\nembedded samples: %.2f MB\n", static_cast<double> (totalBytes) / 1048576.0);
    if (totalBytes > kEmbeddedBytesLimit)
        fail ("the samples take more than 8 MB");

    std::printf ("%zu files, %d failed checks\n", samples.size(), failures);
    return failures == 0 ? 0 : 1;
}
