#pragma once

#include "editor/NumberDragBox.h"
#include "editor/PageClock.h"
#include "editor/SceneSelectorComponent.h"
#include "editor/StepButton.h"
#include "editor/UserClickButton.h"
#include "engine/processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <utility>

/** The "Grid" tab: the edited scene as 8 lane rows of step cells (Kick at the bottom), with the per-lane
    controls, the scene row and the scene-wide operations. It edits the engine's pattern store in place; its
    20 Hz timer moves the playheads, follows the playing scene when asked and catches up with edits made
    elsewhere. Every user action is confirmed in the editor's status strip. */
class DrumTab : public juce::Component,
                public SceneSelectorComponent::Listener,
                private juce::Timer
{
public:
    static constexpr int kNumLanes = DrumProcessor::NUM_LANES;
    static constexpr int kNumSteps = DrumProcessor::NUM_STEPS;
    static constexpr int kBaseSteps = 16; // steps per lane with polymeter off, and the grid's base columns
    static constexpr int kMinLaneSteps = 2;  // the lane boxes' limits; the engine itself only clamps to 1 .. 32
    static constexpr int kMinLaneLength = 3;
    static constexpr int kMaxLaneLength = 16;

    explicit DrumTab (TinkerbeatAudioProcessor& processor);
    ~DrumTab() override;

    /** Brings every cell in line with the edited scene. Called after the page's edits and by the editor after
        a preset load or a host state restore. */
    void updateButtonStates();

    /** Switches following of the playing scene, without a message. */
    void setFollowArranger (bool on);

    /** Copies the edited scene's step counts and loop lengths into the lane boxes, without writing back. */
    void syncLaneClockBoxes();

    /** The scene row's click: edits that scene. */
    void sceneSelected (int scene) override;

    /** A click on cell (lane, step): toggles it, or cycles its slot in per-step slot mode. */
    void onStepButtonClicked (int lane, int step);

    /** The cell rectangle of a lane's step in the edited scene, in page coordinates. */
    juce::Rectangle<int> cellBounds (int lane, int step) const;

    /** The lanes Random and Mutate act on, as [first, last): all eight, or the lane the filter names. */
    std::pair<int, int> getSelectedLaneRange() const;

    //==============================================================================
    // Pattern generators. Every draw comes from `random`: the system generator in the product, a seeded one
    // in tests, where the same seed gives the same pattern.

    /** "Random": new steps, velocities and sample slot for the filtered lanes of the edited scene. */
    void randomizePattern (juce::Random& random);

    /** Clears a lane of a scene and writes one of the lane's rhythm templates with random changes. */
    void generateMusicalPattern (int lane, int scene, juce::Random& random);

    /** Clears a lane of a scene and writes random steps at the lane's density. */
    void generateRandomPattern (int lane, int scene, juce::Random& random);

    /** "Mutate": adds and removes a few steps in the filtered lanes of the edited scene. */
    void mutatePattern (juce::Random& random);

    //==============================================================================
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** One 20 Hz tick: playheads, lane clocks, follow and the scene row. Repaints only what changed. */
    void timerCallback() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

    // The controls, reachable by tests and the scripted runs as a user would reach them on screen.
    StepButton& getStepButton (int lane, int step) { return stepButtons[(size_t) lane][(size_t) step]; }
    NumberDragBox& getLaneStepsBox (int lane) { return laneStepsBoxes[(size_t) lane]; }
    NumberDragBox& getLaneLengthBox (int lane) { return laneLengthBoxes[(size_t) lane]; }
    juce::TextButton& getSlotButton (int lane) { return slotButtons[(size_t) lane]; }
    UserClickTextButton& getMuteButton (int lane) { return muteButtons[(size_t) lane]; }
    UserClickTextButton& getSoloButton (int lane) { return soloButtons[(size_t) lane]; }
    SceneSelectorComponent& getSceneSelector() { return sceneSelector; }
    juce::ComboBox& getLaneFilterBox() { return laneFilterBox; }
    juce::ToggleButton& getFollowToggle() { return followToggle; }

    /** The area a lane's playhead halo covers around its cell: the cell grown by 4 px on every side. */
    static juce::Rectangle<int> haloBounds (juce::Rectangle<int> cell) { return cell.expanded (kHaloGrowth); }

private:
    static constexpr int kHaloGrowth = 4;

    // The grid's fixed measures; only the horizontal positions and the panels follow the width.
    static constexpr int kCellHeight = 38;
    static constexpr int kCellPitch = 48; // from one cell's left edge to the next one's
    static constexpr int kRowPitch = 48;
    static constexpr int kGridY = 98;
    static constexpr int kStepNumberY = 78;
    static constexpr int kLabelWidth = 52;
    static constexpr int kSceneRowY = 506;

    void applyThemeColours();
    void computeLayout();
    void setFollowToggleState (bool on);
    int rowY (int lane) const noexcept { return kGridY + (kNumLanes - 1 - lane) * kRowPitch; }

    juce::Rectangle<int> cellBoundsFor (DrumProcessor::LaneGeometry geometry, int lane, int step) const;

    // Handlers of the controls.
    void onVelocityChanged (int lane, int step, float velocity);
    void onLaneStepsChanged (int lane, int steps);
    void onLaneLengthChanged (int lane, int length);
    void onSlotButtonClicked (int lane);
    void shiftSteps (bool left);
    void clearScene();
    void copyScene();
    void pasteScene();

    /** After a change of the edited scene or its lane clocks: cells, boxes, layout and a repaint. */
    void refreshEditedScene();

    juce::String slotButtonText (int lane) const;
    juce::String stepLabel (int lane, int value) const;
    bool arrangerSwitchOn() const;
    bool followTogglePossible() const;

    // Playheads: which halos are showing and which lanes' halos must be repainted.
    bool haloVisible (int lane) const;
    juce::Rectangle<int> haloArea (int lane) const;
    void repaintPlayheads();

    TinkerbeatAudioProcessor& processor;
    DrumProcessor& drumProcessor;

    SceneSelectorComponent sceneSelector;
    std::array<std::array<StepButton, kNumSteps>, kNumLanes> stepButtons;
    std::array<NumberDragBox, kNumLanes> laneStepsBoxes;
    std::array<NumberDragBox, kNumLanes> laneLengthBoxes;
    std::array<juce::TextButton, kNumLanes> slotButtons;
    std::array<UserClickTextButton, kNumLanes> muteButtons;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, kNumLanes> muteAttachments;
    std::array<UserClickTextButton, kNumLanes> soloButtons;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, kNumLanes> soloAttachments;
    juce::TextButton randomButton { "Random" };
    juce::TextButton mutateButton { "Mutate" };
    juce::ComboBox laneFilterBox;
    juce::Label rateLabel { {}, "Rate" };
    juce::ComboBox rateBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateAttachment;
    juce::Label swingLabel { {}, "Swing" };
    juce::Slider swingSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> swingAttachment;
    juce::TextButton shiftLeftButton { "<" };
    juce::TextButton shiftRightButton { ">" };
    juce::TextButton clearButton { "Clear" };
    juce::TextButton copyButton { "Copy" };
    juce::TextButton pasteButton { "Paste" };
    juce::ToggleButton followToggle { "Follow" };

    std::array<int, kNumLanes> lastPlayheadSteps {};
    std::array<int, kNumLanes> lastLaneSteps {};
    std::array<int, kNumLanes> lastLaneLengths {};
    bool lastPolymeterOn = false;
    int lastFollowedScene = -1;
    int lastHaloScene = 0; // the playing scene the halos were last drawn for

    int clipboardPatterns[kNumLanes][kNumSteps] {};
    float clipboardVelocities[kNumLanes][kNumSteps] {};
    int clipboardLaneSteps[kNumLanes] {};
    int clipboardLaneLengths[kNumLanes] {};
    bool clipboardFull = false;

    int gridX = 0, labelX = 0;
    juce::Rectangle<int> topPanel, gridPanel, scenePanel;

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumTab)
};
