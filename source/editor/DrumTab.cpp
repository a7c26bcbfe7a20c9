/*
 * Builds and runs the drum grid page: lanes of step cells, per-lane steps and length boxes shown
 * only with polymeter on, slot, mute and solo buttons, a top row of pattern tools and a scene
 * selector. computeLayout fixes gridX, labelX and the panels; each lane's cells come from
 * DrumProcessor's geometry for the editing scene. A 20 Hz timer polls the processor: it repaints
 * playhead halos that moved, lays out again when polymeter or a lane's clock changes, and with
 * Follow on switches the edited scene to the playing one. The last-seen values kept between ticks
 * let each tick act only on change.
 */
#include "editor/DrumTab.h"

#include "editor/EditorServices.h"
#include "editor/ParameterAttachments.h"
#include "editor/PanelPainting.h"
#include "editor/Theme.h"
#include "pages/LaneSwitches.h"

#include <cmath>

namespace
{
constexpr int kTimerHz = 20;
constexpr int kTopRowHeight = 26;
constexpr int kLaneButtonSize = 24;
constexpr int kBoxWidth = 34;
constexpr int kBoxHeight = 18;
constexpr int kMinCellWidth = 12;
constexpr float kHaloCornerRadius = 5.0f;
constexpr float kHaloAlpha = 0.4f;
constexpr float kHaloEdge = 1.5f;

/** x rounded to the nearest integer, halves away from zero. */
int roundHalfAway (double x) { return (int) std::round (x); }
} // namespace

DrumTab::DrumTab (TinkerbeatAudioProcessor& processorToUse)
    : processor (processorToUse), drumProcessor (processorToUse.drumProcessor), clock (*this, *this, kTimerHz)
{
    sceneSelector.setListener (this);
    // Seeded from the processor, so the selector is right before the first tick.
    sceneSelector.setCurrentScene (drumProcessor.editingScene.load());
    sceneSelector.setPlayingScene (drumProcessor.playingScene.load());
    addAndMakeVisible (sceneSelector);

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        for (int step = 0; step < kNumSteps; ++step)
        {
            auto& cell = getStepButton (lane, step);
            cell.onClick = [this, lane, step] { onStepButtonClicked (lane, step); };
            cell.onVelocityChange = [this, lane, step] (float v) { onVelocityChanged (lane, step, v); };
            addAndMakeVisible (cell);
        }

        auto& stepsBox = getLaneStepsBox (lane);
        auto& lengthBox = getLaneLengthBox (lane);
        stepsBox.onChange = [this, lane] (int n) { onLaneStepsChanged (lane, n); };
        lengthBox.onChange = [this, lane] (int n) { onLaneLengthChanged (lane, n); };
        // Only the length box gets a range here.
        lengthBox.setRange (kMinLaneLength, kMaxLaneLength);
        addAndMakeVisible (stepsBox);
        addAndMakeVisible (lengthBox);
    }

    syncLaneClockBoxes();
    // Seeded so the first tick does not lay out again unless polymeter has changed.
    lastPolymeterOn = drumProcessor.polymeterOn.load();

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto& slotButton = getSlotButton (lane);
        slotButton.setButtonText (slotButtonText (lane));
        slotButton.onClick = [this, lane] { onSlotButtonClicked (lane); };
        addAndMakeVisible (slotButton);
    }

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        // The attachments are kept per lane in this tab's arrays, so they live as long as the tab.
        LaneSwitches::bindMuteSolo (*this, processor.parameters, lane, getMuteButton (lane), muteAttachments[(size_t) lane],
                                    getSoloButton (lane), soloAttachments[(size_t) lane]);
        addAndMakeVisible (getMuteButton (lane));
        addAndMakeVisible (getSoloButton (lane));
    }

    randomButton.onClick = [this] {
        randomizePattern (juce::Random::getSystemRandom());
        postFeedback (*this, "Random pattern", "action.randomize");
    };
    addAndMakeVisible (randomButton);

    mutateButton.onClick = [this] {
        mutatePattern (juce::Random::getSystemRandom());
        postFeedback (*this, "Mutate", "action.mutate");
    };
    addAndMakeVisible (mutateButton);

    laneFilterBox.addItem ("All", 1);
    for (int lane = 0; lane < kNumLanes; ++lane)
        laneFilterBox.addItem (DrumLanes::kLanes[(size_t) lane].shortName, lane + 2);
    // ComboBox item IDs must be non-zero: "All" takes 1, so lane i gets i + 2. Selecting without
    // notification keeps the constructor from posting a message.
    laneFilterBox.setSelectedId (1, juce::dontSendNotification);
    laneFilterBox.onChange = [this] { postFeedback (*this, "Lane filter: " + laneFilterBox.getText(), "action.lanefilter"); };
    addAndMakeVisible (laneFilterBox);

    rateLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (rateLabel);
    // IDs 1 to 4 in this order; the attachment maps the rate choice onto them.
    rateBox.addItemList ({ "1/32", "1/16", "1/8", "1/4" }, 1);
    rateAttachment = attachToParameter (processor.parameters, ParamIds::rate, rateBox);
    rateBox.onChange = [this] { postFeedback (*this, "Rate: " + rateBox.getText(), ParamIds::rate); };
    addAndMakeVisible (rateBox);

    swingLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (swingLabel);

    applyThemeColours();

    swingAttachment = attachToParameter (processor.parameters, ParamIds::swing, swingSlider);
    swingSlider.onValueChange = [this] {
        // Halves go to the even neighbour (the default rounding mode).
        const auto percent = (int) std::nearbyint (swingSlider.getValue() * 100.0);
        postFeedback (*this, swingSlider, "Swing: " + juce::String (percent) + "%", ParamIds::swing);
    };
    addAndMakeVisible (swingSlider);

    followToggle.setToggleState (drumProcessor.followArranger.load(), juce::dontSendNotification);
    followToggle.setEnabled (followTogglePossible()); // as the timer keeps it, so its first tick repaints nothing
    followToggle.onClick = [this] {
        const bool on = followToggle.getToggleState();
        // Only the store matters; the previous value is discarded.
        drumProcessor.followArranger.exchange (on);
        postFeedback (*this, on ? "Follow: on" : "Follow: off", "action.arrangerfollow");
    };
    addAndMakeVisible (followToggle);

    shiftLeftButton.onClick = [this] { shiftSteps (true); };
    shiftRightButton.onClick = [this] { shiftSteps (false); };
    clearButton.onClick = [this] { clearScene(); };
    copyButton.onClick = [this] { copyScene(); };
    pasteButton.onClick = [this] { pasteScene(); };
    for (auto* button : { &shiftLeftButton, &shiftRightButton, &clearButton, &copyButton, &pasteButton })
        addAndMakeVisible (button);

    // Names for the top row, so tools and tests find each control as a user finds it by its label.
    const std::pair<juce::Component*, const char*> ids[] = {
        { &randomButton, "random" }, { &mutateButton, "mutate" }, { &laneFilterBox, "lanefilter" },
        { &rateBox, "rate" }, { &swingSlider, "swing" }, { &followToggle, "follow" },
        { &shiftLeftButton, "shiftleft" }, { &shiftRightButton, "shiftright" }, { &clearButton, "clear" },
        { &copyButton, "copy" }, { &pasteButton, "paste" },
    };
    for (const auto& [component, id] : ids)
        component->setComponentID (id);

    // Sets the enabled states of the tools before the page is first shown.
    updateButtonStates();
}

