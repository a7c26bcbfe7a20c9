/*
 * Lays out and paints the chain as a grid of 40 px cells at a 50 px pitch, 16 per row, plus the
 * append cell, and turns clicks, vertical drags and keypad and button presses into calls on the
 * owning ArrangerTab. blockRects is a cache that recomputeBlockRects rebuilds from the chain count
 * and the component's bounds; paint, hit testing and showPlayback all read it, so it must be
 * rebuilt whenever the count or the size changes. showPlayback keeps the last reported slot in
 * play and progress and repaints only the cells or line strips that moved.
 */
#include "editor/ArrangerTimeline.h"

#include "editor/ArrangerTab.h"
#include "editor/PanelPainting.h"
#include "editor/SceneSelectorComponent.h"

#include <array>
#include <cmath>

namespace
{
constexpr int kCellSize = 40;
constexpr int kCellPitch = 50;
constexpr int kCellsPerRow = 16;
constexpr float kCellCornerRadius = 5.0f;
// Pixels of vertical travel before a press on a cell becomes a scene drag.
constexpr float kDragThreshold = 4.0f;
// Each 12 px of travel moves the scene by one.
constexpr float kPixelsPerScene = 12.0f;
constexpr float kProgressLineWidth = 2.0f;
constexpr float kProgressLineInset = 4.0f;
constexpr float kProgressLineGap = 1.0f; // kept clear around the cell's numbers

/** Outlines a rectangle with the stroke kept inside it. */
void drawInsideOutline (juce::Graphics& g, juce::Rectangle<float> r, float thickness, float corner)
{
    // Drawing on the rectangle reduced by half the thickness keeps the whole stroke inside: a 2.5
    // px outline is stroked 1.25 px in from each edge.
    g.drawRoundedRectangle (r.reduced (thickness / 2.0f), corner, thickness);
}

/** A cell's text: its font, and where in the cell it is drawn. */
struct CellText
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification;

    void draw (juce::Graphics& g) const
    {
        g.setFont (font);
        g.drawText (text, area, justification, false);
    }

    /** The box the text takes inside its area: its width by the font's height. */
    juce::Rectangle<float> box() const
    {
        // The centred scene number and the top-right bar count each get a tight box, which paint
        // cuts out of the progress line's clip.
        return justification.appliedToRectangle (juce::Rectangle<float> (font.getStringWidthFloat (text), font.getHeight()), area);
    }
};
} // namespace

ArrangerTimeline::ArrangerTimeline (ArrangerTab& ownerTab) : owner (ownerTab)
{
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    for (auto* label : { &titleLabel, &sceneLabel, &lengthLabel })
        addAndMakeVisible (label);
    applyLabelColours();

    for (int k = 0; k < kNumScenes; ++k)
    {
        // Buttons are labelled 1 to 16 but pass the 0-based scene k.
        auto* button = sceneButtons.add (new juce::TextButton (juce::String (k + 1)));
        // The keypad's highlight is set by refreshControls from the chain, not by clicks.
        button->setClickingTogglesState (false);
        button->onClick = [this, k] { owner.typeScene (k); };
        addAndMakeVisible (button);
    }

    insertButton.onClick = [this] { owner.insertAfterSelected(); };
    deleteButton.onClick = [this] { owner.deleteSelected(); };
    addAndMakeVisible (insertButton);
    addAndMakeVisible (deleteButton);

    // A slot plays 1 to 8 bars; the value is cast to int for setSelectedBars.
    lengthStepper.setRange (1.0, 8.0, 1.0);
    lengthStepper.onValueChange = [this] (double v) { owner.setSelectedBars ((int) v); };
    addAndMakeVisible (lengthStepper);
}

ArrangerTimeline::~ArrangerTimeline() = default;

