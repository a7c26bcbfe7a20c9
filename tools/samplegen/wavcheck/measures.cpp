/*
 * Reduces a decoded sample to the figures the checks compare: levels, band spectra, pitches, decay
 * times and losses. Level measures turn per-sample power into a prefix sum, so the mean over any
 * window costs two lookups. Spectral measures mix the channels to mono and run a radix-2 FFT over
 * the whole file or a stretch of it, zero-padded to a power of two. No state is kept between
 * calls, and every public function recomputes its own filtered copy, mix and spectrum from the
 * `Wav`.
 */
#include "measures.h"
#include "kweighting.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace wavcheck
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
// Index 0 is centred at 1000 · 2^(-15/3) = 31.25 Hz and index 27 at 1000 · 2^(12/3) = 16000 Hz,
// which is where the count of 28 comes from.
constexpr std::size_t kThirdOctaveBands = 28; // 31.5 Hz .. 16 kHz
constexpr double kEnvelopeSeconds = 0.01;

// The floor keeps zero power finite at -300 dB, so a silent band or window yields a large number
// rather than -inf.
double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-30)); }

// The sections are taken by value, so each call starts from zeroed filter state and leaves the
// caller's copy untouched. Running the whole signal through one section before the next gives the
// same result as a per-sample cascade, because each section is linear and time-invariant.
std::vector<double> filtered (const std::vector<double>& x, std::vector<Section> sections)
{
    std::vector<double> y (x);
    for (auto& section : sections)
        for (auto& v : y)
            v = section.process (v);
    return y;
}

