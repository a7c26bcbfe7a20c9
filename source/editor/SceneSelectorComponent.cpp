/*
 * Lays out a row of kNumScenes text buttons from gridStartX, colours the edited scene with the
 * accent and paints a translucent marker behind the scene in play. A click travels through
 * onSceneButtonClicked to the listener as a zero-based index, while the page sets both scenes from
 * outside. Colours come from Theme::gActive each time applyButtonColours or paint runs, so
 * lookAndFeelChanged is the path by which a theme change reaches the row.
 */
#include "editor/SceneSelectorComponent.h"

#include "editor/Theme.h"

namespace
{
constexpr int kDefaultButtonWidth = 40;
constexpr int kDefaultButtonPitch = 50;
constexpr int kMarkerGrowth = 3;
constexpr float kMarkerCornerRadius = 5.0f;
constexpr float kMarkerAlpha = 0.3f;
}

SceneSelectorComponent::SceneSelectorComponent()
{
    for (int i = 0; i < kNumScenes; ++i)
    {
        auto& button = sceneButtons[(size_t) i];
        // The text counts from 1, so the button reading "1" reports scene 0.
        button.setButtonText (juce::String (i + 1));
        // The highlight comes only from setCurrentScene through the colours, never from the
        // button's own toggle state.
        button.setClickingTogglesState (false);
        // The index is captured by value, so each button reports its own scene.
        button.onClick = [this, i] { onSceneButtonClicked (i); };
        addAndMakeVisible (button);
    }
    applyButtonColours();
}

void SceneSelectorComponent::setCurrentScene (int scene)
{
    // No range check: an index outside 0 .. 15 simply leaves every button unhighlighted.
    if (scene == currentScene)
        return;

    currentScene = scene;
    applyButtonColours();
}

void SceneSelectorComponent::setPlayingScene (int scene)
{
    if (scene == playingScene)
        return;

    // Only the old and new markers change; the rest of the row stays as it is.
    const auto markerArea = [this] (int s) {
        // The same 3-pixel growth as in paint, so the repaint covers the whole marker; an
        // out-of-range scene yields an empty rectangle that repaints nothing.
        return juce::isPositiveAndBelow (s, kNumScenes) ? sceneButtons[(size_t) s].getBounds().expanded (kMarkerGrowth)
                                                        : juce::Rectangle<int>();
    };
    // Taken before playingScene changes, so the old marker gets erased.
    const auto oldArea = markerArea (playingScene);
    playingScene = scene;
    repaint (oldArea);
    repaint (markerArea (playingScene));
}

void SceneSelectorComponent::setGridStartX (int x)
{
    gridStartX = x;
    resized();
}

void SceneSelectorComponent::setButtonSizeAndSpacing (int width, int pitch)
{
    // Anything below 1 is stored as 0, which resized reads as "use the default".
    buttonWidth = width < 1 ? 0 : width;
    buttonPitch = pitch < 1 ? 0 : pitch;
    resized();
}

void SceneSelectorComponent::onSceneButtonClicked (int index)
{
    if (listener != nullptr)
        listener->sceneSelected (index);
}

void SceneSelectorComponent::lookAndFeelChanged()
{
    applyButtonColours();
    repaint();
}

void SceneSelectorComponent::colourSceneButton (juce::TextButton& button, bool highlighted)
{
    const auto& scheme = *Theme::gActive;
    const auto textColour = highlighted ? Theme::inkOnAccent (scheme) : scheme.text;
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (highlighted ? scheme.accent : scheme.cell));
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
}

void SceneSelectorComponent::applyButtonColours()
{
    for (int i = 0; i < kNumScenes; ++i)
        colourSceneButton (sceneButtons[(size_t) i], i == currentScene);
}

void SceneSelectorComponent::paint (juce::Graphics& g)
{
    if (! juce::isPositiveAndBelow (playingScene, kNumScenes))
        return;

    // Painted by this parent before its child buttons, so the marker only shows as a rim around
    // the playing button.
    const auto marker = sceneButtons[(size_t) playingScene].getBounds().expanded (kMarkerGrowth).toFloat();
    g.setColour (Theme::gActive->playhead.withAlpha (kMarkerAlpha));
    g.fillRoundedRectangle (marker, kMarkerCornerRadius);
}

void SceneSelectorComponent::resized()
{
    const auto h = getHeight();
    // At most 30 pixels, keeping 3 pixels above and below; for h = 40 this gives height 30 and y =
    // (34 - 30) / 2 + 3 = 5.
    const auto buttonHeight = juce::jmin (h - 6, 30);
    const auto y = (h - 6 - buttonHeight) / 2 + 3;
    const auto width = buttonWidth == 0 ? kDefaultButtonWidth : buttonWidth;
    const auto pitch = buttonPitch == 0 ? kDefaultButtonPitch : buttonPitch;

    // With the default pitch the last button starts at gridStartX + 750 and ends at gridStartX +
    // 790.
    for (int i = 0; i < kNumScenes; ++i)
        sceneButtons[(size_t) i].setBounds (gridStartX + i * pitch, y, width, buttonHeight);
}
