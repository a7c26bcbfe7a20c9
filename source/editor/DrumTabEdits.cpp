// The grid page's edits of the pattern store and their status messages.

#include "editor/DrumTab.h"

#include "editor/EditorServices.h"
#include "editor/Theme.h"
#include "engine/processor/ParameterLookup.h"
#include "pages/LaneSwitches.h"

#include <cmath>

namespace
{
// Star values cycle 0 → 1 → 2 → 3 → 4 → 0 through a modulo by this count, so 0 always means the
// step is off.
constexpr int kNumStarValues = 5; // off, slots 1 to 4

juce::String laneName (int lane) { return DrumLanes::kLanes[(size_t) lane].displayName; }

/** The most steps a lane may have over a loop of `length` base steps. */
int maxStepsFor (int length) { return juce::jmin (2 * length, DrumProcessor::NUM_STEPS); }
} // namespace

//==============================================================================
void DrumTab::updateButtonStates()
{
    // The editing scene is read once, so every cell of the refresh comes from one scene even if
    // another thread switches it mid-loop.
    const auto scene = drumProcessor.editingScene.load();
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        // Every cell up to kNumSteps is refreshed, not only the lane's current step count, so
        // cells past a short lane still match the store.
        for (int step = 0; step < kNumSteps; ++step)
        {
            const int value = drumProcessor.patterns[scene][lane][step];
            auto& cell = getStepButton (lane, step);
            cell.setOn (value != 0);
            cell.setVelocity (drumProcessor.velocities[scene][lane][step]);
            cell.setLabel (stepLabel (lane, value));
        }
    }
}

juce::String DrumTab::stepLabel (int lane, int value) const
{
    // A number shows only in per-step slot mode and only on a lit step: value 3 gives "3", value 0
    // gives an empty label.
    return drumProcessor.starModes[lane] && value != 0 ? juce::String (value) : juce::String();
}

juce::String DrumTab::slotButtonText (int lane) const
{
    // In per-step slot mode the button shows "*"; otherwise it shows the zero-based sample index
    // as a 1-based slot, so index 0 reads "1".
    return drumProcessor.starModes[lane] ? juce::String ("*") : juce::String (drumProcessor.getCurrentSampleIndex (lane) + 1);
}

void DrumTab::syncLaneClockBoxes()
{
    const auto scene = drumProcessor.editingScene.load();
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const int steps = drumProcessor.laneStepsPerScene[scene][lane];
        const int length = drumProcessor.laneLengthsPerScene[scene][lane];
        // These are kept as the last lane clocks the page has shown.
        lastLaneSteps[(size_t) lane] = steps;
        lastLaneLengths[(size_t) lane] = length;

        // The upper bound follows the lane's length: length 5 gives 2 .. 10, length 16 gives 2 ..
        // 32, and jmax keeps the bound at 2 or more.
        getLaneStepsBox (lane).setRange (kMinLaneSteps, juce::jmax (kMinLaneSteps, maxStepsFor (length)));
        getLaneStepsBox (lane).setValue (steps);
        getLaneLengthBox (lane).setValue (length);
    }
}

void DrumTab::refreshEditedScene()
{
    // Cells and boxes come first, then resized() redoes the layout for the new lane clocks before
    // the repaint.
    updateButtonStates();
    syncLaneClockBoxes();
    resized();
    repaint();
}

std::pair<int, int> DrumTab::getSelectedLaneRange() const
{
    // An id of 0 (nothing chosen) or 1 means all lanes; id k from 2 up picks lane k - 2, so id 3
    // gives [1, 2).
    const auto id = laneFilterBox.getSelectedId();
    if (id < 2)
        return { 0, kNumLanes };
    return { id - 2, id - 1 };
}

bool DrumTab::arrangerSwitchOn() const
{
    // The switch counts as on when its raw value is at least 0.5.
    return ParameterLookup::rawValue (processor.parameters, ParamIds::arrangerOn).load() >= 0.5f;
}

bool DrumTab::followTogglePossible() const
{
    // Following needs something other than the edited scene to choose what plays: the host or the arranger.
    return drumProcessor.hostScene.load() >= 0 || arrangerSwitchOn();
}

void DrumTab::setFollowArranger (bool on)
{
    // The returned old value is not used; the toggle is then set without notification, so no click
    // handler or message runs.
    drumProcessor.followArranger.exchange (on);
    setFollowToggleState (on);
}

