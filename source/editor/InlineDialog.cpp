/*
 * Builds, lays out and paints the dialog. Fields and buttons are owned in arrays, and resized
 * places them on a panel centred in the parent-sized component, using the active theme's colours.
 * Every way to answer goes through answer: a button, Return or Escape in a field or on the dialog,
 * or a click outside the panel. answer hands the result to a copy of onResult, so the owner may
 * delete the dialog from inside the callback.
 */
#include "editor/InlineDialog.h"

#include "editor/Theme.h"

namespace
{
constexpr int kMinPanelWidth = 340;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 10;
constexpr int kMargin = 16;
constexpr int kTitleTop = 16;
constexpr int kTitleHeight = 30;
constexpr int kMessageTop = 46;
constexpr int kMessageHeight = 18;
constexpr int kFieldsTopWithMessage = 70;
constexpr int kFieldsTopWithoutMessage = 46;
constexpr int kFieldPitch = 52;
constexpr int kLabelHeight = 18;
constexpr int kEditorHeight = 28;
constexpr int kButtonRowFromBottom = 44;
constexpr float kPanelCorner = 8.0f;
constexpr float kSecondaryTextAlpha = 0.85f;
} // namespace

InlineDialog::InlineDialog (const juce::String& titleText, const juce::String& messageText)
    : title (titleText), message (messageText)
{
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
    // With bounds that fill the parent, the dialog and its children take every click in the
    // content area.
    setInterceptsMouseClicks (true, true);
}

InlineDialog::~InlineDialog() = default;

void InlineDialog::addTextEditor (const juce::String& name, const juce::String& initialText,
                                  const juce::String& labelText)
{
    const auto& scheme = *Theme::gActive;
    // The entry owns its label and editor, and the array deletes each entry with the dialog.
    auto* field = textFields.add (new TextFieldEntry { name, labelText, std::make_unique<juce::Label>(),
                                                       std::make_unique<juce::TextEditor>() });

    field->label->setText (labelText, juce::dontSendNotification);
    field->label->setColour (juce::Label::textColourId, scheme.text.withMultipliedAlpha (kSecondaryTextAlpha));
    addAndMakeVisible (*field->label);

    auto& editor = *field->editor;
    editor.setMultiLine (false);
    // Colours first: a text editor keeps the colour its text was inserted with.
    editor.setColour (juce::TextEditor::backgroundColourId, scheme.cell);
    editor.setColour (juce::TextEditor::textColourId, scheme.text);
    editor.setColour (juce::TextEditor::outlineColourId, scheme.controlOutline);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, scheme.controlOutline);
    editor.setColour (juce::CaretComponent::caretColourId, scheme.text);
    editor.setText (initialText, true);
    // The framework delivers these keys asynchronously and only while the field exists, so an answer never
    // reaches a dialog that has been deleted in the meantime.
    editor.onReturnKey = [this] { answerWithFirstButton(); };
    // Escape in a field cancels just as Escape on the dialog does.
    editor.onEscapeKey = [this] { answer (0); };
    addAndMakeVisible (editor);

    // A field added after the dialog has a parent is placed at once. Before that,
    // parentHierarchyChanged sizes the dialog, and resized lays it out then.
    relayoutIfShown();
}

juce::String InlineDialog::getTextEditorContents (const juce::String& name) const
{
    // Linear search where the first match wins, so a later field with a duplicate name can't be
    // read back.
    for (const auto* field : textFields)
        if (field->name == name)
            return field->editor->getText();

    return {};
}

void InlineDialog::addButton (const juce::String& text, int result)
{
    auto* entry = buttons.add (new ButtonEntry { result, std::make_unique<juce::TextButton> (text) });
    // The owner may delete the dialog, and this button with it, inside the answer: nothing runs after it.
    entry->button->onClick = [this, result] { answer (result); };
    // A click keeps the keys where they were: a refused answer (an empty name) leaves the field typing.
    entry->button->setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (*entry->button);

    relayoutIfShown();
}

void InlineDialog::setButtonTextColour (int result, juce::Colour colour)
{
    for (auto* entry : buttons)
    {
        if (entry->result == result)
        {
            entry->button->setColour (juce::TextButton::textColourOffId, colour);
            entry->button->setColour (juce::TextButton::textColourOnId, colour);
            return;
        }
    }
}

void InlineDialog::setMessageBold (bool bold)
{
    messageBold = bold;
    repaint();
}

int InlineDialog::calculatePanelWidth() const
{
    if (buttons.isEmpty())
        return kMinPanelWidth;

    // Example: 3 buttons give (80 + 10) * 3 + 22 = 292, so the minimum of 340 holds; 5 buttons
    // give 450 + 22 = 472.
    return juce::jmax (kMinPanelWidth, (kButtonWidth + kButtonGap) * buttons.size() + 22);
}

