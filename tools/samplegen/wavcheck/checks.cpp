#include "checks.h"

#include "measures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wavcheck
{
namespace
{
// The generator ends every sample with a fade of this length; the tail must be quiet where it begins.
constexpr double kFadeSeconds = 0.02;
constexpr double kTailWindowSeconds = 0.01;
constexpr double kTailRmsLimitDb = -60.0;
constexpr double kTailMaxLimitDb = -50.0;

constexpr double kPeakLimit = 0.8912509; // -1 dBFS
constexpr double kLoudnessWindowSeconds = 0.05;
constexpr double kFamilyLoudnessSpreadDb = 3.0;
// Two variants of a family must differ by more than this in some third-octave band that matters (above
// kBandFloorDb of the total): clearly audible, where variants that differ only in length stay within 4 dB.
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

/** Where the figures go (nowhere when null) and the faults found so far. */
struct Findings
{
    std::FILE* out = nullptr;
    std::vector<std::string> faults;

    template <typename... Args>
    void print (const char* format, Args... args) const
    {
        if (out != nullptr)
            std::fprintf (out, format, args...);
    }

    void fail (const std::string& what)
    {
        print ("  FAIL: %s\n", what.c_str());
        faults.push_back (what);
    }
};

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
void checkFile (const Sample& s, Findings& findings)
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

    findings.print ("%-17s %2d %3d %4s %6.3fs %7.2f %8.2f %7.2f %7.1f %7.1f %9.2e %6.3f\n", s.name.c_str(),
                    wav.channels, wav.bits, wav.formatTag == 0xFFFE ? "ext" : "pcm", seconds, s.peakDb, s.lufs,
                    s.rms50, s.tail.rmsDb, s.tail.maxDb, dc, correlation);
    if (! verdict.empty())
        findings.fail (s.name + ":" + verdict);
}

/** Loudness and colour within each family. */
void checkFamilies (const std::vector<Sample>& samples, Findings& findings)
{
    std::map<std::string, std::vector<const Sample*>> families;
    for (const auto& s : samples)
        families[s.family].push_back (&s);

    findings.print ("\nfamily        loudness spread   smallest colour difference (pair)\n");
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
        findings.print ("%-12s %8.2f dB %15.1f dB (%s)\n", family.c_str(), loudest - quietest, closest,
                        closestPair.c_str());
        if (loudest - quietest > kFamilyLoudnessSpreadDb)
            findings.fail (family + ": variants differ in loudness by more than 3 dB");
        if (members.size() > 1 && closest <= kColourDifferenceDb)
            findings.fail (closestPair + ": same colour, no third-octave band differs by more than 6 dB");
    }
}

/** What the names promise. */
void checkCharacters (const std::vector<Sample>& samples, Findings& findings)
{
    findings.print ("\n");
    double highestKickHz = 0.0;
    for (int k = 1; k <= 4; ++k)
        if (const auto* kick = find (samples, "Kick_" + std::to_string (k) + ".wav"))
        {
            const double hz = dominantHz (kick->wav, 25.0, 200.0, 0.03, 0.4);
            highestKickHz = std::max (highestKickHz, hz);
            findings.print ("%s fundamental %.0f Hz, small-speaker loss %.1f dB\n", kick->name.c_str(), hz,
                            smallSpeakerLossDb (kick->wav, kSmallSpeakerHz));
        }
    if (const auto* first = find (samples, "Kick_1.wav"))
        if (smallSpeakerLossDb (first->wav, kSmallSpeakerHz) > kFirstKickSmallSpeakerLossLimitDb)
            findings.fail ("Kick_1 vanishes on small speakers (a 200 Hz high-pass takes more than 10 dB)");

    std::vector<double> tomHz;
    for (int t = 1; t <= 4; ++t)
        if (const auto* tom = find (samples, "Tom_" + std::to_string (t) + ".wav"))
        {
            tomHz.push_back (dominantHz (tom->wav, 40.0, 400.0, 0.05, 0.5));
            findings.print ("%s pitch %.0f Hz\n", tom->name.c_str(), tomHz.back());
        }
    if (tomHz.size() == 4)
    {
        const bool rising = std::is_sorted (tomHz.begin(), tomHz.end(), std::less<double>());
        const bool falling = std::is_sorted (tomHz.begin(), tomHz.end(), std::greater<double>());
        if (! rising && ! falling)
            findings.fail ("the toms are not in pitch order");
        if (*std::min_element (tomHz.begin(), tomHz.end()) <= highestKickHz)
            findings.fail ("the lowest tom is not above the kicks' fundamentals");
    }

    for (int c = 1; c <= 4; ++c)
        if (const auto* cymbal = find (samples, "Cymbal_" + std::to_string (c) + ".wav"))
        {
            const double sizzle = energyFractionAbove (cymbal->wav, kCymbalSizzleHz);
            findings.print ("%s energy above 6 kHz %.0f %%\n", cymbal->name.c_str(), 100.0 * sizzle);
            if (sizzle < kCymbalSizzleFraction)
                findings.fail (cymbal->name + " has too little energy above 6 kHz for a cymbal");
        }
}
} // namespace

std::vector<std::string> checkSamples (const std::filesystem::path& folder, std::FILE* figures)
{
    Findings findings;
    findings.out = figures;

    std::vector<std::filesystem::path> files;
    std::uintmax_t totalBytes = 0;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator (folder, error))
        if (e.path().extension() == ".wav")
        {
            files.push_back (e.path());
            totalBytes += e.file_size();
        }
    std::sort (files.begin(), files.end());
    if (files.empty())
    {
        findings.fail ("no .wav files in " + folder.string());
        return findings.faults;
    }

    findings.print ("%-17s %2s %3s %4s %7s %7s %8s %7s %7s %7s %9s %6s\n", "file", "ch", "bit", "tag", "length",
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
            findings.fail (s.name + ": " + problem);
            continue;
        }
        s.peakDb = db (peakOf (s.wav));
        s.lufs = loudestWindowLufs (s.wav, kLoudnessWindowSeconds);
        s.rms50 = loudestWindowRmsDb (s.wav, kLoudnessWindowSeconds);
        s.tail = levelBeforeFade (s.wav, kFadeSeconds, kTailWindowSeconds);
        s.spectrum = thirdOctaveSpectrum (s.wav);
        checkFile (s, findings);
        samples.push_back (std::move (s));
    }

    checkFamilies (samples, findings);
    checkCharacters (samples, findings);

    findings.print ("\nembedded samples: %.2f MB\n", static_cast<double> (totalBytes) / 1048576.0);
    if (totalBytes > kEmbeddedBytesLimit)
        findings.fail ("the samples take more than 8 MB");
    return findings.faults;
}
} // namespace wavcheck