void DrumTab::setFollowToggleState (bool on)
{
    // A disabled toggle ignores state changes on some paths; enable it for the call and restore it after.
    const bool wasEnabled = followToggle.isEnabled();
    followToggle.setEnabled (true);
    followToggle.setToggleState (on, juce::dontSendNotification);
    followToggle.setEnabled (wasEnabled);
}

//==============================================================================
void DrumTab::onStepButtonClicked (int lane, int step)
{
    // Clicks outside the grid are ignored.
    if (! juce::isPositiveAndBelow (lane, kNumLanes) || ! juce::isPositiveAndBelow (step, kNumSteps))
        return;

    const auto scene = drumProcessor.editingScene.load();
    auto& value = drumProcessor.patterns[scene][lane][step];
    auto& velocity = drumProcessor.velocities[scene][lane][step];
    const int oldValue = value;
    const bool starMode = drumProcessor.starModes[lane];
    // In slot mode an out-of-range value is clamped first, so 7 becomes 4 and then wraps to 0.
    // Otherwise any non-zero value turns off and 0 turns on as 1.
    const int newValue = starMode ? (juce::jlimit (0, kNumStarValues - 1, oldValue) + 1) % kNumStarValues
                                  : (oldValue == 0 ? 1 : 0);

    // The velocity goes first, so the audio thread never plays a freshly lit step at a stale velocity.
    if (oldValue == 0 && newValue != 0)
        velocity = 1.0f;
    // The value is written only after the velocity.
    value = newValue;

    // Only the clicked cell is updated, not the whole grid.
    auto& cell = getStepButton (lane, step);
    cell.setOn (newValue != 0);
    cell.setVelocity (velocity);
    cell.setLabel (stepLabel (lane, newValue));

    // Steps are shown 1-based in the message.
    const auto prefix = laneName (lane) + " step " + juce::String (step + 1) + ": ";
    if (starMode)
        postFeedback (*this, prefix + (newValue == 0 ? juce::String ("off") : "slot " + juce::String (newValue)), "action.step");
    else
        postFeedback (*this, prefix + (newValue != 0 ? "on" : "off"), "action.step");
}

void DrumTab::onVelocityChanged (int lane, int step, float velocity)
{
    const auto scene = drumProcessor.editingScene.load();
    // The velocity is clamped to 0 .. 1 before it is stored, and the message rounds it: 0.456
    // shows as 46%.
    const auto clamped = juce::jlimit (0.0f, 1.0f, velocity);
    drumProcessor.velocities[scene][lane][step] = clamped;

    const auto percent = (int) std::round (clamped * 100.0f);
    postFeedback (*this, laneName (lane) + " step " + juce::String (step + 1) + ": volume " + juce::String (percent) + "%",
                 "action.stepvolume");
}

void DrumTab::onLaneStepsChanged (int lane, int steps)
{
    const auto scene = drumProcessor.editingScene.load();
    // The limit comes from the length stored in the engine, not from the length box.
    const int length = drumProcessor.laneLengthsPerScene[scene][lane];
    // The box's range already holds the steps to 2 .. max(2, min(2 L, 32)); clamp again for the engine's sake.
    const auto n = juce::jlimit (kMinLaneSteps, juce::jmax (kMinLaneSteps, maxStepsFor (length)), steps);
    drumProcessor.laneStepsPerScene[scene][lane] = n;
    lastLaneSteps[(size_t) lane] = n;
    // The cell layout follows the lane clocks, so the page is laid out again and repainted.
    resized();
    repaint();

    postFeedback (*this, laneName (lane) + ": " + juce::String (n) + " steps over " + juce::String (length), "action.lanesteps");
}