//==============================================================================
void ArrangerTimeline::recomputeBlockRects()
{
    // Cleared first, so cells past a shrunk count are empty rects, which paint and showPlayback
    // treat as nothing to draw.
    for (auto& r : blockRects)
        r = {};
    appendRect = {};

    // The 16 px margin and a 38 px strip for the title are kept free of cells.
    auto area = getLocalBounds().reduced (16);
    area.removeFromTop (38);
    // Before the first layout the area is empty and every rect stays empty.
    if (area.isEmpty())
        return;

    const auto count = juce::jlimit (0, ArrangerTab::kMaxSlots, owner.getDrumProcessor().chainCount.load());
    const auto cellAt = [&area] (int index) {
        // The first column starts one pitch in from the area's left. Index 17 is column 1, row 1:
        // x = area x + 100, y = area y + 50.
        return juce::Rectangle<int> (area.getX() + kCellPitch + kCellPitch * (index % kCellsPerRow),
                                     area.getY() + kCellPitch * (index / kCellsPerRow), kCellSize, kCellSize);
    };

    for (int i = 0; i < count; ++i)
        blockRects[(size_t) i] = cellAt (i);

    // A full chain puts the append cell in a seventeenth column beside the last slot.
    appendRect = count == ArrangerTab::kMaxSlots ? blockRects[(size_t) count - 1].translated (kCellPitch, 0) : cellAt (count);
}

void ArrangerTimeline::refreshControls()
{
    auto& drum = owner.getDrumProcessor();
    const auto count = drum.chainCount.load();
    // With an empty chain the controls keep their last state.
    if (count < 1)
        return;

    const auto target = owner.targetSlot();
    // -1 matches no keypad button, so none is highlighted while the append cell is selected.
    const auto highlighted = owner.appendCaretSelected() ? -1 : (int) drum.chain[target].scene;
    for (int k = 0; k < kNumScenes; ++k)
        SceneSelectorComponent::colourSceneButton (*sceneButtons[k], k == highlighted);

    const int bars = drum.chain[target].bars;
    // The unit is chosen from the slot's own count, giving for example "1 bar" or "3 loops".
    lengthStepper.format = "%.0f " + ArrangerTab::lengthUnit (bars, drum.polymeterOn.load());
    lengthStepper.updateDisplay();
    // Without notification, so refreshing the field does not call setSelectedBars back.
    lengthStepper.setValue ((double) bars, juce::dontSendNotification);

    // Insert is disabled once the chain holds 32 slots.
    insertButton.setEnabled (count < ArrangerTab::kMaxSlots);
}

//==============================================================================
juce::Rectangle<float> ArrangerTimeline::progressLine (juce::Rectangle<int> cell, float progress)
{
    const auto r = cell.toFloat();
    // A non-finite progress counts as 0, then it is held to 0 .. 1. For a cell at x 100, 40 wide,
    // progress 0.5 gives a 2 px line from x 119, inset 4 px top and bottom, so 32 px tall.
    const auto p = juce::jlimit (0.0f, 1.0f, std::isfinite (progress) ? progress : 0.0f);
    return { r.getX() + p * r.getWidth() - 1.0f, r.getY() + kProgressLineInset, kProgressLineWidth,
             juce::jmax (0.0f, r.getHeight() - 2.0f * kProgressLineInset) };
}

juce::Rectangle<int> ArrangerTimeline::progressLineArea (juce::Rectangle<int> cell, float progress)
{
    // Fractional edges widen to whole pixels, so a repaint of this area covers the line.
    return progressLine (cell, progress).getSmallestIntegerContainer();
}

void ArrangerTimeline::showPlayback (int slotInPlay, float progress)
{
    const auto count = owner.getDrumProcessor().chainCount.load();
    // A slot past the current count (the chain shrank) is shown as none.
    if (slotInPlay >= count)
        slotInPlay = -1;

    const auto cellOf = [this] (int slot) {
        // -1 or any index out of range gives an empty rect, so no repaint is asked for.
        return juce::isPositiveAndBelow (slot, ArrangerTab::kMaxSlots) ? blockRects[(size_t) slot] : juce::Rectangle<int>();
    };

    if (slotInPlay != shownSlotInPlay)
    {
        // The fill, outline and number colour of both cells change; the line may stick out by a pixel.
        const auto oldCell = cellOf (shownSlotInPlay);
        if (! oldCell.isEmpty())
            repaint (oldCell.getUnion (progressLineArea (oldCell, shownProgress)));
        shownSlotInPlay = slotInPlay;
        shownProgress = progress;
        const auto newCell = cellOf (slotInPlay);
        if (! newCell.isEmpty())
            repaint (newCell.getUnion (progressLineArea (newCell, progress)));
        // The repaint of the whole new cell already covers its line.
        return;
    }

    if (slotInPlay < 0)
        return;

    const auto cell = cellOf (slotInPlay);
    const auto oldLine = progressLineArea (cell, shownProgress);
    const auto newLine = progressLineArea (cell, progress);
    shownProgress = progress;
    // At 20 Hz the line often stays within the same pixels (a 40 px cell moves 1 px per 2.5%
    // progress), so most ticks repaint nothing.
    if (newLine != oldLine)
    {
        repaint (oldLine);
        repaint (newLine);
    }
}