int InlineDialog::calculatePanelHeight() const
{
    const auto fieldsTop = message.isNotEmpty() ? kFieldsTopWithMessage : kFieldsTopWithoutMessage;
    // Example: with a message and one field, 70 + 52 + 44 = 166; with no message and no fields, 46
    // + 44 = 90.
    return fieldsTop + kFieldPitch * textFields.size() + kButtonRowFromBottom;
}

void InlineDialog::deleteAllIn (juce::Component& parent)
{
    // Runs from the last child down, because each deleted dialog leaves the parent and shifts the
    // indices of the children after it.
    for (int i = parent.getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<InlineDialog*> (parent.getChildComponent (i)))
            delete dialog; // leaves its parent as it goes; onResult is not called
}

//==============================================================================
void InlineDialog::answer (int result)
{
    if (onResult == nullptr)
        return;

    // A copy, so the callback stays alive while the owner deletes this dialog (and onResult with it) inside it.
    const auto callback = onResult;
    callback (result, this);
}

void InlineDialog::answerWithFirstButton()
{
    // With no buttons, Return does nothing.
    if (! buttons.isEmpty())
        answer (buttons.getFirst()->result);
}

void InlineDialog::relayoutIfShown()
{
    if (getParentComponent() != nullptr)
        resized();
}

void InlineDialog::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks on the dialog itself arrive here, in its own coordinates: the backdrop, or parts
    // of the panel not covered by a child. Only the backdrop cancels.
    if (! panelBounds.contains (e.getPosition()))
        answer (0);
}

void InlineDialog::parentHierarchyChanged()
{
    // The dialog takes its parent's size when it is added. A later resize of the parent is not
    // followed from here.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void InlineDialog::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto panel = panelBounds.toFloat();

    g.setColour (scheme.panel);
    g.fillRoundedRectangle (panel, kPanelCorner);
    g.setColour (scheme.panelOutline);
    g.drawRoundedRectangle (panel, kPanelCorner, 1.5f);

    // Text is inset by the margin on both sides of the panel; the title sits 16 below the panel's
    // top.
    const int x = panelBounds.getX() + kMargin, y = panelBounds.getY(), width = panelBounds.getWidth() - 2 * kMargin;

    g.setColour (scheme.text);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText (title, x, y + kTitleTop, width, kTitleHeight, juce::Justification::centredLeft, true);

    if (message.isNotEmpty())
    {
        g.setColour (scheme.text.withMultipliedAlpha (kSecondaryTextAlpha));
        g.setFont (juce::Font (13.0f, messageBold ? juce::Font::bold : juce::Font::plain));
        g.drawText (message, x, y + kMessageTop, width, kMessageHeight, juce::Justification::centredLeft, true);
    }
}

bool InlineDialog::keyPressed (const juce::KeyPress& key)
{
    // A key with any modifier goes on to the parent, so shortcuts are not swallowed.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        answer (0);
        return true;
    }

    // With no buttons, Return is refused and passes on.
    if (key.isKeyCode (juce::KeyPress::returnKey) && ! buttons.isEmpty())
    {
        answerWithFirstButton();
        return true;
    }

    return false;
}

void InlineDialog::resized()
{
    const int panelWidth = calculatePanelWidth(), panelHeight = calculatePanelHeight();
    // Example: in a 1012 by 672 parent, a 340 by 166 panel starts at x 336 and y 253.
    panelBounds = { getWidth() / 2 - panelWidth / 2, (getHeight() - panelHeight) / 2, panelWidth, panelHeight };

    const int x = panelBounds.getX(), y = panelBounds.getY();

    int top = y + (message.isNotEmpty() ? kFieldsTopWithMessage : kFieldsTopWithoutMessage);
    for (auto* field : textFields)
    {
        field->label->setBounds (x + kMargin, top, panelWidth - 2 * kMargin, kLabelHeight);
        field->editor->setBounds (x + kMargin, top + kLabelHeight, panelWidth - 2 * kMargin, kEditorHeight);
        top += kFieldPitch;
    }

    const int count = buttons.size();
    // The button row is right-aligned to the margin. Example: 2 buttons span 80 * 2 + 10 = 170, so
    // in a 340-wide panel they start at x + 154 and end at x + 324.
    int buttonX = x + panelWidth - kMargin - (kButtonWidth * count + kButtonGap * (count - 1));
    for (auto* entry : buttons)
    {
        // The 28-high row starts 44 above the panel's bottom, leaving 16 below it.
        entry->button->setBounds (buttonX, y + panelHeight - kButtonRowFromBottom, kButtonWidth, kButtonHeight);
        buttonX += kButtonWidth + kButtonGap;
    }

    // Each layout while showing puts the keys in the first field, so typing can start at once.
    if (! textFields.isEmpty() && isShowing())
        textFields.getFirst()->editor->grabKeyboardFocus();
}
