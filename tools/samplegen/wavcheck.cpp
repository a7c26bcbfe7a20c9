// Checks that every WAV in a folder is a clean one-shot: normalised peak without clipping,
// no offset, silent last sample, no click at the start, channels that do not cancel in mono.
// Prints one line of figures per file. Usage: samplegen_wavcheck <folder>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Wav
{
    int formatTag = 0, channels = 0, bits = 0, sampleRate = 0;
    std::vector<std::vector<double>> data; // per channel, in [-1, 1)
};

std::uint32_t le (const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t> (b[at + static_cast<std::size_t> (i)]) << (8 * i);
    return v;
}

bool readWav (const std::filesystem::path& path, Wav& wav, std::string& problem)
{
    std::ifstream in (path, std::ios::binary);
    const std::vector<unsigned char> b ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string (b.begin(), b.begin() + 4) != "RIFF" || std::string (b.begin() + 8, b.begin() + 12) != "WAVE")
        return problem = "not a RIFF/WAVE file", false;
    if (le (b, 4, 4) + 8u != b.size())
        return problem = "RIFF size does not match the file size", false;
    std::size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= b.size())
    {
        const std::string id (b.begin() + static_cast<long> (pos), b.begin() + static_cast<long> (pos) + 4);
        const std::size_t size = le (b, pos + 4, 4);
        const std::size_t body = pos + 8;
        if (body + size > b.size())
            return problem = "chunk runs past the end", false;
        if (id == "fmt ")
        {
            wav.formatTag = static_cast<int> (le (b, body, 2));
            wav.channels = static_cast<int> (le (b, body + 2, 2));
            wav.sampleRate = static_cast<int> (le (b, body + 4, 4));
            wav.bits = static_cast<int> (le (b, body + 14, 2));
            if (wav.formatTag == 0xFFFE)
            {
                static const unsigned char pcmGuid[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
                if (size != 40 || le (b, body + 16, 2) != 22 || le (b, body + 18, 2) != static_cast<std::uint32_t> (wav.bits)
                    || ! std::equal (pcmGuid, pcmGuid + 16, b.begin() + static_cast<long> (body) + 24))
                    return problem = "malformed extensible format chunk", false;
            }
            else if (wav.formatTag != 1 || size != 16)
                return problem = "unexpected format chunk", false;
            haveFormat = true;
        }
        else if (id == "data")
        {
            if (! haveFormat || (wav.bits != 16 && wav.bits != 24) || wav.channels < 1)
                return problem = "data before a usable format chunk", false;
            const std::size_t width = static_cast<std::size_t> (wav.bits / 8);
            const std::size_t frames = size / (width * static_cast<std::size_t> (wav.channels));
            wav.data.assign (static_cast<std::size_t> (wav.channels), std::vector<double> (frames));
            const double full = wav.bits == 16 ? 32768.0 : 8388608.0;
            for (std::size_t f = 0; f < frames; ++f)
                for (std::size_t c = 0; c < static_cast<std::size_t> (wav.channels); ++c)
                {
                    std::uint32_t raw = le (b, body + (f * static_cast<std::size_t> (wav.channels) + c) * width, static_cast<int> (width));
                    std::int32_t v = static_cast<std::int32_t> (raw << (32 - wav.bits)) >> (32 - wav.bits);
                    wav.data[c][f] = static_cast<double> (v) / full;
                }
        }
        pos = body + size + (size & 1u);
    }
    if (wav.data.empty() || wav.data[0].empty())
        return problem = "no audio", false;
    return true;
}

// Magnitude-weighted mean frequency of the mono mix.
double spectralCentroid (const std::vector<double>& x, double sampleRate)
{
    std::size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> a (n);
    for (std::size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979323846 / static_cast<double> (len);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < n / 2; ++k)
    {
        const double mag = std::abs (a[k]);
        weighted += mag * static_cast<double> (k) * sampleRate / static_cast<double> (n);
        total += mag;
    }
    return total > 0.0 ? weighted / total : 0.0;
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
    for (const auto& e : std::filesystem::directory_iterator (argv[1]))
        if (e.path().extension() == ".wav")
            files.push_back (e.path());
    std::sort (files.begin(), files.end());
    if (files.empty())
    {
        std::fprintf (stderr, "no .wav files in %s\n", argv[1]);
        return 1;
    }

    std::printf ("%-18s %2s %3s %6s %7s %8s %9s %8s %8s %9s %6s\n", "file", "ch", "bit", "tag", "length", "peak dB",
                 "max |DC|", "first", "last", "centroid", "L/R r");
    int failures = 0;
    for (const auto& path : files)
    {
        const std::string name = path.filename().string();
        Wav wav;
        std::string problem;
        if (! readWav (path, wav, problem))
        {
            std::printf ("%-18s FAIL: %s\n", name.c_str(), problem.c_str());
            ++failures;
            continue;
        }
        const std::size_t frames = wav.data[0].size();
        const double lsb = wav.bits == 16 ? 1.0 / 32768.0 : 1.0 / 8388608.0;
        double peak = 0.0, dc = 0.0, first = 0.0, last = 0.0;
        for (const auto& c : wav.data)
        {
            double sum = 0.0;
            for (double v : c)
            {
                peak = std::max (peak, std::fabs (v));
                sum += v;
            }
            dc = std::max (dc, std::fabs (sum / static_cast<double> (frames)));
            first = std::max (first, std::fabs (c.front()));
            last = std::max (last, std::fabs (c.back()));
        }
        std::vector<double> mono (frames, 0.0);
        for (const auto& c : wav.data)
            for (std::size_t i = 0; i < frames; ++i)
                mono[i] += c[i] / static_cast<double> (wav.channels);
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
        const double peakDb = 20.0 * std::log10 (peak);
        const double seconds = static_cast<double> (frames) / wav.sampleRate;

        std::string verdict;
        if (wav.sampleRate != 44100)
            verdict += " rate";
        if (peakDb < -1.5 || peakDb > -0.5)
            verdict += " peak";
        if (dc > 0.001)
            verdict += " offset";
        if (first > 0.1)
            verdict += " start-click";
        if (last > 2.0 * lsb)
            verdict += " end-click";
        if (correlation < 0.2)
            verdict += " mono-cancel";
        if (seconds < 0.02 || seconds > 5.0)
            verdict += " length";
        if (! verdict.empty())
            ++failures;

        std::printf ("%-18s %2d %3d %6s %6.3fs %8.2f %9.2e %8.5f %8.5f %7.0fHz %6.3f%s%s\n", name.c_str(), wav.channels,
                     wav.bits, wav.formatTag == 0xFFFE ? "ext" : "pcm", seconds, peakDb, dc, first, last,
                     spectralCentroid (mono, wav.sampleRate), correlation, verdict.empty() ? "" : "  FAIL:", verdict.c_str());
    }
    std::printf ("%zu passed, %d failed\n", files.size() - static_cast<std::size_t> (failures), failures);
    return failures == 0 ? 0 : 1;
}