//==============================================================================
void ArrangerTimeline::drawLoopArrow (juce::Graphics& g, juce::Rectangle<float> area, const Theme::Scheme& scheme)
{
    const auto c = area.getCentre();
    juce::Path arrow;
    // A 16 px shaft ending at the left with a 6 px head, centred in the append cell.
    arrow.startNewSubPath (c.x + 8.0f, c.y);
    arrow.lineTo (c.x - 8.0f, c.y);
    arrow.startNewSubPath (c.x - 2.0f, c.y - 6.0f);
    arrow.lineTo (c.x - 8.0f, c.y);
    arrow.lineTo (c.x - 2.0f, c.y + 6.0f);

    g.setColour (Theme::secondaryText (scheme));
    g.strokePath (arrow, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ArrangerTimeline::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto& drum = owner.getDrumProcessor();

    PanelPainting::paintPanel (g, getLocalBounds().toFloat());

    const auto count = juce::jlimit (0, ArrangerTab::kMaxSlots, drum.chainCount.load());
    // -1 while the append cell is selected, so no slot cell gets the selection outline.
    const auto selected = owner.appendCaretSelected() ? -1 : owner.getCaret();
    const auto accent = scheme.accent;

    for (int i = 0; i < count; ++i)
    {
        const auto cell = blockRects[(size_t) i];
        // Cells outside the clip are skipped; showPlayback's repaints are usually a single cell or
        // a thin strip.
        if (cell.isEmpty() || ! g.clipRegionIntersects (cell))
            continue;

        const auto r = cell.toFloat();
        const bool inPlay = i == shownSlotInPlay;
        const bool isSelected = i == selected;

        g.setColour (inPlay ? accent : scheme.cell);
        g.fillRoundedRectangle (r, kCellCornerRadius);

        // Selection outranks play: selected 2.5 px, in play 1.5 px, otherwise 1 px.
        const auto thickness = isSelected ? 2.5f : (inPlay ? 1.5f : 1.0f);
        g.setColour (isSelected || inPlay ? accent : scheme.panelOutline);
        drawInsideOutline (g, r, thickness, kCellCornerRadius);

        // The scene number, and the bar count when it is not 1.
        const int bars = drum.chain[i].bars;
        const std::array<CellText, 2> texts { {
            { juce::String (drum.chain[i].scene + 1), juce::Font (18.0f, juce::Font::bold), r, juce::Justification::centred },
            { juce::String (bars), juce::Font (12.0f, juce::Font::plain), r.reduced (3.0f, 2.0f), juce::Justification::topRight },
        } };
        // The bar count is drawn only when it is not 1.
        const auto numTexts = bars != 1 ? 2 : 1;

        if (inPlay)
        {
            // Drawn in the accent's ink: the playhead green is all but invisible on Dark's cyan. In the same ink
            // as the numbers, it stops short of them, so that a number it passes stays readable.
            const juce::Graphics::ScopedSaveState saved (g);
            for (int t = 0; t < numTexts; ++t)
                g.excludeClipRegion (texts[(size_t) t].box().expanded (kProgressLineGap).getSmallestIntegerContainer());
            g.setColour (Theme::inkOnAccent (scheme));
            g.fillRect (progressLine (cell, shownProgress));
        }

        g.setColour (inPlay ? Theme::inkOnAccent (scheme) : scheme.text);
        for (int t = 0; t < numTexts; ++t)
            texts[(size_t) t].draw (g);
    }

    // Empty only while the layout area is empty.
    if (! appendRect.isEmpty())
    {
        const auto r = appendRect.toFloat();
        g.setColour (scheme.cell);
        g.fillRoundedRectangle (r, kCellCornerRadius);
        const bool appendSelected = owner.appendCaretSelected();
        g.setColour (appendSelected ? accent : scheme.panelOutline);
        drawInsideOutline (g, r, appendSelected ? 2.5f : 1.0f, kCellCornerRadius);
        drawLoopArrow (g, r, scheme);
    }
}

void ArrangerTimeline::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    titleLabel.setBounds (14, 14, w - 28, 22);
    sceneLabel.setBounds (16, 170, 50, 20);
    // Keypad buttons sit at x 66 + 50k, so the 16th ends at 856.
    for (int k = 0; k < kNumScenes; ++k)
        sceneButtons[k]->setBounds (66 + 50 * k, 160, 40, 40);

    // The bottom row is cut from a row of width w - 32 at x 16; each width and gap takes only what is left.
    auto row = juce::Rectangle<int> (16, h - 44, juce::jmax (0, w - 32), 28);
    insertButton.setBounds (row.removeFromLeft (90));
    row.removeFromLeft (8);
    deleteButton.setBounds (row.removeFromLeft (90));
    row.removeFromLeft (24);
    // Taken from the 28 px row, then moved 4 px down and cut to 20 px to centre the label on the
    // row.
    lengthLabel.setBounds (row.removeFromLeft (50).withY (h - 40).withHeight (20));
    lengthStepper.setBounds (row.removeFromLeft (110));

    // The cells depend on the size, and the controls are refreshed with them.
    recomputeBlockRects();
    refreshControls();
}

