/*
 * Builds the preset browser: two pill buttons switch between the System and User entry lists, and
 * the panel is the ListBoxModel of one list that shows whichever section is current. showSection
 * swaps the section, reselects the current preset's row and lays the panel out again. resized
 * derives the drawn panel from the anchor and lowest bottom given to setAnchor, then scrolls the
 * selected row into the middle. The component fills its parent while only panelBounds is painted,
 * so a press beside the panel reaches mouseDown and dismisses it. A click or Return on a row calls
 * onChoose with that entry's list index; Escape calls onDismiss, and Left and Right switch
 * sections.
 */
#include "editor/PresetPanel.h"

#include "editor/PanelPainting.h"

#include <cmath>

namespace
{
constexpr int kRowHeight = 24;
constexpr float kTextHeight = 15.0f;
constexpr float kSmallestTextHeight = 11.0f;
constexpr float kPillCorner = 6.0f; // as the look-and-feel rounds buttons
}

PresetPanel::PresetPanel (std::vector<Entry> systemList, std::vector<Entry> userList, int current, bool showUser)
    : systemEntries (std::move (systemList)), userEntries (std::move (userList)), currentIndex (current)
{
    systemButton.onClick = [this] { showSection (false); };
    userButton.onClick = [this] { showSection (true); };
    addAndMakeVisible (systemButton);
    addAndMakeVisible (userButton);

    list.setModel (this);
    list.setRowHeight (kRowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setMouseMoveSelectsRows (true);
    list.setRowSelectedOnMouseDown (false); // a row is chosen on release
    addAndMakeVisible (list);

    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (true, true);

    // onSectionChanged is still empty at this point, so the starting section is set up but not
    // reported.
    showSection (showUser);
}

PresetPanel::~PresetPanel()
{
    // Clears the list's pointer to this panel as its model while the panel is being destroyed.
    list.setModel (nullptr);
}

const std::vector<PresetPanel::Entry>& PresetPanel::entries() const noexcept
{
    return showingUser ? userEntries : systemEntries;
}

void PresetPanel::showSection (bool user)
{
    showingUser = user;
    updatePillColours();

    // Clearing first drops a row number left over from the other section; the loop then selects
    // the row whose list index is currentIndex, or none when this section lacks it.
    list.deselectAllRows();
    list.updateContent();

    const auto& shown = entries();
    for (size_t row = 0; row < shown.size(); ++row)
    {
        if (shown[row].index == currentIndex)
        {
            // The list itself is not scrolled here (true means no scroll); resized below centres
            // the row instead.
            list.selectRow ((int) row, true);
            break;
        }
    }

    // The row count decides the panel's height, so a section switch lays everything out again.
    resized();
    repaint();

    if (onSectionChanged)
        onSectionChanged (showingUser);
}

void PresetPanel::setEmptyText (const juce::String& text)
{
    emptyText = text;
    resized();
    repaint();
}

void PresetPanel::setAnchor (juce::Rectangle<int> anchorBounds, int lowestY)
{
    anchor = anchorBounds;
    maxBottom = lowestY;
    resized();
}

void PresetPanel::updatePillColours()
{
    const auto& scheme = *Theme::gActive;

    systemButton.setColour (juce::TextButton::buttonColourId, showingUser ? scheme.panel : scheme.cell);
    userButton.setColour (juce::TextButton::buttonColourId, showingUser ? scheme.cell : scheme.panel);

    for (auto* pill : { &systemButton, &userButton })
    {
        pill->setColour (juce::TextButton::textColourOffId, scheme.text);
        pill->setColour (juce::TextButton::textColourOnId, scheme.text);
    }
}

//==============================================================================
void PresetPanel::resized()
{
    // The pills and list sit 8 pixels in from each side; an anchor 16 pixels wide or less leaves
    // them no width.
    const auto innerWidth = anchor.getWidth() > 16 ? anchor.getWidth() - 16 : 0;

    // An empty section's text takes as many rows as it wraps into, so that it shows whole.
    const auto numEntries = (int) entries().size();
    // An empty section counts at least one row.
    const auto rows = numEntries > 0 ? numEntries
                                     : std::max (1, (int) std::ceil (emptyTextLayout (innerWidth).getHeight() / (float) kRowHeight));
    const auto top = anchor.getBottom() + 4;
    // The panel fits its rows plus 46 pixels of pills and margins, but ends at maxBottom, and is
    // never under 70 pixels even when that runs past maxBottom; e.g. 3 entries want 24*3+46 = 118,
    // while 20 want 526 and, with 300 pixels to maxBottom, get 300.
    const auto height = std::min (std::max (70, maxBottom - top), std::max (70, kRowHeight * rows + 46));
    panelBounds = { anchor.getX(), top, anchor.getWidth(), height };

    // E.g. innerWidth 200 gives pillWidth (200-6)/2 = 97, a gap of 6 and a User pill of 200-97-6 =
    // 97.
    const auto pillWidth = std::min (innerWidth, (innerWidth - 6) / 2);
    const auto gap = std::min (6, innerWidth - pillWidth);
    const auto left = anchor.getX() + 8;

    systemButton.setBounds (left, anchor.getBottom() + 12, pillWidth, 24);
    userButton.setBounds (left + pillWidth + gap, anchor.getBottom() + 12, innerWidth - pillWidth - gap, 24);
    // The list starts 38 pixels below the panel's top and ends 8 above its bottom.
    list.setBounds (left, anchor.getBottom() + 42, innerWidth, height - 46);

    scrollToSelectedRow();
}

void PresetPanel::scrollToSelectedRow()
{
    const auto row = list.getSelectedRow();
    auto* viewport = list.getViewport();
    if (row < 0 || viewport == nullptr)
        return;

    // The selected row is centred where the list allows it.
    const auto visible = viewport->getViewHeight();
    const auto total = kRowHeight * (int) entries().size();
    // E.g. a 100-pixel view and row 10: 240 - (100-24)/2 = 202, kept within 0 and total minus
    // visible; row 1 gives -14, clamped to 0.
    const auto y = juce::jlimit (0, std::max (0, total - visible), row * kRowHeight - (visible - kRowHeight) / 2);
    viewport->setViewPosition (viewport->getViewPositionX(), y);
}

void PresetPanel::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto area = panelBounds.toFloat();

    g.setColour (scheme.panel);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (scheme.panelOutline);
    g.drawRoundedRectangle (area, 6.0f, 1.5f);

    if (entries().empty())
        emptyTextLayout (list.getWidth()).draw (g, list.getBounds().toFloat());
}

