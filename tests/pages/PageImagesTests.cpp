// The kit page, the sample page and the open preset browser (both its sections, the User one saying that the user
// presets file is damaged) painted whole in both themes. Each picture is checked for the theme's colours where the
// design puts them; with TINKERBEAT_PAGE_IMAGES naming a folder, the pictures are also written there as PNG files
// for a person to look at.

#include "support/EditorTest.h"
#include "pages/SampleFiles.h"
#include "support/Pixels.h"

#include <cstdlib>

namespace
{
struct Picture
{
    const char* label;
    int tab;
    bool browserOpen;
    bool userSection = false; // the browser on its User section, which says the user presets file is damaged
};

const Picture kPictures[] = {
    { "Kit", 2, false },
    { "Sample", 3, false },
    { "PresetBrowser", 2, true },
    { "PresetBrowserUser", 2, true, true },
};

void writeIfAsked (const juce::Image& image, const juce::String& fileName)
{
    const char* folder = std::getenv ("TINKERBEAT_PAGE_IMAGES");
    if (folder == nullptr || *folder == 0)
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << fileName;
    juce::PNGImageFormat().writeImageToStream (image, out);
}

class PageImagesOnScreen : public EditorTest
{
};
} // namespace

TEST_F (PageImagesOnScreen, PagesAndTheOpenBrowserPaintInBothThemes)
{
    DesktopUser user (editor, DesktopUser::Placement::onScreen);

    // Something to see: a user sample, a missing one, a selection, a flash and a preview under way.
    ChosenSampleFiles files;
    const auto hit = files.folder.file ("Deep Hit.wav");
    ChosenSampleFiles::writeHit (hit, 30000);
    editor.kitTab.handleChosenFile (0, 1, hit);
    drums.setSlotMissing (2, 3, "/old/kits/Clap Old.wav");
    drums.clearSlot (6, 3);
    editor.refreshKitTab();
    drums.selectedLane = 0;
    drums.selectedSlot = 1;
    drums.slots[0][1].startMs = 20.0f;
    drums.slots[0][1].attackMs = 30.0f;
    drums.slots[0][1].lengthPercent = 80.0f;
    drums.slots[0][1].decayPercent = 40.0f;

    const std::string damaged = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Half";
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithData (damaged.data(), damaged.size()));

    for (const auto themeIndex : { Theme::kLightIndex, Theme::kDarkIndex })
    {
        editor.setTheme (themeIndex);
        const auto& scheme = *Theme::gActive;
        const juce::String themeName (themeIndex == Theme::kDarkIndex ? "Dark" : "Light");

        for (const auto& picture : kPictures)
        {
            editor.tabs.setCurrentTabIndex (picture.tab);
            editor.sampleTab.timerCallback();
            editor.sampleTab.shownPlayhead = 0.4f;
            editor.kitTab.flashLevels[4][0] = 0.55f;
            editor.showFeedback ("Picture of the " + juce::String (picture.label) + " page");

            if (picture.browserOpen)
            {
                processor.showUserPresets = picture.userSection;
                user.click (editor.presetCombo, editor.presetCombo.getLocalBounds().getCentre());
                dispatchPendingMessages();
                ASSERT_NE (editor.presetPanel, nullptr);
            }

            const auto image = editor.content.createComponentSnapshot (editor.content.getLocalBounds(), true, 1.0f);
            writeIfAsked (image, "Page_" + juce::String (picture.label) + "_" + themeName + ".png");

            // The page's background left of its panel, and the panel itself.
            const auto pageTop = editor.tabs.getY() + editor.tabs.getTabBarDepth();
            EXPECT_TRUE (pixels::pixelIs (image, 8, pageTop + 300, scheme.background)) << picture.label << " " << themeName;
            EXPECT_TRUE (pixels::pixelIs (image, 20, pageTop + 300, scheme.panel)) << picture.label << " " << themeName;

            if (picture.browserOpen)
            {
                const auto panel = editor.presetPanel->getPanelBounds();
                EXPECT_TRUE (pixels::pixelIs (image, panel.getX() + 4, panel.getBottom() - 4, scheme.panel)) << themeName;
                user.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
                dispatchPendingMessages();
            }
        }
    }
}