//==============================================================================
void ArrangerTimeline::mouseMove (const juce::MouseEvent& e)
{
    const auto count = juce::jlimit (0, ArrangerTab::kMaxSlots, owner.getDrumProcessor().chainCount.load());
    bool overBlock = false;
    for (int i = 0; i < count && ! overBlock; ++i)
        overBlock = blockRects[(size_t) i].contains (e.getPosition());

    // The cursor changes only when the hover state flips; the up-down cursor hints that a cell
    // drags through scenes.
    if (overBlock != hoverOverBlock)
    {
        hoverOverBlock = overBlock;
        setMouseCursor (overBlock ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    }
}

void ArrangerTimeline::mouseDown (const juce::MouseEvent& e)
{
    // Reset first, so a press outside the cells starts no drag.
    pressedSlot = -1;
    const auto count = juce::jlimit (0, ArrangerTab::kMaxSlots, owner.getDrumProcessor().chainCount.load());
    for (int i = 0; i < count; ++i)
    {
        if (blockRects[(size_t) i].contains (e.getPosition()))
        {
            pressedSlot = i;
            dragStartY = e.position.y;
            // The drag counts from the scene at the press, so rounding does not build up over many
            // drag events.
            dragStartScene = owner.getDrumProcessor().chain[i].scene;
            dragging = false;
            // The press selects the slot at once; a drag then changes that slot's scene.
            owner.slotClicked (i);
            return;
        }
    }

    if (appendRect.contains (e.getPosition()))
        owner.appendCaretClicked();
}

void ArrangerTimeline::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedSlot < 0)
        return;

    const auto travel = dragStartY - e.position.y; // upward raises the scene
    // Jitter under 4 px during a click is ignored; once dragging has begun, small travel near the
    // start still updates the scene.
    if (! dragging && std::abs (travel) < kDragThreshold)
        return;

    dragging = true;
    // From scene 3, 30 px up is 30 / 12 = 2.5, which std::round takes to 3, giving scene 6; the
    // result is held to 0 .. 15.
    const auto scene = juce::jlimit (0, kNumScenes - 1, dragStartScene + (int) std::round (travel / kPixelsPerScene));
    owner.setSlotScene (pressedSlot, scene);
}

void ArrangerTimeline::mouseUp (const juce::MouseEvent&)
{
    // dragging is left set here and cleared by the next press on a cell.
    pressedSlot = -1;
}

void ArrangerTimeline::lookAndFeelChanged()
{
    applyLabelColours();
    // Keypad colours come from the theme too, so they are redone with the labels.
    refreshControls();
}

void ArrangerTimeline::applyLabelColours()
{
    for (auto* label : { &titleLabel, &sceneLabel, &lengthLabel })
        label->setColour (juce::Label::textColourId, Theme::gActive->text);
}
