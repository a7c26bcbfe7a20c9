#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A modal question drawn inside the editor window: a centred panel with a title, an optional message, labelled
    one-line text fields and a row of buttons, laid over the whole content area so that it takes every click there.

    It reports the answer through `onResult` and never removes or deletes itself: the owner does that, usually inside
    `onResult`. By convention result 0 means cancel (Escape and a press outside the panel answer 0). Deleting the
    dialog never answers, and an answer still on its way (Return in a field is delivered asynchronously) is dropped
    with it, so an owner may free an open dialog at any time, for instance with `deleteAllIn` when it closes. */
class InlineDialog : public juce::Component
{
public:
    struct TextFieldEntry
    {
        juce::String name;      // the key its text is read back under
        juce::String labelText; // the caption above the field
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::TextEditor> editor;
    };

    struct ButtonEntry
    {
        int result = 0; // reported when the button is clicked
        std::unique_ptr<juce::TextButton> button;
    };

    InlineDialog (const juce::String& title, const juce::String& message);
    ~InlineDialog() override;

    /** Adds a captioned one-line field holding `initialText`. Return inside it answers the first button's result. */
    void addTextEditor (const juce::String& name, const juce::String& initialText, const juce::String& labelText);

    /** The text of the first field added under `name`; empty when there is none. */
    juce::String getTextEditorContents (const juce::String& name) const;

    /** Adds a button, right of the ones before it, that answers `result`. */
    void addButton (const juce::String& text, int result);

    /** Sets the text colour of the first button that answers `result`; nothing when there is none. */
    void setButtonTextColour (int result, juce::Colour colour);

    void setMessageBold (bool bold);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    int calculatePanelWidth() const;
    int calculatePanelHeight() const;

    /** Deletes every dialog that is a direct child of `parent`, without answering any of them. */
    static void deleteAllIn (juce::Component& parent);

    /** Called with the answer and this dialog. The owner may delete the dialog inside it. Empty: answers are ignored. */
    std::function<void (int result, InlineDialog* dialog)> onResult;

    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void answer (int result);
    void answerWithFirstButton();
    void relayoutIfShown();

    juce::String title;
    juce::String message;
    juce::OwnedArray<TextFieldEntry> textFields;
    juce::OwnedArray<ButtonEntry> buttons;
    bool messageBold = false;
    juce::Rectangle<int> panelBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineDialog)
};
