#include "scripted/Screenshots.h"

#include "editor/PluginEditor.h"
#include "editor/Theme.h"

#include <array>
#include <iterator>

namespace
{
constexpr int kMaxLevelsUp = 12;

/** Theme and tab are set this many beats before a capture, so that the page has drawn itself in them. */
constexpr double kPrepareLead = 0.5;

/** A capture comes this many beats after its bar, once the bar's first steps have lit up. */
constexpr double kCaptureDelay = 0.15;

struct Pass
{
    bool dark;
    const char* preset;
    const char* tab;   // nullptr: every tab
    const char* label; // nullptr: the tab's name
};

constexpr Pass kPasses[] {
    { true, "Rock 2", nullptr, nullptr },
    { true, "Polyrhythm 2", "Grid", "Polyrhythm" },
    { false, "EBM", nullptr, nullptr },
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file, 32768);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out) && out.getStatus().wasOk();
}
} // namespace

ShotController::ShotController (TinkerbeatAudioProcessorEditor& e)
    : ScriptedRun (e, "Screenshots run in the standalone app only", "Screenshots cancelled")
{
}

juce::File ShotController::findSourceTreeResources (const juce::File& executable)
{
    auto folder = executable;
    for (int level = 0; level < kMaxLevelsUp; ++level)
    {
        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            break;
        folder = parent;

        if (folder.getChildFile ("CMakeLists.txt").existsAsFile() && folder.getChildFile ("resources").isDirectory())
            return folder.getChildFile ("resources");
    }
    return {};
}

juce::String ShotController::fileNameFor (const Shot& shot)
{
    return "Screenshot_" + shot.label + "_" + (shot.theme == 0 ? "Light" : "Dark") + ".PNG";
}

bool ShotController::plan (juce::String& error)
{
    std::array<int, std::size (kPasses)> presetIndices {};
    for (size_t i = 0; i < presetIndices.size(); ++i)
    {
        presetIndices[i] = findPreset (kPasses[i].preset);
        if (presetIndices[i] < 0)
        {
            error = "Screenshots: preset " + quoted (kPasses[i].preset) + " not found";
            return false;
        }
    }

    outputDir = findSourceTreeResources (searchStart);
    if (outputDir == juce::File())
    {
        error = "Screenshots: source tree not found next to the app";
        return false;
    }

    shots.clear();
    const auto tabNames = editor.tabs.getTabNames();
    double bar = 0.0;
    int lastPreset = -1;

    for (size_t passIndex = 0; passIndex < presetIndices.size(); ++passIndex)
    {
        const auto& pass = kPasses[passIndex];
        const auto preset = presetIndices[passIndex];

        juce::Array<int> tabs;
        if (pass.tab == nullptr)
        {
            for (int i = 0; i < tabNames.size(); ++i)
                tabs.add (i);
        }
        else
        {
            const auto index = tabNames.indexOf (pass.tab, true);
            if (index < 0)
            {
                error = "Screenshots: unknown tab " + quoted (pass.tab);
                return false;
            }
            tabs.add (index);
        }

        for (const auto tab : tabs)
        {
            Shot shot;
            shot.tab = tab;
            shot.theme = pass.dark ? Theme::kDarkIndex : Theme::kLightIndex;
            shot.preset = preset;
            shot.label = pass.label != nullptr ? juce::String (pass.label) : tabNames[tab].replaceCharacter (' ', '_');

            if (preset != lastPreset)
            {
                // The preset plays for two bars before its first shot.
                shot.presetAtBar = bar;
                lastPreset = preset;
                bar += 2.0;
            }

            shot.atBar = bar;
            shots.push_back (shot);
            bar += 1.0;
        }
    }

    return ! shots.empty();
}

double ShotController::planSeconds() const
{
    return shots.empty() ? 0.0 : (shots.back().atBar + 1.0) * kBeatsPerBar * 60.0 / planBpm();
}

void ShotController::runStarting()
{
    savedTheme = editor.currentThemeIndex();
    nextShot = 0;
    written = 0;

    loadPreset (shots.front().preset, 0.0);
    prepare (0);

    presetLoaded = true;
    prepared = true;
}

void ShotController::prepare (size_t index)
{
    const auto& shot = shots[index];
    if (editor.currentThemeIndex() != shot.theme)
        editor.setTheme (shot.theme);
    editor.tabs.setCurrentTabIndex (shot.tab, true);

    // Before each shot, in case the user moved it back: the window hears that the pointer left before the capture.
    movePointerOffTheWindow();
}

void ShotController::movePointerOffTheWindow()
{
    // An editor that is not in a window on the screen has nothing under the pointer, which is not its to move.
    auto* top = editor.getTopLevelComponent();
    if (! top->isOnDesktop() || ! top->isShowing())
        return;

    const auto window = top->getScreenBounds();
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    if (! window.contains (pointer))
        return;

    // The first corner of a screen that the window leaves free.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto area = display.totalArea;
        for (const auto corner : { area.getTopLeft(), area.getTopRight() - juce::Point<int> (1, 0),
                                   area.getBottomLeft() - juce::Point<int> (0, 1), area.getBottomRight() - juce::Point<int> (1, 1) })
        {
            if (! window.contains (corner))
            {
                juce::Desktop::setMousePosition (corner);
                return;
            }
        }
    }
}

void ShotController::tick (double beat)
{
    if (nextShot >= shots.size())
        return;

    const auto& shot = shots[nextShot];

    if (! presetLoaded && shot.presetAtBar >= 0.0 && beat >= kBeatsPerBar * shot.presetAtBar)
    {
        loadPreset (shot.preset, kBeatsPerBar * shot.presetAtBar);
        presetLoaded = true;
    }

    if (! prepared && beat >= kBeatsPerBar * shot.atBar - kPrepareLead)
    {
        prepare (nextShot);
        prepared = true;
    }

    if (prepared && beat >= kBeatsPerBar * shot.atBar + kCaptureDelay)
    {
        capture (nextShot);
        presetLoaded = false;
        prepared = false;

        if (++nextShot == shots.size())
            stop (written == (int) shots.size() ? juce::String (written) + " screenshots written to " + outputDir.getFileName()
                                                : shortfallText(),
                  true);
    }
}

void ShotController::runStopped()
{
    // A run that wrote fewer files than it planned, however it ended, is not a success.
    if (written < (int) shots.size())
        setShortfall (shortfallText());

    editor.setTheme (savedTheme);
}

juce::String ShotController::shortfallText() const
{
    return "Screenshots: only " + juce::String (written) + " of " + juce::String ((int) shots.size()) + " written to "
         + outputDir.getFileName();
}

void ShotController::capture (size_t index)
{
    auto& content = editor.content;
    juce::Image image (juce::Image::RGB, juce::roundToInt (content.getWidth() * 2.0f),
                       juce::roundToInt (content.getHeight() * 2.0f), true);
    {
        juce::Graphics g (image);
        g.fillAll (Theme::gActive->background);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        content.paintEntireComponent (g, true);
    }

    // A file that cannot be written is not counted; the end of the run reports how many were.
    if (writePng (image, outputDir.getChildFile (fileNameFor (shots[index]))))
        ++written;
}
