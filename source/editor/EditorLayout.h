#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the window's children sit, in design units of the fixed-size content component, and how that
    component is scaled into a window of any size. */
namespace EditorLayout
{
constexpr int kDesignWidth = 1012;
constexpr int kPluginHeight = 672;
constexpr int kStandaloneHeight = 704; // the transport row takes 32 more above the tab frame

constexpr int designHeight (bool standalone) { return standalone ? kStandaloneHeight : kPluginHeight; }

/** Depth of the tab bar; the tab buttons are drawn 10 below its top, 26 high. */
constexpr int kTabBarDepth = 38;

struct Frame
{
    juce::Rectangle<int> playButton, bpmLabel, bpmStepper, tabs, presetsLabel, prevPresetButton, presetCombo,
        nextPresetButton, savePresetButton, messageStrip;
};

/** The standalone application: the transport row on top, then the tab frame. */
inline const Frame kStandaloneFrame {
    { 16, 16, 70, 24 },  // playButton
    { 94, 16, 40, 24 },  // bpmLabel
    { 134, 16, 90, 24 }, // bpmStepper
    { 0, 48, 1012, 594 },  // tabs
    { 667, 58, 52, 26 },   // presetsLabel
    { 725, 58, 22, 26 },   // prevPresetButton
    { 753, 58, 160, 26 },  // presetCombo
    { 913, 58, 22, 26 },   // nextPresetButton
    { 941, 58, 55, 26 },   // savePresetButton
    { 16, 652, 980, 36 },  // messageStrip
};

/** The plug-in: no transport row; the preset row lies on the tab bar, right of the last tab. */
inline const Frame kPluginFrame {
    {}, {}, {},            // the transport row is hidden
    { 0, 16, 1012, 594 },  // tabs
    { 667, 26, 52, 26 },   // presetsLabel
    { 725, 26, 22, 26 },   // prevPresetButton
    { 753, 26, 160, 26 },  // presetCombo
    { 913, 26, 22, 26 },   // nextPresetButton
    { 941, 26, 55, 26 },   // savePresetButton
    { 16, 620, 980, 36 },  // messageStrip
};

inline const Frame& frame (bool standalone) { return standalone ? kStandaloneFrame : kPluginFrame; }

/** The uniform scale of the design into a window, and the offsets that centre it (letterboxing). */
struct Fit
{
    float scale = 1.0f;
    int offsetX = 0;
    int offsetY = 0;

    juce::AffineTransform transform() const
    {
        return juce::AffineTransform::scale (scale).translated ((float) offsetX, (float) offsetY);
    }
};

inline Fit fit (int windowWidth, int windowHeight, int designHeight)
{
    const auto w = (float) juce::jmax (windowWidth, 1);
    const auto h = (float) juce::jmax (windowHeight, 1);
    Fit result;
    result.scale = juce::jmin (w / (float) kDesignWidth, h / (float) designHeight);

    const auto scaledWidth = juce::roundToInt ((float) kDesignWidth * result.scale);
    const auto scaledHeight = juce::roundToInt ((float) designHeight * result.scale);
    result.offsetX = juce::jmax (0, (windowWidth - scaledWidth) / 2);
    result.offsetY = juce::jmax (0, (windowHeight - scaledHeight) / 2);
    return result;
}

/** The window's size limits and first size: 0.75 to 2 times the design, opened at 961 wide and 0.95 of the
    design's height. */
constexpr int kMinWidth = 759;
constexpr int kMaxWidth = 2 * kDesignWidth;
constexpr int kInitialWidth = 961;
inline int minHeight (int designHeight) { return juce::roundToInt (0.75 * designHeight); }
inline int maxHeight (int designHeight) { return 2 * designHeight; }
inline int initialHeight (int designHeight) { return juce::roundToInt (0.95 * designHeight); }
} // namespace EditorLayout
