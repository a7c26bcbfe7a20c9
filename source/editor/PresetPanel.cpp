#include "editor/PresetPanel.h"

#include "editor/Theme.h"

namespace
{
constexpr int kRowHeight = 24;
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

    showSection (showUser);
}

PresetPanel::~PresetPanel()
{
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

    list.deselectAllRows();
    list.updateContent();

    const auto& shown = entries();
    for (size_t row = 0; row < shown.size(); ++row)
    {
        if (shown[row].index == currentIndex)
        {
            list.selectRow ((int) row, true);
            break;
        }
    }

    resized();
    repaint();

    if (onSectionChanged)
        onSectionChanged (showingUser);
}

void PresetPanel::setEmptyText (const juce::String& text)
{
    emptyText = text;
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
    const auto numEntries = (int) entries().size();
    const auto top = anchor.getBottom() + 4;
    const auto height = std::min (std::max (70, maxBottom - top), std::max (70, kRowHeight * numEntries + 46));
    panelBounds = { anchor.getX(), top, anchor.getWidth(), height };

    const auto innerWidth = anchor.getWidth() > 16 ? anchor.getWidth() - 16 : 0;
    const auto pillWidth = std::min (innerWidth, (innerWidth - 6) / 2);
    const auto gap = std::min (6, innerWidth - pillWidth);
    const auto left = anchor.getX() + 8;

    systemButton.setBounds (left, anchor.getBottom() + 12, pillWidth, 24);
    userButton.setBounds (left + pillWidth + gap, anchor.getBottom() + 12, innerWidth - pillWidth - gap, 24);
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
    {
        g.setColour (scheme.dimText);
        g.setFont (juce::Font (15.0f, juce::Font::plain));
        g.drawText (emptyText, list.getBounds(), juce::Justification::centred, true);
    }
}

//==============================================================================
int PresetPanel::getNumRows()
{
    return (int) entries().size();
}

void PresetPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto& shown = entries();
    if (row < 0 || row >= (int) shown.size())
        return;

    const auto& scheme = *Theme::gActive;
    const auto& entry = shown[(size_t) row];

    if (rowIsSelected)
        g.fillAll (scheme.cell);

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
    if (row >= 0 && row < (int) shown.size() && onChoose)
        onChoose (shown[(size_t) row].index);
}

//==============================================================================
void PresetPanel::mouseDown (const juce::MouseEvent& event)
{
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
        showSection (key == juce::KeyPress::rightKey);
        return true;
    }

    return false;
}

void PresetPanel::focusGained (FocusChangeType)
{
    list.grabKeyboardFocus();
}

void PresetPanel::parentHierarchyChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}