// Loudest window of the mean power over channels; windows are zero-padded at the ends.
double loudestMeanPower (const std::vector<std::vector<double>>& channels, double rate, double windowSeconds)
{
    // Expects at least one channel, with all channels of the same length.
    const std::size_t frames = channels[0].size();
    const auto window = std::max<std::size_t> (1, static_cast<std::size_t> (windowSeconds * rate + 0.5));
    std::vector<double> prefix (frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
    {
        double power = 0.0;
        for (const auto& c : channels)
            power += c[i] * c[i];
        prefix[i + 1] = prefix[i] + power / static_cast<double> (channels.size());
    }
    double loudest = 0.0;
    // Every window that overlaps the file, from the one ending at its first sample to the one starting at its last.
    for (std::size_t end = 1; end < frames + window; ++end)
    {
        const std::size_t hi = std::min (end, frames);
        const std::size_t lo = end > window ? std::min (end - window, frames) : 0;
        loudest = std::max (loudest, (prefix[hi] - prefix[lo]) / static_cast<double> (window));
    }
    return loudest;
}

/** Mean power of each kEnvelopeSeconds window starting at each sample (zero past the end). */
std::vector<double> envelope (const std::vector<double>& x, double rate)
{
    // At 44.1 kHz, 0.01 · 44100 + 0.5 = 441.5 truncates to 441 samples. Windows near the end still
    // divide by the full length, so the level fades toward zero there.
    const auto window = std::max<std::size_t> (1, static_cast<std::size_t> (kEnvelopeSeconds * rate + 0.5));
    std::vector<double> prefix (x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        prefix[i + 1] = prefix[i] + x[i] * x[i];
    std::vector<double> level (x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        level[i] = (prefix[std::min (i + window, x.size())] - prefix[i]) / static_cast<double> (window);
    return level;
}

// Averages rather than sums the channels, so identical left and right give the same mono signal as
// either one alone.
std::vector<double> monoMix (const Wav& wav)
{
    std::vector<double> mono (wav.frames(), 0.0);
    for (const auto& c : wav.data)
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] += c[i] / static_cast<double> (wav.channels);
    return mono;
}

/** Power spectrum |X(k)|^2 of x zero-padded to a power of two; `binHz` receives the bin spacing. */
std::vector<double> powerSpectrum (const std::vector<double>& x, double rate, double& binHz)
{
    // Finds the smallest power of two not below the length; for example, 44100 samples give 65536,
    // and an empty input leaves n at 1.
    std::size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> a (n);
    for (std::size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    // Bit-reversal permutation: j is incremented from its top bit down, so it always holds i with
    // its bits reversed, and each pair is swapped only once.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    // Iterative Cooley–Tukey butterflies; each stage doubles the transform length and recomputes
    // its twiddle factors with cos and sin.
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * kPi / static_cast<double> (len);
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> w (std::cos (angle * static_cast<double> (k)), std::sin (angle * static_cast<double> (k)));
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
    // At 48 kHz with n = 65536, binHz is about 0.732 Hz. Only bins below Nyquist are returned, so
    // n = 1 yields an empty vector.
    binHz = rate / static_cast<double> (n);
    std::vector<double> power (n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        power[k] = std::norm (a[k]);
    return power;
}
/** Power spectrum of a stretch of audio zero-padded to at least a second (bins of a hertz or finer), and its
    strongest bin between lowHz and highHz (0 when there is none). */
struct Line
{
    std::vector<double> power;
    double binHz = 0.0;
    std::size_t strongest = 0;
};

Line strongestLine (std::vector<double> segment, double rate, double lowHz, double highHz)
{
    // Padding to at least `rate` samples makes n ≥ rate, so binHz ≤ 1 Hz whatever the length of
    // the stretch.
    segment.resize (std::max<std::size_t> (segment.size(), static_cast<std::size_t> (rate)), 0.0);
    Line line;
    line.power = powerSpectrum (segment, rate, line.binHz);
    // Bin 0 (DC) is skipped so that 0 can mean "none in range". The first bin in range is taken
    // even if its power is zero, and ties keep the lower bin.
    for (std::size_t k = 1; k < line.power.size(); ++k)
    {
        const double hz = static_cast<double> (k) * line.binHz;
        if (hz >= lowHz && hz <= highHz && (line.strongest == 0 || line.power[k] > line.power[line.strongest]))
            line.strongest = k;
    }
    return line;
}

/** Index of the loudest stretch of an envelope. */
std::size_t loudestOf (const std::vector<double>& level)
{
    // On ties the first maximum wins. The envelope must not be empty, which the callers check.
    return static_cast<std::size_t> (std::max_element (level.begin(), level.end()) - level.begin());
}
} // namespace

double peakOf (const Wav& wav)
{
    double peak = 0.0;
    for (const auto& c : wav.data)
        for (double v : c)
            peak = std::max (peak, std::fabs (v));
    return peak;
}

// Each channel gets its own fresh K-weighting cascade. The -0.691 is the offset of the loudness
// standard. Doubling the mean power gives left plus right for stereo and counts a mono channel
// twice, which is +3.01 dB over that channel alone.
double loudestWindowLufs (const Wav& wav, double windowSeconds)
{
    std::vector<std::vector<double>> weighted;
    for (const auto& c : wav.data)
        weighted.push_back (filtered (c, kWeighting (wav.sampleRate)));
    // Two channels of the mean power each: the sum over left and right as the meters take it.
    return -0.691 + toDb (2.0 * loudestMeanPower (weighted, wav.sampleRate, windowSeconds));
}

double loudestWindowRmsDb (const Wav& wav, double windowSeconds)
{
    return toDb (loudestMeanPower (wav.data, wav.sampleRate, windowSeconds));
}

TailLevels levelBeforeFade (const Wav& wav, double fadeSeconds, double windowSeconds)
{
    const std::size_t frames = wav.frames();
    // The fade and window lengths are rounded to whole samples. For example, at 48 kHz with 48000
    // frames, a 0.05 s fade and a 0.1 s window measure samples [40800, 45600).
    const auto fade = static_cast<std::size_t> (fadeSeconds * wav.sampleRate + 0.5);
    const auto window = static_cast<std::size_t> (windowSeconds * wav.sampleRate + 0.5);
    const std::size_t end = frames > fade ? frames - fade : 0;
    const std::size_t begin = end > window ? end - window : 0;
    double sum = 0.0, largest = 0.0;
    for (const auto& c : wav.data)
        for (std::size_t i = begin; i < end; ++i)
        {
            sum += c[i] * c[i];
            largest = std::max (largest, std::fabs (c[i]));
        }
    const double peak = peakOf (wav);
    // When the stretch is empty, the count falls back to one sample per channel, so the sum of
    // zero gives the -300 dB floor rather than dividing by zero.
    const double count = static_cast<double> (std::max<std::size_t> (end - begin, 1) * wav.data.size());
    const double ratio = largest / peak;
    // Squaring the ratio lets the power-based toDb yield 20·log10 of the magnitude ratio.
    return { toDb (sum / count / (peak * peak)), toDb (ratio * ratio) };
}

// Index 15 is 1000 Hz, and each step is a third of an octave.
double thirdOctaveCentreHz (std::size_t index) { return 1000.0 * std::pow (2.0, (static_cast<double> (index) - 15.0) / 3.0); }

// Band edges lie at the centre · 2^(±1/6) and are half-open, so no bin counts in two bands. The
// total covers every bin except DC, so the bands need not sum to 0 dB. In a short file, a low band
// can hold no bin and reads -300 dB.
std::vector<double> thirdOctaveSpectrum (const Wav& wav)
{
    double binHz = 0.0;
    const auto power = powerSpectrum (monoMix (wav), wav.sampleRate, binHz);
    double total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k)
        total += power[k];
    std::vector<double> bands;
    for (std::size_t band = 0; band < kThirdOctaveBands; ++band)
    {
        const double centre = thirdOctaveCentreHz (band);
        const double lo = centre * std::pow (2.0, -1.0 / 6.0), hi = centre * std::pow (2.0, 1.0 / 6.0);
        double energy = 0.0;
        for (std::size_t k = 1; k < power.size(); ++k)
        {
            const double hz = static_cast<double> (k) * binHz;
            if (hz >= lo && hz < hi)
                energy += power[k];
        }
        bands.push_back (toDb (energy / total));
    }
    return bands;
}

// Only falls count, so a spectrum that rises throughout returns 0. The 1% allowance lets a rounded
// fromHz such as 5040 take in the band centred at 5039.7 Hz.
double largestStepDownDb (const std::vector<double>& spectrum, double fromHz)
{
    double largest = 0.0;
    for (std::size_t band = 0; band + 1 < spectrum.size(); ++band)
        if (thirdOctaveCentreHz (band) >= fromHz * 0.99)
            largest = std::max (largest, spectrum[band] - spectrum[band + 1]);
    return largest;
}

// Bands where both spectra lie at or below the floor are skipped, so differences in the noise do
// not count. Only the common length is compared.
double largestBandDifference (const std::vector<double>& a, const std::vector<double>& b, double floorDb)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::max (a[i], b[i]) > floorDb)
            largest = std::max (largest, std::fabs (a[i] - b[i]));
    return largest;
}