DrumTab::~DrumTab()
{
    // Stopped in the body, before any member is destroyed.
    stopTimer();
}

//==============================================================================
void DrumTab::computeLayout()
{
    const auto w = getWidth();
    if (w <= 0 || getHeight() <= 0)
        return;

    // The grid is centred on a 988 px design width: w = 1200 gives b = 106, gridX 278 and labelX
    // 122; narrower windows hold b at 12.
    const auto b = juce::jmax (12, (w - 988) / 2);
    gridX = b + 172;
    labelX = b + 16;
    topPanel = { 16, 10, w - 32, 46 };
    gridPanel = { 16, 66, w - 32, 418 };
    scenePanel = { 16, 494, w - 32, 62 };
}

juce::Rectangle<int> DrumTab::cellBoundsFor (DrumProcessor::LaneGeometry geometry, int lane, int step) const
{
    // The lane's N cells are spread evenly over the width of L base columns.
    const auto pitch = (double) kCellPitch * geometry.length / geometry.steps;
    const auto left = roundHalfAway (step * pitch);
    const auto right = roundHalfAway ((step + 1) * pitch);
    // The gap between columns (kCellPitch - kCellHeight) comes off each span, so at base pitch a
    // cell is kCellHeight wide; very dense lanes never go below 12 px.
    const auto width = juce::jmax (kMinCellWidth, right - left - (kCellPitch - kCellHeight));
    return { gridX + left, rowY (lane), width, kCellHeight };
}

juce::Rectangle<int> DrumTab::cellBounds (int lane, int step) const
{
    // Always laid out in the edited scene's geometry, not the playing scene's.
    return cellBoundsFor (drumProcessor.laneGeometry (drumProcessor.editingScene.load(), lane), lane, step);
}

