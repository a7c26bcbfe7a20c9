// The window's frame: the design scaled uniformly into any window size, letterboxed in the background colour,
// with the transport row only in the standalone application and the seven tabs in their order.

#include "EditorRig.h"

#include "editor/EditorLayout.h"
#include "editor/Theme.h"

namespace
{
/** Where a child of the content ends up in the window. */
juce::Rectangle<int> inWindow (const TinkerbeatAudioProcessorEditor& editor, juce::Component& child)
{
    return editor.getLocalArea (&child, child.getLocalBounds());
}

struct ScaleCase
{
    Wrapper wrapper;
    int width, height;
    float scale;
    int offsetX, offsetY;
};

void PrintTo (const ScaleCase& c, std::ostream* out)
{
    *out << wrapperName (c.wrapper) << " " << c.width << "x" << c.height;
}

class EditorScale : public ::testing::TestWithParam<ScaleCase>
{
};
} // namespace

TEST_P (EditorScale, DesignIsScaledUniformlyAndCentredInTheWindow)
{
    const auto& c = GetParam();
    EditorRig rig (c.wrapper);
    auto& editor = *rig.editor;
    editor.setSize (c.width, c.height);

    const auto designHeight = EditorLayout::designHeight (c.wrapper == Wrapper::standalone);
    EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1012, designHeight));

    const auto shown = inWindow (editor, editor.content);
    EXPECT_EQ (shown.getX(), c.offsetX);
    EXPECT_EQ (shown.getY(), c.offsetY);
    EXPECT_NEAR (shown.getWidth(), 1012.0f * c.scale, 1.0f);
    EXPECT_NEAR (shown.getHeight(), (float) designHeight * c.scale, 1.0f);

    if (c.width == 0)
        return; // the degenerate window only has to survive

    // The strip keeps its design place at every scale: 16 in from the left, 16 up from the bottom.
    const auto strip = editor.getLocalArea (&editor.content, juce::Rectangle<int> (16, designHeight - 52, 980, 36));
    EXPECT_EQ (strip, juce::Rectangle<int> (c.offsetX + juce::roundToInt (16 * c.scale),
                                            c.offsetY + juce::roundToInt ((float) (designHeight - 52) * c.scale),
                                            juce::roundToInt (980 * c.scale), juce::roundToInt (36 * c.scale)))
        << "scale " << c.scale;
}

INSTANTIATE_TEST_SUITE_P (Windows, EditorScale,
    ::testing::Values (ScaleCase { Wrapper::plugin, 1012, 672, 1.0f, 0, 0 },
                       ScaleCase { Wrapper::standalone, 1012, 704, 1.0f, 0, 0 },
                       ScaleCase { Wrapper::plugin, 2024, 1344, 2.0f, 0, 0 },
                       ScaleCase { Wrapper::standalone, 2024, 1408, 2.0f, 0, 0 },
                       ScaleCase { Wrapper::plugin, 759, 504, 0.75f, 0, 0 },
                       // Twice as wide as high: letterboxed left and right, (1344 - 1012) / 2 = 166.
                       ScaleCase { Wrapper::plugin, 1344, 672, 1.0f, 166, 0 },
                       // Too high: letterboxed above and below, (1000 - 704) / 2 = 148.
                       ScaleCase { Wrapper::standalone, 1012, 1000, 1.0f, 0, 148 },
                       ScaleCase { Wrapper::plugin, 0, 0, 1.0f / 1012.0f, 0, 0 }));