// Both bounds are clamped to the file. The result is 0 when no bin falls in range, and the padding
// inside strongestLine resolves it to 1 Hz or finer.
double dominantHz (const Wav& wav, double lowHz, double highHz, double fromSeconds, double toSeconds)
{
    const auto mono = monoMix (wav);
    const auto from = std::min (mono.size(), static_cast<std::size_t> (fromSeconds * wav.sampleRate));
    const auto to = std::min (mono.size(), static_cast<std::size_t> (toSeconds * wav.sampleRate));
    const std::vector<double> segment (mono.begin() + static_cast<long> (from), mono.begin() + static_cast<long> (to));
    const auto line = strongestLine (segment, wav.sampleRate, lowHz, highHz);
    return static_cast<double> (line.strongest) * line.binHz;
}

// The interval excludes lowHz and includes highHz. DC is left out of both sums, and silence gives
// 0.
double energyFraction (const Wav& wav, double lowHz, double highHz)
{
    double binHz = 0.0;
    const auto power = powerSpectrum (monoMix (wav), wav.sampleRate, binHz);
    double within = 0.0, total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k)
    {
        total += power[k];
        const double hz = static_cast<double> (k) * binHz;
        if (hz > lowHz && hz <= highHz)
            within += power[k];
    }
    return total > 0.0 ? within / total : 0.0;
}

