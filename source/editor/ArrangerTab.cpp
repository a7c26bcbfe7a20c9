/*
 * Carries out the arranger's chain edits for its timeline and keeps the caret, which is either a
 * slot index below the chain count or the chain count itself for the append cell. Each edit calls
 * a DrumProcessor chain operation, moves the caret, then calls refreshTimeline and posts a status
 * message. A 20 Hz page clock drives timerCallback, which passes the slot in play and its progress
 * to the timeline and refreshes it when polymeter changes. Whenever the chain is replaced from
 * outside, chainReloaded must reset the caret, since the old index may lie past the new end.
 */
#include "editor/ArrangerTab.h"

#include "editor/ArrangerTimeline.h"
#include "editor/EditorServices.h"
#include "editor/ParameterAttachments.h"
#include "editor/PanelPainting.h"
#include "editor/Theme.h"

namespace
{
constexpr int kTimerHz = 20;
constexpr int kHeaderHeight = 46;
constexpr int kToggleHeight = 24;
constexpr int kToggleMaxWidth = 110;
constexpr int kTimelineGap = 10;
// The timeline places its keypad at a fixed y of 160 and its bottom row 44 px above its own
// bottom, so this height puts Insert and Delete at y 216 inside it.
constexpr int kTimelineHeight = 260;
} // namespace

ArrangerTab::ArrangerTab (TinkerbeatAudioProcessor& processorToUse)
    : processor (processorToUse), drumProcessor (processorToUse.drumProcessor), clock (*this, *this, kTimerHz)
{
    // Set again in lookAndFeelChanged, so the label follows a theme switch.
    arrangerToggle.setColour (juce::ToggleButton::textColourId, Theme::gActive->text);
    // The attachment has set the parameter by the time the click handler runs; automation stays silent.
    arrangerToggle.onClick = [this] {
        if (arrangerToggle.isUserClick())
            postFeedback (*this, arrangerToggle.getToggleState() ? "Arranger: on" : "Arranger: off", ParamIds::arrangerOn);
    };
    arrangerAttachment = attachToParameter (processor.parameters, ParamIds::arrangerOn, arrangerToggle);
    addAndMakeVisible (arrangerToggle);

    // The tab opens with the append cell selected, as chainReloaded leaves it.
    caret = chainCount();
    timeline = std::make_unique<ArrangerTimeline> (*this);
    addAndMakeVisible (*timeline);
}

ArrangerTab::~ArrangerTab()
{
    // Stopped in the body, before any member is destroyed, so no tick can reach a timeline that is
    // already gone.
    stopTimer();
}

//==============================================================================
void ArrangerTab::chainReloaded()
{
    caret = chainCount();
    refreshTimeline();
}

void ArrangerTab::selectSlot (int slot)
{
    // A slot equal to the count is accepted: that value is the append cell.
    if (slot < 0 || slot > chainCount())
        return;

    caret = slot;
    refreshTimeline();
}

bool ArrangerTab::appendCaretSelected() const
{
    // Greater-or-equal, so a caret left past the end after the chain shrank elsewhere still counts
    // as the append cell.
    return caret >= chainCount();
}

int ArrangerTab::targetSlot() const
{
    // With 5 slots and the caret on the append cell (5), the target is 4; with an empty chain the
    // upper bound is jmax (0, -1) = 0, so the target is 0.
    return juce::jlimit (0, juce::jmax (0, chainCount() - 1), caret);
}

void ArrangerTab::refreshTimeline()
{
    // The cell rects are rebuilt first, because paint and the playback repaints read them.
    timeline->recomputeBlockRects();
    timeline->refreshControls();
    timeline->repaint();
}

//==============================================================================
void ArrangerTab::slotClicked (int slot)
{
    selectSlot (slot);
    postFeedback (*this, "Arranger slot " + juce::String (slot + 1) + " selected", "action.arrangerslot");
}

void ArrangerTab::appendCaretClicked()
{
    caret = chainCount();
    refreshTimeline();
    postFeedback (*this, "Append: tap a scene to add it to the end", "action.arrangerappend");
}

void ArrangerTab::typeScene (int scene)
{
    static const juce::String chainFull = juce::CharPointer_UTF8 ("Chain is full \xe2\x80\x94 delete a slot to add more");
    const auto count = chainCount();
    const auto sceneText = juce::String (scene + 1);

    // A caret below the count edits the selected slot; otherwise the press appends.
    if (caret < count)
    {
        const auto target = targetSlot();
        if (scene == drumProcessor.chain[target].scene)
        {
            // The selected slot's own scene: repeat it for one more bar as a slot of its own.
            if (count >= kMaxSlots)
            {
                postFeedback (*this, chainFull, "action.arrangerscene");
                return;
            }
            // With chain scenes [3, 5] and the caret on slot 0, pressing scene 3 inserts at 1 and
            // moves the caret there, giving [3, 3, 5]; further presses keep extending the run.
            drumProcessor.insertChainSlot (target + 1, scene, 1);
            caret = target + 1;
            postFeedback (*this, "Added scene " + sceneText, "action.arrangerscene");
        }
        else
        {
            // A different scene replaces the slot's scene and keeps its bar count.
            drumProcessor.setChainSlot (target, scene, drumProcessor.chain[target].bars);
            postFeedback (*this, "Slot " + juce::String (target + 1) + ": scene " + sceneText, "action.arrangerscene");
        }
    }
    else
    {
        if (count >= kMaxSlots)
        {
            postFeedback (*this, chainFull, "action.arrangerscene");
            return;
        }
        drumProcessor.insertChainSlot (count, scene, 1);
        caret = chainCount(); // the append cell stays selected, so further presses keep appending
        postFeedback (*this, "Added scene " + sceneText, "action.arrangerscene");
    }

    refreshTimeline();
}

