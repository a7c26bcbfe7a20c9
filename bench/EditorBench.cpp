// Editor benchmark: the CPU time to build the editor window, and of one full paint of the whole window with the
// software renderer at 1x (1012 x 704) and 2x (2024 x 1408), the standalone's design size, then at 2x with the grid
// and the arranger page in front, then of one full paint of each page that has its own repaint load (mixer, effects,
// settings) at 2x. Run: build/EditorBench [repeats]. Prints the median and the fastest of the repeats, in
// milliseconds of CPU time.

#include "bench/BenchHome.h"
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
double cpuMilliseconds() { return 1000.0 * (double) std::clock() / CLOCKS_PER_SEC; }

void report (const char* label, std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    std::printf ("%-44s median %8.3f ms   fastest %8.3f ms   (%zu runs)\n", label, times[times.size() / 2], times.front(),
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

void paintWindow (TinkerbeatAudioProcessorEditor& editor, float scale, const juce::String& what = {})
{
    const auto height = EditorLayout::designHeight (editor.isStandalone());
    const auto width = juce::roundToInt ((float) EditorLayout::kDesignWidth * scale);
    editor.setSize (width, juce::roundToInt ((float) height * scale));

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    const auto label = juce::String ("paint ") + juce::String (width) + " x " + juce::String (editor.getHeight())
                       + " (" + juce::String (scale, 0) + "x)" + what;

    measure (label.toRawUTF8(), 50, [&]
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    });
}
/** One full paint of a page, the tab called `tabName`, at `scale` times its design size. */
void paintPage (TinkerbeatAudioProcessorEditor& editor, const juce::String& tabName, float scale)
{
    auto& tabs = editor.tabs;
    tabs.setCurrentTabIndex (tabs.getTabNames().indexOf (tabName));
    auto* page = tabs.getCurrentContentComponent();
    if (page == nullptr)
        return;

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) page->getWidth() * scale),
                       juce::roundToInt ((float) page->getHeight() * scale), true, juce::SoftwareImageType());
    const auto label = "paint the " + tabName + " page " + juce::String (image.getWidth()) + " x "
                       + juce::String (image.getHeight()) + " (" + juce::String (scale, 0) + "x)";

    measure (label.toRawUTF8(), 50, [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        page->paintEntireComponent (g, true);
    });
}
} // namespace

int main (int argc, char** argv)
{
    const auto repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 20;

    BenchHome home;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        TinkerbeatAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        measure ("construct the editor", repeats, [&] { std::unique_ptr<TinkerbeatAudioProcessorEditor> e (newEditor (processor)); });

        std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (newEditor (processor));
        paintWindow (*editor, 1.0f);
        paintWindow (*editor, 2.0f);

        // The pattern-editing pages in front, each under its own label.
        for (const auto& [tab, name] : { std::pair (0, ", Grid"), std::pair (1, ", Arranger") })
        {
            editor->tabs.setCurrentTabIndex (tab);
            paintWindow (*editor, 2.0f, name);
        }

        for (auto* tab : { "Mixer", "FX", "Settings" })
            paintPage (*editor, tab, 2.0f);
    }

    return 0;
}