void DrumTab::resized()
{
    computeLayout();
    const auto w = getWidth();

    // The top row: x and width of each control, from the panel's left edge or from R = w - 16.
    const auto rowY = topPanel.getY() + (topPanel.getHeight() - kTopRowHeight) / 2;
    const auto right = w - 16;
    const struct { juce::Component* component; int x; int width; } topRow[] = {
        { &randomButton, 24, 60 },          { &mutateButton, 89, 60 },     { &laneFilterBox, 159, 80 },
        { &rateLabel, 255, 40 },            { &rateBox, 299, 70 },         { &swingLabel, 385, 45 },
        { &swingSlider, 434, 70 },          { &followToggle, 528, 90 },
        { &pasteButton, right - 68, 60 },   { &copyButton, right - 138, 60 }, { &clearButton, right - 208, 60 },
        { &shiftRightButton, right - 243, 25 }, { &shiftLeftButton, right - 271, 25 },
    };
    for (const auto& slot : topRow)
        slot.component->setBounds (slot.x, rowY, slot.width, kTopRowHeight);

    const bool polymeter = drumProcessor.polymeterOn.load();
    const auto scene = drumProcessor.editingScene.load();
    // Eight pixels right of the 16th base column's cell.
    const auto boxX = gridX + 15 * kCellPitch + kCellHeight + 8;

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const auto geometry = drumProcessor.laneGeometry (scene, lane);
        // A cell is visible below the lane's stored step count, not the clamped one.
        const auto visibleSteps = polymeter ? drumProcessor.laneStepsPerScene[scene][lane].load() : kBaseSteps;
        for (int step = 0; step < kNumSteps; ++step)
        {
            auto& cell = getStepButton (lane, step);
            cell.setBounds (cellBoundsFor (geometry, lane, step));
            // The button still gets its bounds, so it is already placed when a larger step count
            // makes it visible.
            cell.setVisible (step < visibleSteps);
        }

        const auto top = this->rowY (lane);
        getLaneStepsBox (lane).setBounds (boxX, top, kBoxWidth, kBoxHeight);
        // The steps box sits at the top of the row and the length box at its bottom.
        getLaneLengthBox (lane).setBounds (boxX, top + kCellHeight - kBoxHeight, kBoxWidth, kBoxHeight);
        getLaneStepsBox (lane).setVisible (polymeter);
        getLaneLengthBox (lane).setVisible (polymeter);

        // The lane buttons are centred on the row.
        const auto buttonY = top + (kCellHeight - kLaneButtonSize) / 2;
        getSlotButton (lane).setBounds (gridX - 96, buttonY, kLaneButtonSize, kLaneButtonSize);
        getMuteButton (lane).setBounds (gridX - 64, buttonY, kLaneButtonSize, kLaneButtonSize);
        getSoloButton (lane).setBounds (gridX - 32, buttonY, kLaneButtonSize, kLaneButtonSize);
    }

    // Given the grid's cell size and pitch and gridX, so the scene buttons line up with the step
    // columns.
    sceneSelector.setButtonSizeAndSpacing (kCellHeight, kCellPitch);
    sceneSelector.setBounds (0, kSceneRowY, w, kCellHeight);
    sceneSelector.setGridStartX (gridX);
}

//==============================================================================
void DrumTab::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    g.fillAll (scheme.background);

    for (const auto& panel : { topPanel, gridPanel, scenePanel })
        PanelPainting::paintPanel (g, panel.toFloat());

    g.setColour (scheme.text);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    for (int i = 0; i < kBaseSteps; ++i)
        g.drawText (juce::String (i + 1), gridX + i * kCellPitch, kStepNumberY, kCellHeight, 20,
                    juce::Justification::centred);

    g.setFont (juce::Font (14.0f, juce::Font::plain));
    for (int lane = 0; lane < kNumLanes; ++lane)
        g.drawText (DrumLanes::kLanes[(size_t) lane].shortName, labelX, rowY (lane), kLabelWidth, kCellHeight,
                    juce::Justification::centredRight);
    g.drawText ("Scene", labelX, kSceneRowY, kLabelWidth, kCellHeight, juce::Justification::centredRight);

    // Playhead halos, drawn under the cells: a soft fill with a full-strength edge, which the fill alone is too
    // pale to give against the panel and the cells.
    const bool editingThePlayingScene = drumProcessor.editingScene.load() == lastHaloScene;
    const auto haloColour = editingThePlayingScene ? scheme.playhead : scheme.dimText;
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        if (! haloVisible (lane))
            continue;

        const auto halo = haloArea (lane).toFloat();
        g.setColour (haloColour.withAlpha (kHaloAlpha));
        g.fillRoundedRectangle (halo, kHaloCornerRadius);
        g.setColour (haloColour);
        // Reduced by half the edge width, so the stroke stays inside the fill.
        g.drawRoundedRectangle (halo.reduced (kHaloEdge / 2.0f), kHaloCornerRadius - kHaloEdge / 2.0f, kHaloEdge);
    }
}

