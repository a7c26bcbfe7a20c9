// Idle benchmark: how often the plug-in's editor, open and at rest, wakes the host's message thread. The editor
// sits in a window on the display and the real message loop runs for a few seconds with each page in front, first
// with the pointer away from the window, then with the pointer resting over it. Per second it prints the message
// thread's wake-ups (its voluntary context switches, as the kernel counts them), the events the message loop
// handled (timer messages, X events, posted calls) and the CPU time of the whole program, in per cent of a core.
// Needs a display: run under xvfb-run.
// Run: build/EditorIdleBench [seconds per case]

#include "bench/BenchHome.h"
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "hosting/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace juce
{
// The framework's own step of its message loop: it waits for the next event and handles it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** How many times the calling thread has gone to sleep of its own accord and been woken again. */
long voluntarySwitches()
{
    std::ifstream status ("/proc/thread-self/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline (status, line);)
        if (line.rfind (key, 0) == 0)
            return std::stol (line.substr (key.size()));
    return -1;
}

struct Rates
{
    double wakeUps = 0.0, events = 0.0, cpuPercent = 0.0;
};

/** Runs the real message loop for `seconds`; the loop sleeps until something wakes it, as a host's does. */
Rates runMessageLoop (double seconds)
{
    bool over = false;
    juce::Timer::callAfterDelay (juce::roundToInt (seconds * 1000.0), [&over] { over = true; });

    const auto switchesBefore = voluntarySwitches();
    const auto cpuBefore = std::clock();
    long events = 0;
    while (! over)
        if (juce::dispatchNextMessageOnSystemQueue (false))
            ++events;

    const auto cpuSeconds = (double) (std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    return { (double) (voluntarySwitches() - switchesBefore) / seconds, (double) events / seconds,
             100.0 * cpuSeconds / seconds };
}

/** A point of the window, on the screen, over which no control shows a tooltip: the status strip's middle. */
juce::Point<int> restingPlace (TinkerbeatAudioProcessorEditor& editor)
{
    const auto& frame = EditorLayout::frame (editor.isStandalone());
    return editor.content.localPointToGlobal (frame.messageStrip.getCentre());
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (0.5, std::atof (argv[1])) : 3.0;
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::printf ("EditorIdleBench puts the editor on a display: run it under xvfb-run -a\n");
        return 1;
    }

    BenchHome home;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        TinkerbeatAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (
            dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (60, 60);
        ignoreXErrors(); // a display without a window manager lacks some atoms the framework names
        editor->addToDesktop (0);
        editor->setVisible (true);

        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto refresh = display != nullptr ? display->verticalFrequencyHz.value_or (0.0) : 0.0;
        std::printf ("An open editor at rest (plug-in, %d x %d): per second of the message loop, %.1f s per case.\n"
                     "The framework paints each window on its own clock at the display's refresh rate (%s).\n\n",
                     editor->getWidth(), editor->getHeight(), seconds,
                     refresh > 0.0 ? (juce::String (refresh, 0) + " Hz").toRawUTF8() : "unknown here: 100 Hz");

        juce::Desktop::setMousePosition ({ 2, 2 });
        runMessageLoop (2.5); // the window maps and paints, and the welcome message runs out

        const struct
        {
            const char* name;
            juce::Point<int> pointer;
        } placements[] = { { "pointer away", { 2, 2 } }, { "pointer over the window", restingPlace (*editor) } };

        std::printf ("%-10s", "page");
        for (const auto& placement : placements)
            std::printf ("   %-32s", placement.name);
        std::printf ("\n%-10s", "");
        for (size_t i = 0; i < std::size (placements); ++i)
            std::printf ("   %9s %12s %9s", "wake-ups", "loop events", "CPU %");
        std::printf ("\n");

        auto& tabs = editor->tabs;
        std::vector<std::vector<Rates>> table ((size_t) tabs.getNumTabs());
        for (const auto& placement : placements)
        {
            juce::Desktop::setMousePosition (placement.pointer);
            for (int tab = 0; tab < tabs.getNumTabs(); ++tab)
            {
                tabs.setCurrentTabIndex (tab);
                runMessageLoop (1.0); // the page paints and settles
                table[(size_t) tab].push_back (runMessageLoop (seconds));
            }
        }

        for (int tab = 0; tab < tabs.getNumTabs(); ++tab)
        {
            std::printf ("%-10s", tabs.getTabNames()[tab].toRawUTF8());
            for (const auto& rates : table[(size_t) tab])
                std::printf ("   %9.1f %12.1f %9.2f", rates.wakeUps, rates.events, rates.cpuPercent);
            std::printf ("\n");
        }

        editor.reset();
    }

    return 0;
}