TEST (EditorLayout, OpensAt961WideWithTheLimitsAndAspectOfItsWrapper)
{
    struct Row
    {
        Wrapper wrapper;
        int height, minHeight, maxHeight;
    };
    for (const auto row : { Row { Wrapper::plugin, 638, 504, 1344 }, Row { Wrapper::standalone, 669, 528, 1408 } })
    {
        SCOPED_TRACE (wrapperName (row.wrapper));
        EditorRig rig (row.wrapper);
        auto& editor = *rig.editor;

        EXPECT_EQ (editor.getWidth(), 961);
        EXPECT_EQ (editor.getHeight(), row.height);
        EXPECT_TRUE (editor.isResizable());

        auto* constrainer = editor.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMinimumWidth(), 759);
        EXPECT_EQ (constrainer->getMaximumWidth(), 2024);
        EXPECT_EQ (constrainer->getMinimumHeight(), row.minHeight);
        EXPECT_EQ (constrainer->getMaximumHeight(), row.maxHeight);
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(),
                          1012.0 / EditorLayout::designHeight (row.wrapper == Wrapper::standalone));
    }
}

TEST (EditorLayout, TransportRowOnlyInTheStandaloneAndTheTabFrameBelowIt)
{
    EditorRig plugin (Wrapper::plugin);
    EditorRig standalone (Wrapper::standalone);

    for (auto* rig : { &plugin, &standalone })
    {
        auto& editor = *rig->editor;
        const auto isStandalone = rig == &standalone;
        SCOPED_TRACE (isStandalone ? "standalone" : "plug-in");
        editor.setSize (1012, EditorLayout::designHeight (isStandalone));

        for (auto* child : std::initializer_list<juce::Component*> { &editor.playButton, &editor.bpmLabel, &editor.bpmStepper })
            EXPECT_EQ (child->isVisible(), isStandalone);

        const auto& frame = EditorLayout::frame (isStandalone);
        EXPECT_EQ (inWindow (editor, editor.tabs), frame.tabs);
        EXPECT_EQ (inWindow (editor, editor.tabs).getY(), isStandalone ? 48 : 16);
        EXPECT_EQ (inWindow (editor, editor.presetCombo), frame.presetCombo);
        EXPECT_EQ (inWindow (editor, editor.savePresetButton), frame.savePresetButton);
        if (isStandalone)
        {
            EXPECT_EQ (inWindow (editor, editor.playButton), juce::Rectangle<int> (16, 16, 70, 24));
            EXPECT_EQ (inWindow (editor, editor.bpmStepper), juce::Rectangle<int> (134, 16, 90, 24));
        }

        // The preset row sits on the tab bar level with the tab buttons, 10 below the bar's top, right of the tabs.
        const auto tabBar = inWindow (editor, editor.tabs.getTabbedButtonBar());
        EXPECT_EQ (inWindow (editor, editor.presetsLabel).getY(), tabBar.getY() + 10);
        EXPECT_EQ (tabBar.getHeight(), 38);
    }
}

TEST (EditorLayout, SevenTabsInOrderEachShowingItsOwnPage)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    EXPECT_EQ (editor.tabs.getTabNames(),
               juce::StringArray ({ "Grid", "Arranger", "Kit", "Sample", "Mixer", "FX", "Settings" }));

    const juce::Component* expected[] { &editor.drumTab, &editor.arrangerTab, &editor.kitTab, &editor.sampleTab,
                                        &editor.mixerTab, &editor.fxTab, &editor.settingsTab };
    for (int i = 0; i < 7; ++i)
    {
        editor.tabs.setCurrentTabIndex (i);
        EXPECT_EQ (editor.tabs.getCurrentContentComponent(), expected[i]) << i;
        EXPECT_EQ (editor.tabs.getTabBackgroundColour (i), Theme::gActive->background) << i;
    }

    // The frame does not own its pages: closing the window leaves them to the editor, which deletes them once.
    rig.editor.reset();
}

TEST (EditorLayout, LetterboxMarginsArePaintedInTheBackground)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (1344, 672);

    juce::Image image (juce::Image::ARGB, 1344, 672, true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);

    const auto background = Theme::gActive->background;
    for (const auto point : { juce::Point<int> (0, 0), juce::Point<int> (165, 300), juce::Point<int> (1343, 0),
                              juce::Point<int> (1178, 100) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), background) << point.toString();

    // Inside the design, on the strip above its text, the strip's panel colour shows.
    EXPECT_EQ (image.getPixelAt (166 + 40, 620 + 3), Theme::gActive->panel);
}
