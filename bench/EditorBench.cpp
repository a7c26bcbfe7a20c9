// Editor benchmark: the CPU time to build the editor window, and of one full paint of the whole window with the
// software renderer at 1x (1012 x 704) and 2x (2024 x 1408), the standalone's design size. Run: build/EditorBench
// [repeats]. Prints the median and the fastest of the repeats, in milliseconds of CPU time.

#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
double cpuMilliseconds() { return 1000.0 * (double) std::clock() / CLOCKS_PER_SEC; }

void report (const char* label, std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    std::printf ("%-34s median %8.3f ms   fastest %8.3f ms   (%zu runs)\n", label, times[times.size() / 2], times.front(),
                 times.size());
}

void measure (const char* label, int repeats, const std::function<void()>& work)
{
    work(); // warm caches, fonts and glyphs
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
    {
        const auto start = cpuMilliseconds();
        work();
        times.push_back (cpuMilliseconds() - start);
    }
    report (label, times);
}

TinkerbeatAudioProcessorEditor* newEditor (TinkerbeatAudioProcessor& processor)
{
    return dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor.createEditor());
}

void paintWindow (TinkerbeatAudioProcessorEditor& editor, float scale)
{
    const auto height = EditorLayout::designHeight (editor.isStandalone());
    const auto width = juce::roundToInt ((float) EditorLayout::kDesignWidth * scale);
    editor.setSize (width, juce::roundToInt ((float) height * scale));

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    const auto label = juce::String ("paint ") + juce::String (width) + " x " + juce::String (editor.getHeight())
                       + " (" + juce::String (scale, 0) + "x)";

    measure (label.toRawUTF8(), 50, [&]
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    });
}
} // namespace

int main (int argc, char** argv)
{
    const auto repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 20;

    // A home folder of its own: the editor reads its settings and the user presets from there.
    const auto home = juce::File::createTempFile ("tinkerbeat-bench-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        TinkerbeatAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        measure ("construct the editor", repeats, [&] { std::unique_ptr<TinkerbeatAudioProcessorEditor> e (newEditor (processor)); });

        std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (newEditor (processor));
        paintWindow (*editor, 1.0f);
        paintWindow (*editor, 2.0f);
    }

    home.deleteRecursively();
    return 0;
}
