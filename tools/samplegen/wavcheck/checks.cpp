#include "checks.h"

#include "measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// Kicks and toms must carry on a laptop or phone: a 200 Hz high-pass takes no more than 10 dB, and the beater or
// stick and the shell or skin put at least 5 % of the energy into 300 Hz .. 3 kHz, where such speakers play.
constexpr double kSmallSpeakerHz = 200.0;
constexpr double kSmallSpeakerLossLimitDb = 10.0;
constexpr double kMidrangeLowHz = 300.0, kMidrangeHighHz = 3000.0;
constexpr double kDrumMidrangeFraction = 0.05;
// The toms sit with the kicks, so that a fill neither drowns the groove nor disappears in it.
constexpr double kTomsFromKicksLoudnessDb = 3.0;

constexpr double kCymbalSizzleHz = 6000.0;
constexpr double kCymbalSizzleFraction = 0.2;
// A cymbal's top falls off gently; a larger step between neighbouring third octaves up there is a cut-off.
constexpr double kCymbalTopFromHz = 5000.0;
constexpr double kCymbalTopStepLimitDb = 5.0;
// The ride keeps time: each stroke stands out of the wash of the last one (an eighth apart at 120 to 200 BPM:
// 150 to 250 ms), the wash is 20 dB down within a second, and the bell's partials ring clearly pitched.
constexpr double kRideFallFromSeconds = 0.15, kRideFallToSeconds = 0.25;
constexpr double kRideFallLimitDb = 8.0;
constexpr double kRideDecayLimitSeconds = 1.0;
constexpr double kBellLowHz = 400.0, kBellHighHz = 1500.0, kBellSeconds = 0.5;
constexpr double kBellProminenceLimitDb = 20.0;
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

/** A kick or tom that carries on small speakers: its midrange share and what a 200 Hz high-pass takes. Prints
    them after `figures`, the drum's other figures. */
void checkCarries (const Sample& drum, const std::string& figures, Findings& findings)
{
    const double midrange = energyFraction (drum.wav, kMidrangeLowHz, kMidrangeHighHz);
    const double loss = smallSpeakerLossDb (drum.wav, kSmallSpeakerHz);
    findings.print ("%s %s, 300 Hz - 3 kHz %.1f %%, small-speaker loss %.1f dB\n", drum.name.c_str(), figures.c_str(),
                    100.0 * midrange, loss);
    if (midrange < kDrumMidrangeFraction)
        findings.fail (drum.name + " has too little midrange for small speakers (under 5 % of its energy in 300 Hz - 3 kHz)");
    if (loss > kSmallSpeakerLossLimitDb)
        findings.fail (drum.name + " vanishes on small speakers (a 200 Hz high-pass takes more than 10 dB)");
}

/** The kicks carry on small speakers; returns the highest of their fundamentals. */
double checkKicks (const std::vector<const Sample*>& kicks, Findings& findings)
{
    double highestHz = 0.0;
    for (const auto* kick : kicks)
    {
        const double hz = dominantHz (kick->wav, 25.0, 200.0, 0.03, 0.4);
        highestHz = std::max (highestHz, hz);
        checkCarries (*kick, "fundamental " + std::to_string (static_cast<int> (hz + 0.5)) + " Hz", findings);
    }
    return highestHz;
}

/** The toms in pitch order above the kicks, carrying on small speakers, as loud as the kicks. */
void checkToms (const std::vector<const Sample*>& toms, const std::vector<const Sample*>& kicks, double highestKickHz,
                Findings& findings)
{
    double kickLufs = 0.0;
    for (const auto* kick : kicks)
        kickLufs += kick->lufs / static_cast<double> (kicks.size());

    std::vector<double> tomHz;
    for (const auto* tom : toms)
    {
        tomHz.push_back (dominantHz (tom->wav, 40.0, 400.0, 0.05, 0.5));
        char figures[64];
        std::snprintf (figures, sizeof (figures), "pitch %.0f Hz, %+.1f dB from the kicks", tomHz.back(), tom->lufs - kickLufs);
        checkCarries (*tom, figures, findings);
        if (! kicks.empty() && std::fabs (tom->lufs - kickLufs) > kTomsFromKicksLoudnessDb)
            findings.fail (tom->name + " is more than 3 dB away from the kicks' loudness");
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
}

/** Every cymbal sizzles up to the top; the ride keeps time and has its bell. */
void checkCymbals (const std::vector<const Sample*>& cymbals, Findings& findings)
{
    for (const auto* cymbal : cymbals)
    {
        const double sizzle = energyFraction (cymbal->wav, kCymbalSizzleHz, std::numeric_limits<double>::max());
        const double step = largestStepDownDb (cymbal->spectrum, kCymbalTopFromHz);
        findings.print ("%s energy above 6 kHz %.0f %%, largest step down above 5 kHz %.1f dB\n", cymbal->name.c_str(),
                        100.0 * sizzle, step);
        if (sizzle < kCymbalSizzleFraction)
            findings.fail (cymbal->name + " has too little energy above 6 kHz for a cymbal");
        if (step > kCymbalTopStepLimitDb)
            findings.fail (cymbal->name + " is cut off at the top (a step of more than 5 dB between third octaves)");
    }

    for (const auto* ride : cymbals)
        if (ride->name == "Cymbal_2.wav")
        {
            const double fall = fallAfterHitDb (ride->wav, kRideFallFromSeconds, kRideFallToSeconds);
            const double decay = decaySeconds (ride->wav, 20.0);
            const double bell = toneProminenceDb (ride->wav, kBellLowHz, kBellHighHz, kBellSeconds);
            findings.print ("%s (ride) falls %.1f dB from its ping to the next eighth, 20 dB down after %.2f s, "
                            "bell partial %.0f dB clear\n",
                            ride->name.c_str(), fall, decay, bell);
            if (fall < kRideFallLimitDb)
                findings.fail (ride->name + " has no ping: played in eighths its strokes merge into one wash");
            if (decay > kRideDecayLimitSeconds)
                findings.fail (ride->name + " washes on: more than a second until it is 20 dB down");
            if (bell < kBellProminenceLimitDb)
                findings.fail (ride->name + " has no bell: no clearly pitched partial in 400 Hz - 1.5 kHz");
        }
}

/** What the names promise. */
void checkCharacters (const std::vector<Sample>& samples, Findings& findings)
{
    const auto lane = [&] (const char* prefix)
    {
        std::vector<const Sample*> members;
        for (int v = 1; v <= 4; ++v)
            if (const auto* s = find (samples, prefix + std::to_string (v) + ".wav"))
                members.push_back (s);
        return members;
    };
    const auto kicks = lane ("Kick_");

    findings.print ("\n");
    const double highestKickHz = checkKicks (kicks, findings);
    checkToms (lane ("Tom_"), kicks, highestKickHz, findings);
    checkCymbals (lane ("Cymbal_"), findings);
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
