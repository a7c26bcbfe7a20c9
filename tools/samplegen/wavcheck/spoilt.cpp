/*
 * Tests that checkSamples rejects known faults. It first requires the committed folder to pass.
 * Then, for each entry of kCases, it copies the committed WAVs into a fresh scratch/case folder
 * and lets the case rewrite or rename files. It then requires one of the reported faults to
 * contain the case's expected text. The helpers decode a file into a `Wav`, change its sample
 * values in place, and encode it back in its original container kind. Because the folder is
 * rebuilt for every case, the spoils never add up.
 */
#include "spoilt.h"

#include "checks.h"
#include "kweighting.h"
#include "wavread.h"
#include "../wavfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using wavcheck::Wav;

// On a read failure this only prints, and whatever `wav` holds is returned, so the case carries
// on.
Wav load (const fs::path& path)
{
    Wav wav;
    std::string problem;
    if (! wavcheck::readWav (path, wav, problem))
        std::fprintf (stderr, "cannot read %s: %s\n", path.string().c_str(), problem.c_str());
    return wav;
}

void save (const fs::path& path, const Wav& wav)
{
    // 0xFFFE is the WAVE_FORMAT_EXTENSIBLE tag, which is written back as 24-bit extensible; any
    // other tag is written as 16-bit PCM.
    const auto format = wav.formatTag == 0xFFFE ? samplegen::WavFormat::extensible24 : samplegen::WavFormat::pcm16;
    samplegen::writeFile (path.string(), samplegen::encodeWav (wav.data, format));
}

/** Rewrites one sample of the folder through `change`. */
void spoil (const fs::path& folder, const char* name, const std::function<void (Wav&)>& change)
{
    auto wav = load (folder / name);
    change (wav);
    save (folder / name, wav);
}

void scale (Wav& wav, double gain)
{
    for (auto& c : wav.data)
        for (auto& x : c)
            x *= gain;
}

/** Four one-pole low-passes in a row: takes away everything well above `hz`. */
void darken (Wav& wav, double hz)
{
    // This gives a one-pole coefficient; for example, 1500 Hz at 48 kHz gives a ≈ 0.178. Each pass
    // starts from y = 0, and the four passes together fall 24 dB per octave.
    const double a = 1.0 - std::exp (-2.0 * 3.14159265358979323846 * hz / wav.sampleRate);
    for (auto& c : wav.data)
        for (int pass = 0; pass < 4; ++pass)
        {
            double y = 0.0;
            for (auto& x : c)
                x = (y += a * (x - y));
        }
}

/** Eight second-order low-passes in a row at `hz`: a brick wall, everything above it gone. */
void cutAbove (Wav& wav, double hz)
{
    // Bilinear Butterworth low-pass. A new Section is built on every pass, so each pass starts
    // from zeroed state. Eight sections fall 96 dB per octave above hz.
    const double k = std::tan (3.14159265358979323846 * hz / wav.sampleRate);
    const double q = 0.7071, a0 = 1.0 + k / q + k * k;
    for (auto& c : wav.data)
        for (int pass = 0; pass < 8; ++pass)
        {
            wavcheck::Section lowPass { k * k / a0, 2.0 * k * k / a0, k * k / a0, 2.0 * (k * k - 1.0) / a0,
                                        (1.0 - k / q + k * k) / a0 };
            for (auto& x : c)
                x = lowPass.process (x);
        }
}

/** Holds the level of a sound for its first `seconds`, as if its ring were sustained, then lets it go. */
void sustain (Wav& wav, double seconds)
{
    // `level` is the channel's largest magnitude within the held span. Each later 10 ms stretch is
    // scaled so that its peak sits at half of that, 6 dB down. The first stretch, silent stretches
    // and everything past the hold are left as they are.
    for (auto& c : wav.data)
    {
        const auto hold = std::min (c.size(), static_cast<std::size_t> (seconds * wav.sampleRate));
        double level = 0.0;
        for (std::size_t i = 0; i < hold; ++i)
            level = std::max (level, std::fabs (c[i]));
        // Each stretch of 10 ms brought up to the level of the first.
        const auto window = static_cast<std::size_t> (0.01 * wav.sampleRate);
        for (std::size_t start = window; start < hold; start += window)
        {
            double peak = 0.0;
            for (std::size_t i = start; i < std::min (start + window, hold); ++i)
                peak = std::max (peak, std::fabs (c[i]));
            if (peak > 0.0)
                for (std::size_t i = start; i < std::min (start + window, hold); ++i)
                    c[i] *= 0.5 * level / peak;
        }
    }
}

// `expectedFault` is matched as a substring of a reported fault line, not as the whole line.
struct Case
{
    const char* what;
    std::function<void (const fs::path&)> spoilFolder;
    const char* expectedFault;
};

