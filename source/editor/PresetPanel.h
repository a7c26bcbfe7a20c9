#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The preset browser: a panel dropped below the preset row's combo box with two sections, System and User, each
    a list of presets. It covers the whole content area so that a press outside the panel closes it. Choosing
    and closing only call back; the editor removes and deletes the browser. */
class PresetPanel : public juce::Component,
                    private juce::ListBoxModel
{
public:
    struct Entry
    {
        juce::String name;
        int index = -1; // the preset's index in PresetManager::allPresets
    };

    /** `currentIndex` is the list index of the selected preset (-1 for none); `showUser` opens the User section. */
    PresetPanel (std::vector<Entry> systemEntries, std::vector<Entry> userEntries, int currentIndex, bool showUser);
    ~PresetPanel() override;

    /** Shows the User section (true) or the System section (false). */
    void showSection (bool user);

    /** Hangs the panel below `anchorBounds` (the combo box's bounds), reaching no lower than `lowestY`. */
    void setAnchor (juce::Rectangle<int> anchorBounds, int lowestY);

    /** The shown section's entries. */
    const std::vector<Entry>& entries() const noexcept;

    bool isShowingUser() const noexcept { return showingUser; }

    /** The text drawn in place of the rows of an empty section; "No user presets yet" unless set. */
    void setEmptyText (const juce::String& text);
    const juce::String& getEmptyText() const noexcept { return emptyText; }

    /** The drawn panel, in this component's coordinates. */
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }

    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void resized() override;

    std::function<void (int)> onChoose;          // with the chosen preset's list index
    std::function<void()> onDismiss;             // closed without a choice
    std::function<void (bool)> onSectionChanged; // true when the User section is shown

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    void chooseRow (int row);
    void updatePillColours();
    void scrollToSelectedRow();
    juce::TextLayout emptyTextLayout (int width) const;

    std::vector<Entry> systemEntries;
    std::vector<Entry> userEntries;
    int currentIndex = -1;
    bool showingUser = false;
    juce::String emptyText { "No user presets yet" };

public:
    juce::TextButton systemButton { "System" };
    juce::TextButton userButton { "User" };
    juce::ListBox list { "presets" };

private:
    juce::Rectangle<int> anchor;
    int maxBottom = 0;
    juce::Rectangle<int> panelBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