// The drop is in power, so 60 dB puts the floor at 1e-6 of the loudest window. Taking the last
// window above the floor makes a brief dip followed by a rise not end the decay.
double decaySeconds (const Wav& wav, double dropDb)
{
    const auto level = envelope (monoMix (wav), wav.sampleRate);
    if (level.empty())
        return 0.0;
    const auto loudest = loudestOf (level);
    const double floor = level[loudest] * std::pow (10.0, -dropDb / 10.0);
    std::size_t last = loudest;
    for (std::size_t i = loudest; i < level.size(); ++i)
        if (level[i] > floor)
            last = i;
    return static_cast<double> (last - loudest) / wav.sampleRate;
}

double fallAfterHitDb (const Wav& wav, double fromSeconds, double toSeconds)
{
    const auto mono = monoMix (wav);
    const auto level = envelope (mono, wav.sampleRate);
    if (level.empty())
        return 0.0;
    const auto loudest = loudestOf (level);
    // The interval is counted from the start of the loudest 10 ms window. Both levels are mean
    // power per sample, so they compare directly. An empty interval leaves `after` at 0, which
    // gives about 300 dB more than the peak level.
    const auto from = std::min (mono.size(), loudest + static_cast<std::size_t> (fromSeconds * wav.sampleRate));
    const auto to = std::min (mono.size(), loudest + static_cast<std::size_t> (toSeconds * wav.sampleRate));
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += mono[i] * mono[i];
    const double after = to > from ? sum / static_cast<double> (to - from) : 0.0;
    return toDb (level[loudest]) - toDb (after);
}

double toneProminenceDb (const Wav& wav, double lowHz, double highHz, double seconds)
{
    // The mix is first cut to the given seconds; strongestLine then pads it back to at least one
    // second.
    auto mono = monoMix (wav);
    mono.resize (std::min (mono.size(), static_cast<std::size_t> (seconds * wav.sampleRate)));
    const auto line = strongestLine (mono, wav.sampleRate, lowHz, highHz);
    const auto& power = line.power;
    const auto strongest = line.strongest;
    if (strongest == 0 || power[strongest] <= 0.0)
        return 0.0;
    // The neighbourhood runs from the strongest bin divided by 2^(1/3) to that bin times 2^(1/3).
    // For example, bin 1000 spans bins 793 to 1259. The peak is a single bin among these, so the
    // median reflects the floor around it.
    const double third = std::pow (2.0, 1.0 / 3.0);
    const auto lo = static_cast<std::size_t> (static_cast<double> (strongest) / third);
    const auto hi = std::min (power.size() - 1, static_cast<std::size_t> (static_cast<double> (strongest) * third));
    std::vector<double> around (power.begin() + static_cast<long> (lo), power.begin() + static_cast<long> (hi) + 1);
    // With an even count, this picks the upper of the two middle values.
    std::nth_element (around.begin(), around.begin() + static_cast<long> (around.size() / 2), around.end());
    return toDb (power[strongest]) - toDb (around[around.size() / 2]);
}

// The two Q values are those of a fourth-order Butterworth split into two second-order sections.
// The result is total energy before minus after, over all channels, so it is positive and grows as
// more of the energy lies below hz.
double smallSpeakerLossDb (const Wav& wav, double hz)
{
    double before = 0.0, after = 0.0;
    for (const auto& c : wav.data)
        for (double v : filtered (c, { highPass (hz, 0.5411961, wav.sampleRate), highPass (hz, 1.3065630, wav.sampleRate) }))
            after += v * v;
    for (const auto& c : wav.data)
        for (double v : c)
            before += v * v;
    return toDb (before) - toDb (after);
}
} // namespace wavcheck