bool DrumTab::haloVisible (int lane) const
{
    const auto p = lastPlayheadSteps[(size_t) lane];
    const auto playing = drumProcessor.laneGeometry (lastHaloScene, lane);
    const auto edited = drumProcessor.laneGeometry (drumProcessor.editingScene.load(), lane);
    // Only where both scenes give the lane the same steps-per-length ratio does the step line up with a cell.
    return playing.length * edited.steps == edited.length * playing.steps && p >= 0 && p < edited.steps;
}

juce::Rectangle<int> DrumTab::haloArea (int lane) const
{
    return haloBounds (cellBounds (lane, lastPlayheadSteps[(size_t) lane]));
}

//==============================================================================
void DrumTab::timerCallback()
{
    // Halos are updated before any relayout this tick.
    repaintPlayheads();

    // Lane clocks and the polymeter switch, changed here or elsewhere (presets, settings page, host).
    const auto scene = drumProcessor.editingScene.load();
    const bool polymeter = drumProcessor.polymeterOn.load();
    // A change to polymeter or to any lane's steps or length in the edited scene moves cells, so
    // the whole page is laid out and painted again.
    bool relayout = polymeter != lastPolymeterOn;
    lastPolymeterOn = polymeter;
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const auto steps = drumProcessor.laneStepsPerScene[scene][lane].load();
        const auto length = drumProcessor.laneLengthsPerScene[scene][lane].load();
        if (steps != lastLaneSteps[(size_t) lane] || length != lastLaneLengths[(size_t) lane])
            relayout = true;
    }
    if (relayout)
    {
        // In this order: the boxes, then the bounds, then a full repaint.
        syncLaneClockBoxes();
        resized();
        repaint();
    }

    // Follow: switch to a new playing scene chosen by the arranger or the host.
    if (! drumProcessor.followArranger.load()
        || (drumProcessor.chainPosition.load() < 0 && drumProcessor.hostScene.load() < 0))
    {
        // Reset while Follow is off or nothing drives the scene, so the next playing scene is
        // followed as soon as it becomes active.
        lastFollowedScene = -1;
    }
    else
    {
        const auto playing = drumProcessor.playingScene.load();
        // Acting only on a change lets the user edit another scene while the same scene keeps
        // playing; the next scene change brings the editor back.
        if (playing != lastFollowedScene)
        {
            lastFollowedScene = playing;
            if (playing != drumProcessor.editingScene.load())
            {
                drumProcessor.setEditingScene (playing);
                refreshEditedScene();
            }
        }
    }

    // Kept on every tick as the Follow conditions change.
    followToggle.setEnabled (followTogglePossible());

    sceneSelector.setCurrentScene (drumProcessor.editingScene.load());
    sceneSelector.setPlayingScene (drumProcessor.playingScene.load());

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const auto text = slotButtonText (lane);
        // The text is set only when it changed, so an unchanged button is not repainted every
        // tick.
        if (getSlotButton (lane).getButtonText() != text)
            getSlotButton (lane).setButtonText (text);
    }
}

void DrumTab::repaintPlayheads()
{
    // Only the halos that moved are repainted: the old and the new cell of each lane whose playhead changed,
    // and every lane's halo when the playing scene (and with it the halo's colour or ratio test) changed.
    const auto playingScene = drumProcessor.playingScene.load();
    const bool sceneChanged = playingScene != lastHaloScene;
    std::array<bool, kNumLanes> moved {};

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        // Held to the grid's step range.
        const auto step = juce::jlimit (0, kNumSteps - 1, drumProcessor.playheadSteps[lane].load());
        moved[(size_t) lane] = sceneChanged || step != lastPlayheadSteps[(size_t) lane];
        if (! moved[(size_t) lane])
            continue;

        // The old halo is repainted before lastPlayheadSteps changes, since haloArea and
        // haloVisible read that array and lastHaloScene, which still hold the old state here.
        if (haloVisible (lane))
            repaint (haloArea (lane));
        lastPlayheadSteps[(size_t) lane] = step;
    }
    // Updated only after every old area is repainted; the second loop then repaints the new areas
    // from the new state.
    lastHaloScene = playingScene;

    for (int lane = 0; lane < kNumLanes; ++lane)
        if (moved[(size_t) lane] && haloVisible (lane))
            repaint (haloArea (lane));
}