void ArrangerTab::setSlotScene (int slot, int scene)
{
    // An unchanged scene is a no-op, so drag events that round to the same scene post nothing.
    if (slot < 0 || slot >= chainCount() || scene == drumProcessor.chain[slot].scene)
        return;

    drumProcessor.setChainSlot (slot, scene, drumProcessor.chain[slot].bars);
    refreshTimeline();
    postFeedback (*this, "Slot " + juce::String (slot + 1) + ": scene " + juce::String (scene + 1), "action.arrangerscene");
}

juce::String ArrangerTab::lengthUnit (int bars, bool loops)
{
    if (loops)
        return bars == 1 ? "loop" : "loops";
    return bars == 1 ? "bar" : "bars";
}

void ArrangerTab::setSelectedBars (int bars)
{
    // While the append cell is selected this edits the last slot.
    const auto target = targetSlot();
    drumProcessor.setChainSlot (target, drumProcessor.chain[target].scene, bars);
    refreshTimeline();

    // The unit follows the polymeter switch: with it on the message reads "loops".
    const auto length = juce::String (bars) + " " + lengthUnit (bars, drumProcessor.polymeterOn.load());
    postFeedback (*this, "Slot " + juce::String (target + 1) + ": " + length, "action.arrangerbars");
}

void ArrangerTab::insertAfterSelected()
{
    const auto count = chainCount();
    // A full chain returns without a message.
    if (count >= kMaxSlots)
        return;

    // The caret on slot 2 inserts at 3; the append caret (equal to the count) inserts at the end.
    // The new slot copies the target slot's scene with 1 bar.
    const auto position = juce::jmin (count, caret + 1);
    drumProcessor.insertChainSlot (position, drumProcessor.chain[targetSlot()].scene, 1);
    caret = position;
    refreshTimeline();
    postFeedback (*this, "Added arranger slot " + juce::String (position + 1), "action.arrangeraddafter");
}

void ArrangerTab::deleteSelected()
{
    const auto count = chainCount();
    // The last remaining slot is never deleted, so the chain keeps at least one.
    if (count < 2)
        return;

    int deletedNumber;
    if (caret < count)
    {
        const auto slot = caret;
        drumProcessor.deleteChainSlot (slot);
        // The caret keeps its index, now on the slot that followed; with 3 slots, deleting slot 2
        // leaves 2 slots and jlimit (0, 1, 2) moves the caret to 1.
        caret = juce::jlimit (0, juce::jmax (chainCount() - 1, 0), slot);
        deletedNumber = slot + 1;
    }
    else
    {
        // With the append cell selected the last slot goes and the append cell stays selected; the
        // message gives the old count as its 1-based number.
        drumProcessor.deleteChainSlot (count - 1);
        caret = chainCount();
        deletedNumber = count;
    }

    refreshTimeline();
    postFeedback (*this, "Deleted arranger slot " + juce::String (deletedNumber), "action.arrangerdelete");
}

//==============================================================================
void ArrangerTab::timerCallback()
{
    const bool polymeter = drumProcessor.polymeterOn.load();
    // lastPolymeter starts false, so a tab opened with polymeter on refreshes on its first tick
    // and the units switch to loops.
    if (polymeter != lastPolymeter)
    {
        lastPolymeter = polymeter;
        refreshTimeline();
    }

    // A host scene override shows no slot in play, although the arranger may be on.
    const auto slotInPlay = drumProcessor.hostScene.load() < 0 ? drumProcessor.chainPosition.load() : -1;
    // The timeline compares with what it last showed and repaints only the change.
    timeline->showPlayback (slotInPlay, drumProcessor.slotProgress.load());
}

void ArrangerTab::lookAndFeelChanged()
{
    arrangerToggle.setColour (juce::ToggleButton::textColourId, Theme::gActive->text);
    repaint();
}

void ArrangerTab::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    g.fillAll (scheme.background);

    PanelPainting::paintPanel (g, headerArea.toFloat());
}

void ArrangerTab::resized()
{
    // 16 px side margins and a 10 px top margin; jmax keeps the area non-negative in a very small
    // window.
    auto area = juce::Rectangle<int> (16, 10, juce::jmax (0, getWidth() - 32), juce::jmax (0, getHeight() - 10));
    headerArea = area.removeFromTop (kHeaderHeight);

    const auto toggleWidth = juce::jmin (headerArea.getWidth() - 16, kToggleMaxWidth);
    // Centred vertically in the header: (46 - 24) / 2 = 11 px down.
    arrangerToggle.setBounds (headerArea.getX() + 8, headerArea.getY() + (kHeaderHeight - kToggleHeight) / 2,
                              juce::jmax (0, toggleWidth), kToggleHeight);

    area.removeFromTop (kTimelineGap);
    timeline->setBounds (area.removeFromTop (kTimelineHeight));
}