void PresetPanel::paintOverChildren (juce::Graphics& g)
{
    // The pills' fills alone (cell and panel) are too close to tell which section shows.
    const auto& shown = showingUser ? userButton : systemButton;
    const auto shape = shown.getBounds().toFloat().reduced (0.5f);
    juce::Path path;
    path.addRoundedRectangle (shape, kPillCorner);
    PanelPainting::paintSelectedEdge (g, path, shape);
}

juce::TextLayout PresetPanel::emptyTextLayout (int width) const
{
    // Wrapped at the rows' font; smaller only while a single word is still wider than the list.
    juce::TextLayout layout;
    // Tries sizes from 15 down to 11 in half-point steps; when none fits, the layout at 11 is
    // returned.
    for (auto height = kTextHeight; height >= kSmallestTextHeight; height -= 0.5f)
    {
        juce::AttributedString text (emptyText);
        text.setFont (juce::Font (height, juce::Font::plain));
        text.setColour (Theme::secondaryText (*Theme::gActive));
        text.setJustification (juce::Justification::centred);
        text.setWordWrap (juce::AttributedString::byWord);
        layout.createLayout (text, (float) width);

        bool fits = true;
        for (int i = 0; i < layout.getNumLines(); ++i)
            fits = fits && layout.getLine (i).getLineBoundsX().getLength() <= (float) width;
        if (fits)
            break;
    }
    return layout;
}

//==============================================================================
int PresetPanel::getNumRows()
{
    return (int) entries().size();
}

void PresetPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto& shown = entries();
    // Rows outside the shown section draw nothing.
    if (row < 0 || row >= (int) shown.size())
        return;

    const auto& scheme = *Theme::gActive;
    const auto& entry = shown[(size_t) row];

    if (rowIsSelected)
        g.fillAll (scheme.cell);

    // The preset in use is marked in bold accent whatever row the pointer has selected.
    const auto isCurrent = entry.index == currentIndex;
    g.setColour (isCurrent ? scheme.accent : scheme.text);
    g.setFont (juce::Font (15.0f, isCurrent ? juce::Font::bold : juce::Font::plain));
    g.drawText (entry.name, 8, 0, width - 16, height, juce::Justification::centredLeft, true);
}

void PresetPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    chooseRow (row);
}

void PresetPanel::returnKeyPressed (int lastRowSelected)
{
    chooseRow (lastRowSelected);
}

void PresetPanel::chooseRow (int row)
{
    const auto& shown = entries();
    // onChoose gets the entry's index in the whole preset list, not the row number within the
    // section.
    if (row >= 0 && row < (int) shown.size() && onChoose)
        onChoose (shown[(size_t) row].index);
}

//==============================================================================
void PresetPanel::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the pills or list go to those children; only a press on this full-size cover
    // outside the drawn panel dismisses.
    if (! panelBounds.contains (event.getPosition()) && onDismiss)
        onDismiss();
}

bool PresetPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onDismiss)
            onDismiss();
        return true;
    }

    if (key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey)
    {
        // Left shows System and Right shows User, and either key is consumed.
        showSection (key == juce::KeyPress::rightKey);
        return true;
    }

    return false;
}

void PresetPanel::focusGained (FocusChangeType)
{
    // The list takes the keys so arrows move the selection and Return chooses.
    list.grabKeyboardFocus();
}

void PresetPanel::parentHierarchyChanged()
{
    // Covering the whole parent is what lets presses outside the drawn panel reach mouseDown.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}