const Case kCases[] = {
    { "a tom cut off while it rings",
      [] (const fs::path& f)
      {
          spoil (f, "Tom_2.wav", [] (Wav& w)
                 {
                     // This keeps two fifths of the frames and fades the last 20 ms linearly, with
                     // the final sample multiplied by 0. The fade is short, so the sound is still
                     // ringing at the cut.
                     const auto keep = w.frames() * 2 / 5, fade = static_cast<std::size_t> (0.02 * w.sampleRate);
                     for (auto& c : w.data)
                     {
                         c.resize (keep);
                         for (std::size_t k = 0; k < fade; ++k)
                             c[keep - 1 - k] *= static_cast<double> (k) / static_cast<double> (fade);
                     }
                 });
      },
      "Tom_2.wav: cut-off-tail" },
    { "a clap 6 dB quieter than the others",
      [] (const fs::path& f) { spoil (f, "Clap_3.wav", [] (Wav& w) { scale (w, 0.5); }); },
      "Clap: variants differ in loudness" },
    { "a closed hat that is another one again",
      [] (const fs::path& f)
      {
          // Both channels of Hat_Closed_3 become channel 0 of Hat_Closed_1, whatever the source's
          // channel count, so the two variants share one colour.
          auto tight = load (f / "Hat_Closed_1.wav");
          spoil (f, "Hat_Closed_3.wav", [&] (Wav& w) { w.data.assign (2, tight.data[0]); });
      },
      "Hat_Closed_1.wav / Hat_Closed_3.wav: same colour" },
    { "toms out of pitch order",
      [] (const fs::path& f)
      {
          // Swaps the files through a temporary name, because the rename would otherwise overwrite
          // the file it is swapping with.
          fs::rename (f / "Tom_1.wav", f / "swap.wav");
          fs::rename (f / "Tom_3.wav", f / "Tom_1.wav");
          fs::rename (f / "swap.wav", f / "Tom_3.wav");
      },
      "the toms are not in pitch order" },
    { "a bell in a cymbal slot",
      [] (const fs::path& f) { spoil (f, "Cymbal_4.wav", [] (Wav& w) { darken (w, 1500.0); }); },
      "Cymbal_4.wav has too little energy above 6 kHz" },
    { "a first kick without its click and harmonics",
      [] (const fs::path& f) { spoil (f, "Kick_1.wav", [] (Wav& w) { darken (w, 120.0); }); },
      "Kick_1.wav vanishes on small speakers" },
    { "an acoustic kick without beater or shell",
      [] (const fs::path& f) { spoil (f, "Kick_4.wav", [] (Wav& w) { darken (w, 250.0); }); },
      "Kick_4.wav has too little midrange" },
    { "a floor tom that is a bare sine",
      [] (const fs::path& f) { spoil (f, "Tom_4.wav", [] (Wav& w) { darken (w, 150.0); }); },
      "Tom_4.wav vanishes on small speakers" },
    { "toms 6 dB louder than the kicks",
      [] (const fs::path& f)
      {
          // Halving every kick lowers them by 6.02 dB, which leaves the toms that much louder than
          // the kicks.
          for (const auto* kick : { "Kick_1.wav", "Kick_2.wav", "Kick_3.wav", "Kick_4.wav" })
              spoil (f, kick, [] (Wav& w) { scale (w, 0.5); });
      },
      "Tom_1.wav is more than 3 dB away from the kicks' loudness" },
    { "a ride cut off at 13 kHz",
      [] (const fs::path& f) { spoil (f, "Cymbal_2.wav", [] (Wav& w) { cutAbove (w, 13000.0); }); },
      "Cymbal_2.wav is cut off at the top" },
    { "a ride whose strokes merge into one wash",
      [] (const fs::path& f) { spoil (f, "Cymbal_2.wav", [] (Wav& w) { sustain (w, 1.5); }); },
      "Cymbal_2.wav has no ping" },
    { "a snare above -1 dBFS",
      [] (const fs::path& f) { spoil (f, "Snare_2.wav", [] (Wav& w) { scale (w, 1.2); }); },
      "Snare_2.wav: peak" },
};
} // namespace

namespace wavcheck
{
// Returns one failure for a committed folder that does not pass, plus one for each case that is
// not refused. Figures are not printed, and only the first committed fault is shown.
int refuseSpoiltSamples (const fs::path& committed, const fs::path& scratch)
{
    int failures = 0;

    const auto clean = wavcheck::checkSamples (committed, nullptr);
    if (! clean.empty())
    {
        std::printf ("FAIL: the committed samples do not pass: %s\n", clean.front().c_str());
        ++failures;
    }

    for (const auto& c : kCases)
    {
        const auto folder = scratch / "case";
        // Clearing the folder first keeps the files and renames of the previous case from reaching
        // this one.
        fs::remove_all (folder);
        fs::create_directories (folder);
        for (const auto& e : fs::directory_iterator (committed))
            if (e.path().extension() == ".wav")
                fs::copy_file (e.path(), folder / e.path().filename());
        c.spoilFolder (folder);

        const auto faults = wavcheck::checkSamples (folder, nullptr);
        const bool named = std::any_of (faults.begin(), faults.end(),
                                        [&] (const std::string& f) { return f.find (c.expectedFault) != std::string::npos; });
        std::printf ("%s %s\n", named ? "refused:" : "FAIL, not refused:", c.what);
        if (! named)
            ++failures;
    }
    // Only the case folder is removed; anything else in `scratch` is left alone.
    fs::remove_all (scratch / "case");
    return failures;
}
} // namespace wavcheck