void DrumTab::onLaneLengthChanged (int lane, int newLength)
{
    const auto scene = drumProcessor.editingScene.load();
    const int steps = drumProcessor.laneStepsPerScene[scene][lane];
    const int length = drumProcessor.laneLengthsPerScene[scene][lane];
    // The length is held to 3 .. 16 base steps.
    const auto newLengthClamped = juce::jlimit (kMinLaneLength, kMaxLaneLength, newLength);

    const auto maxSteps = maxStepsFor (newLengthClamped);
    // A lane whose steps equal its length keeps following it: steps 8 over 8 become 12 over 12.
    // Otherwise the steps stay but are capped: 20 over 12 with a new length of 6 become 12, and
    // clamped is set.
    const bool followsLength = steps == length;
    const auto newSteps = followsLength ? newLengthClamped : juce::jmin (steps, maxSteps);
    const bool clamped = ! followsLength && maxSteps < steps;

    // Steps that would exceed the new length's maximum shrink first, so the clock never sees steps > 2 L.
    if (newSteps < steps)
        drumProcessor.laneStepsPerScene[scene][lane] = newSteps;
    drumProcessor.laneLengthsPerScene[scene][lane] = newLengthClamped;
    // Growing steps wait until the new length is stored: 8 over 8 going to 16 writes length 16
    // first, then steps 16.
    if (newSteps > steps)
        drumProcessor.laneStepsPerScene[scene][lane] = newSteps;
    lastLaneLengths[(size_t) lane] = newLengthClamped;

    auto& stepsBox = getLaneStepsBox (lane);
    // The steps box always gets the new length's range, but its value is set only when the steps
    // changed.
    stepsBox.setRange (kMinLaneSteps, juce::jmax (kMinLaneSteps, maxSteps));
    if (newSteps != steps)
    {
        lastLaneSteps[(size_t) lane] = newSteps;
        stepsBox.setValue (newSteps);
    }

    resized();
    repaint();

    // A capped step count is reported as steps over length; otherwise the message names the new
    // loop length.
    if (clamped)
        postFeedback (*this, laneName (lane) + ": " + juce::String (newSteps) + " steps over " + juce::String (newLengthClamped),
                     "action.lanelength");
    else
        postFeedback (*this, laneName (lane) + ": loop length " + juce::String (newLengthClamped) + " of 16", "action.lanelength");
}

void DrumTab::onSlotButtonClicked (int lane)
{
    // The slot button cycles slot 1, slot 2 … up to the last slot, then per-step mode, then back
    // to slot 1 (index 0).
    if (drumProcessor.starModes[lane])
    {
        drumProcessor.setLaneStarMode (lane, false);
        drumProcessor.setSampleIndex (lane, 0);
    }
    else
    {
        const auto next = drumProcessor.getCurrentSampleIndex (lane) + 1;
        if (next >= DrumProcessor::NUM_SLOTS)
        {
            // Entering per-step mode leaves the sample index as it was.
            drumProcessor.setLaneStarMode (lane, true);
        }
        else
        {
            drumProcessor.setLaneStarMode (lane, false);
            drumProcessor.setSampleIndex (lane, next);
        }
    }

    getSlotButton (lane).setButtonText (slotButtonText (lane));
    // Every cell is refreshed because the step labels depend on the lane's mode.
    updateButtonStates();

    const bool star = drumProcessor.starModes[lane];
    postFeedback (*this, laneName (lane) + " sample: "
                     + (star ? juce::String ("per-step") : "slot " + juce::String (drumProcessor.getCurrentSampleIndex (lane) + 1)),
                 "action.sampleslot");
}

void DrumTab::sceneSelected (int scene)
{
    drumProcessor.setEditingScene (scene);
    refreshEditedScene();

    // The scene number is read back from the engine rather than taken from the argument, so the
    // message shows the scene actually set.
    const auto n = juce::String (drumProcessor.editingScene.load() + 1);
    // With a host scene set and the arranger off, the host chooses what plays, so the message says
    // so; this branch passes no action tag.
    if (arrangerSwitchOn() || drumProcessor.hostScene.load() < 0)
        postFeedback (*this, "Editing scene " + n, "action.scene");
    else
        postFeedback (*this, "Editing scene " + n + " - playback follows the host Scene parameter");
}

//==============================================================================
void DrumTab::shiftSteps (bool left)
{
    const auto scene = drumProcessor.editingScene.load();

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        // Only the lane's first n steps rotate; steps beyond n are left untouched.
        const auto n = drumProcessor.laneGeometry (scene, lane).steps;
        auto* steps = drumProcessor.patterns[scene][lane];

        // Rotate the first n values by one place; every word is written whole.
        int values[kNumSteps];
        for (int i = 0; i < n; ++i)
            values[i] = steps[i];
        for (int i = 0; i < n; ++i)
            steps[i] = left ? values[(i + 1) % n] : values[(i + n - 1) % n];
    }

    updateButtonStates();
    postFeedback (*this, left ? "Shifted left" : "Shifted right", left ? "action.shiftleft" : "action.shiftright");
}

