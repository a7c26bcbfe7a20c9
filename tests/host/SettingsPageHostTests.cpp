// The settings page inside a host: the built module's own window, embedded as a DAW embeds it, shows a lane's
// output as "Not Mapped" exactly while the host has that output bus disabled, and follows the host within the
// page's 10 Hz refresh. The window is read back from the screen of a display of this test program's own.

#include "host/HostSupport.h"
#include "support/MessageLoop.h"
#include "support/OutputBuses.h"
#include "support/PrivateDisplay.h"

#include "support/X11Screen.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Before main: the host side and the module's own copy of the framework must both open this display.
const bool privateDisplay = PrivateDisplay::start();

// The editor's design, which the window scales: 1012 x 672 in a plug-in, the tab bar 38 deep at y 16.
constexpr double kDesignWidth = 1012.0, kDesignHeight = 672.0;
constexpr int kTabBarTop = 16, kTabBarDepth = 38;

TEST (SettingsPageInHost, RoutingStatusFollowsTheOutputBusesTheHostEnables)
{
    if (! privateDisplay)
        GTEST_SKIP() << "no X server (Xvfb) to show the editor on";

    auto instance = HostSupport::loadInstance();
    ASSERT_NE (instance, nullptr);

    // The clap goes to output 3, which the host has not enabled yet.
    auto* clapOut = HostSupport::parameterNamed (*instance, "Clap Audio Out");
    ASSERT_NE (clapOut, nullptr);
    clapOut->setValueNotifyingHost (2.0f / 8.0f);
    setOutputBusEnabled (*instance, 2, false);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    X11Screen screen;
    ASSERT_TRUE (screen.isOpen());
    const auto width = editor->getWidth(), height = editor->getHeight();
    X11Screen::WindowId pluginWindow = 0;
    ASSERT_TRUE (pumpUntil ([&]
    {
        pluginWindow = screen.findWindowOfSize ((X11Screen::WindowId) editor->getPeer()->getNativeHandle(), width, height);
        return pluginWindow != 0 && pluginWindow != (X11Screen::WindowId) editor->getPeer()->getNativeHandle();
    }, 5000)) << "the module's editor window did not appear";

    // Where the design lands in the window: scaled to fit and centred.
    const auto scale = std::min (width / kDesignWidth, height / kDesignHeight);
    const auto offset = juce::Point<double> ((width - std::round (kDesignWidth * scale)) / 2,
                                             (height - std::round (kDesignHeight * scale)) / 2).toInt().toDouble();
    const auto toWindow = [scale, offset] (juce::Rectangle<int> design)
    {
        return (design.toDouble() * scale + offset).getSmallestIntegerContainer();
    };

    // The "Settings" tab is the last of seven, each as wide as its name needs in the tab font (22.8 pt, 76 to 304).
    int tabLeft = 0, tabWidth = 0;
    for (auto* name : { "Grid", "Arranger", "Kit", "Sample", "Mixer", "FX", "Settings" })
    {
        tabLeft += tabWidth;
        tabWidth = juce::jlimit (2 * kTabBarDepth, 8 * kTabBarDepth, juce::Font (kTabBarDepth * 0.6f).getStringWidth (name));
    }
    const auto settingsTab = toWindow ({ tabLeft, kTabBarTop + 10, tabWidth, 26 });
    pumpUntil ([] { return false; }, 300);
    screen.click (pluginWindow, settingsTab.getCentre());

    // The status of lane i sits at (772, 122 + 44 i) on the page, which starts under the tab bar.
    const auto statusInk = [&] (int lane)
    {
        return screen.inkIn (pluginWindow, toWindow ({ 772, kTabBarTop + kTabBarDepth + 122 + 44 * lane + 8, 100, 24 }));
    };
    const auto notMapped = [&] { return statusInk (2) > 40; };

    const auto keepPicture = [&] (const char* name)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        juce::FileOutputStream out (file);
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
            juce::PNGImageFormat().writeImageToStream (screen.grab (pluginWindow, width, height), out);
        return file.getFullPathName();
    };

    ASSERT_TRUE (pumpUntil (notMapped, 3000)) << "the clap's output 3 shows no \"Not Mapped\" while the host has it off; "
                                              << "the window is in " << keepPicture ("tinkerbeat-settings-in-host.png");
    EXPECT_LT (statusInk (0), 5) << "the kick on the main output is mapped";

    setOutputBusEnabled (*instance, 2, true);
    // The page refreshes at 10 Hz; its timer runs in the module's own copy of the framework, so allow one more period.
    EXPECT_TRUE (pumpForPeriods ([&] { return ! notMapped(); }, 100, 3)) << "enabling output 3 clears the status at the next tick";

    setOutputBusEnabled (*instance, 2, false);
    EXPECT_TRUE (pumpForPeriods (notMapped, 100, 3)) << "disabling it again brings the status back at the next tick";

    // The view detaches from the module's window before the host's window goes.
    HostSupport::closeEditor (editor);
    instance->releaseResources();
}
} // namespace
