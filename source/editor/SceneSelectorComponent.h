#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The row of 16 scene buttons under the step grid, with a marker behind the scene in play.
    It keeps no reference to the engine: the page pushes the edited and playing scene into it. */
class SceneSelectorComponent : public juce::Component
{
public:
    static constexpr int kNumScenes = 16;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A scene button was clicked; `scene` is 0 .. 15. */
        virtual void sceneSelected (int scene) = 0;
    };

    SceneSelectorComponent();
    ~SceneSelectorComponent() override = default;

    /** Colours a scene button, here or on the arranger's keypad: accent with the ink that reads on it when highlighted. */
    static void colourSceneButton (juce::TextButton& button, bool highlighted);

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    /** Highlights the edited scene; recolours only on a change. */
    void setCurrentScene (int scene);

    /** Marks the scene in play; outside 0 .. 15 no marker is drawn. Repaints only on a change. */
    void setPlayingScene (int scene);

    void setGridStartX (int x);

    /** Button width and the distance between button left edges; values below 1 mean the defaults 40 and 50. */
    void setButtonSizeAndSpacing (int width, int pitch);

    /** Reports a click on button `index` to the listener, when one is set. */
    void onSceneButtonClicked (int index);

    int getCurrentScene() const noexcept { return currentScene; }
    juce::TextButton& getButton (int index) { return sceneButtons[(size_t) index]; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applyButtonColours();

    int gridStartX = 0;
    int buttonWidth = 0;
    int buttonPitch = 0;
    std::array<juce::TextButton, kNumScenes> sceneButtons;
    int currentScene = 0;
    int playingScene = -1;
    Listener* listener = nullptr; // not owned

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneSelectorComponent)
};