void DrumTab::clearScene()
{
    const auto scene = drumProcessor.editingScene.load();
    // Only step values are cleared; velocities and lane clocks stay as they were.
    for (auto& lane : drumProcessor.patterns[scene])
        for (auto& step : lane)
            step = 0;

    updateButtonStates();
    postFeedback (*this, "Cleared scene", "action.clear");
}

void DrumTab::copyScene()
{
    // The clipboard is held by this page, so a copy can be pasted into any scene edited on it.
    const auto scene = drumProcessor.editingScene.load();
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        for (int step = 0; step < kNumSteps; ++step)
        {
            clipboardPatterns[lane][step] = drumProcessor.patterns[scene][lane][step];
            clipboardVelocities[lane][step] = drumProcessor.velocities[scene][lane][step];
        }
        clipboardLaneSteps[lane] = drumProcessor.laneStepsPerScene[scene][lane];
        clipboardLaneLengths[lane] = drumProcessor.laneLengthsPerScene[scene][lane];
    }
    // Pasting is refused until a copy has been made.
    clipboardFull = true;
    postFeedback (*this, "Copied scene", "action.copy");
}

void DrumTab::pasteScene()
{
    if (! clipboardFull)
    {
        postFeedback (*this, "Clipboard empty", "action.paste");
        return;
    }

    const auto scene = drumProcessor.editingScene.load();
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        for (int step = 0; step < kNumSteps; ++step)
        {
            // As in the step click, each velocity is written before its step value.
            drumProcessor.velocities[scene][lane][step] = clipboardVelocities[lane][step];
            drumProcessor.patterns[scene][lane][step] = clipboardPatterns[lane][step];
        }
        const auto length = clipboardLaneLengths[lane];
        drumProcessor.laneLengthsPerScene[scene][lane] = length;
        // The pasted steps are capped by the pasted length: 20 steps over 8 become 16.
        drumProcessor.laneStepsPerScene[scene][lane] = juce::jmin (clipboardLaneSteps[lane], maxStepsFor (length));
    }

    // Lane clocks changed, so boxes and layout are refreshed as well as cells.
    refreshEditedScene();
    postFeedback (*this, "Pasted scene", "action.paste");
}

//==============================================================================
void DrumTab::lookAndFeelChanged()
{
    applyThemeColours();
    repaint();
}

void DrumTab::applyThemeColours()
{
    // The active scheme is dereferenced directly, so it must be set before the look and feel
    // changes.
    const auto& scheme = *Theme::gActive;
    const auto cell = scheme.cell;
    const auto text = scheme.text;
    const auto accent = scheme.accent;

    for (auto& lane : stepButtons)
    {
        for (auto& button : lane)
        {
            button.cellColour = cell;
            button.barColour = accent;
            // Labels get a text colour chosen by Theme::inkOnAccent for the accent colour, and a
            // separate colour taken from the scheme's text.
            button.labelColour = Theme::inkOnAccent (scheme);
            button.labelCellColour = text;
            button.repaint();
        }
    }

    // Both rows of lane boxes get the same colours in one loop.
    for (auto* boxes : { &laneStepsBoxes, &laneLengthBoxes })
    {
        for (auto& box : *boxes)
        {
            box.backgroundColour = cell;
            box.textColour = text;
            box.repaint();
        }
    }

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto& slot = getSlotButton (lane);
        slot.setColour (juce::TextButton::buttonColourId, cell);
        slot.setColour (juce::TextButton::textColourOffId, text);
        slot.setColour (juce::TextButton::textColourOnId, text);

        // Mute and solo colours are left to LaneSwitches, which colours both buttons of each lane
        // together.
        LaneSwitches::colourMuteSolo (getMuteButton (lane), getSoloButton (lane));
    }

    swingSlider.setColour (juce::Slider::backgroundColourId, cell);
    swingSlider.setColour (juce::Slider::trackColourId, accent);
    swingSlider.setColour (juce::Slider::thumbColourId, accent);
    followToggle.setColour (juce::ToggleButton::tickColourId, text);
}
