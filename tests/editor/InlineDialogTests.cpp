// The in-window dialog: its size and layout, every way of answering, and that its owner can delete it inside the
// answer or while it is still open without any answer reaching freed memory.

#include "editor/DialogButtons.h"
#include "editor/InlineDialog.h"
#include "editor/Theme.h"
#include "support/DesktopUser.h"
#include "support/Pixels.h"
#include "support/ScopedTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Results are distinct and nonzero, because 0 is the answer that Escape and a press outside the
// panel give.
constexpr int kSave = 1, kOverwrite = 2, kDelete = 3, kCancel = 4;

/** The editor's content area with a dialog shown over it the way the preset row shows one. */
class InlineDialogOnScreen : public ::testing::Test
{
protected:
    InlineDialogOnScreen()
    {
        // The odd width makes the centring arithmetic visible: (961 - 382) / 2 is 289.5, and the
        // layout puts the panel at x = 289.
        content.setSize (961, 600);
        user = std::make_unique<DesktopUser> (content, DesktopUser::Placement::onScreen); // keys need the focus
    }

    ~InlineDialogOnScreen() override
    {
        // The user goes first, then any dialog a test left open is deleted here, since a
        // juce::Component does not delete its children.
        user.reset();
        InlineDialog::deleteAllIn (content);
    }

    InlineDialog& show (const juce::String& message = "Give the preset a name.")
    {
        // The dialog is created with new and is never owned by content, so a test, the owner's
        // callback or the destructor must delete it.
        auto* dialog = new InlineDialog ("Save preset", message);
        content.addAndMakeVisible (dialog);
        // The dialog covers the whole content, and its panel is centred inside, so presses beside
        // the panel still reach the dialog.
        dialog->setBounds (content.getLocalBounds());
        // With the focus on the dialog, its first field takes the keyboard, which the Return and
        // Escape tests rely on.
        user->focus (*dialog);
        return *dialog;
    }

    /** The four buttons of the preset row's save prompt, with a name field. */
    InlineDialog& showSavePrompt()
    {
        auto& dialog = show();
        dialog.addTextEditor ("name", "My kit", "Name");
        dialog.addButton ("Save As", kSave);
        dialog.addButton ("Overwrite", kOverwrite);
        dialog.addButton ("Delete", kDelete);
        dialog.addButton ("Cancel", kCancel);
        // This dialog has four buttons, one field and a message, so its panel is 382 x 166.
        recordAnswers (dialog);
        return dialog;
    }

    void recordAnswers (InlineDialog& dialog)
    {
        // The shared vector is captured by copy, so the callback holds a reference of its own, and
        // use_count shows whether the dialog has released its callback.
        dialog.onResult = [answers = answers] (int result, InlineDialog*) { answers->push_back (result); };
    }

    int dialogsShown() const
    {
        int count = 0;
        for (auto* child : content.getChildren())
            count += dynamic_cast<InlineDialog*> (child) != nullptr ? 1 : 0;
        return count;
    }

    juce::Component content;
    std::unique_ptr<DesktopUser> user;
    std::shared_ptr<std::vector<int>> answers = std::make_shared<std::vector<int>>();
};

//==============================================================================
TEST_F (InlineDialogOnScreen, PanelSizeFollowsItsButtonsFieldsAndMessage)
{
    struct Case
    {
        int buttons, fields;
        bool message;
        int width, height;
    };
    // The expected sizes fit width = 32 + 80 per button + 10 between buttons, at least 340, and
    // height = 90, plus 24 with a message, plus 52 per field. For example, 5 buttons and 2 fields
    // give 32 + 400 + 40 = 472 and 90 + 104 = 194.
    for (const auto& c : { Case { 0, 0, false, 340, 90 }, Case { 1, 0, false, 340, 90 }, Case { 3, 0, true, 340, 114 },
                           Case { 4, 1, true, 382, 166 }, Case { 5, 2, false, 472, 194 } })
    {
        // The dialog is on the stack with no parent, because sizing needs neither a parent nor a
        // screen.
        InlineDialog dialog ("Title", c.message ? "Message" : "");
        for (int i = 0; i < c.buttons; ++i)
            dialog.addButton ("B" + juce::String (i), i);
        for (int i = 0; i < c.fields; ++i)
            dialog.addTextEditor ("f" + juce::String (i), {}, "Field");

        EXPECT_EQ (dialog.calculatePanelWidth(), c.width) << c.buttons << " buttons";
        EXPECT_EQ (dialog.calculatePanelHeight(), c.height) << c.fields << " fields";
    }
}

TEST_F (InlineDialogOnScreen, PanelIsCentredWithFieldsBelowTheMessageAndButtonsRightAligned)
{
    auto& dialog = showSavePrompt();
    EXPECT_EQ (dialog.getBounds(), content.getLocalBounds());

    // Panel 382 x 166 centred in 961 x 600: x = 480 - 191, y = (600 - 166) / 2.
    const int x = 289, y = 217;
    // The field is 350 wide, the panel's 382 less 16 on each side, and it sits below the message.
    EXPECT_EQ (dialogField (dialog).getBounds(), juce::Rectangle<int> (x + 16, y + 70 + 18, 350, 28));
    EXPECT_EQ (dialogButton (dialog, "Save As").getBounds(), juce::Rectangle<int> (x + 16, y + 122, 80, 28));
    // Cancel, the fourth button, is 3 × (80 + 10) = 270 right of Save As.
    EXPECT_EQ (dialogButton (dialog, "Cancel").getBounds(), juce::Rectangle<int> (x + 16 + 270, y + 122, 80, 28));
}

TEST_F (InlineDialogOnScreen, ClickedButtonAnswersItsResult)
{
    auto& dialog = showSavePrompt();
    // The point (40, 14) is the centre of an 80 x 28 button.
    user->click (dialogButton (dialog, "Delete"), { 40, 14 });
    user->click (dialogButton (dialog, "Save As"), { 40, 14 });

    EXPECT_EQ (*answers, (std::vector<int> { kDelete, kSave }));
    // Answering does not close the dialog, so the second click still reaches a live button.
    EXPECT_EQ (dialogsShown(), 1) << "the dialog stays open until its owner removes it";
}

TEST_F (InlineDialogOnScreen, OwnerDeletesTheDialogInsideTheAnswer)
{
    auto& dialog = showSavePrompt();
    dialog.onResult = [answers = answers] (int result, InlineDialog* shown)
    {
        delete shown; // the button being clicked, and this callback's member, go with it
        answers->push_back (result); // the callback's own state must still be alive here
    };
    // This count covers the fixture's reference and the one held by the replacement callback.
    const auto callbackUses = answers.use_count();

    user->click (dialogButton (dialog, "Overwrite"), { 40, 14 });

    EXPECT_EQ (*answers, std::vector<int> { kOverwrite });
    EXPECT_EQ (dialogsShown(), 0);
    EXPECT_EQ (content.getNumChildComponents(), 0);
    // One reference fewer means the deleted dialog took its callback with it, and the callback's
    // own copy of the vector stayed alive until the callback returned.
    EXPECT_EQ (answers.use_count(), callbackUses - 1) << "the callback was released with the dialog";
}

TEST_F (InlineDialogOnScreen, ReturnInAFieldAnswersTheFirstButton)
{
    auto& dialog = showSavePrompt();
    ASSERT_TRUE (dialogField (dialog).hasKeyboardFocus (false)) << "the first field takes the focus";

    EXPECT_TRUE (user->pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    // An answer to Return in a field arrives through the message queue, so the queue is drained
    // before the check.
    dispatchPendingMessages();

    EXPECT_EQ (*answers, std::vector<int> { kSave });
}

TEST_F (InlineDialogOnScreen, ReturnWithoutFieldsAnswersTheFirstButtonAndNothingWithoutButtons)
{
    auto& dialog = show();
    recordAnswers (dialog);
    // With no buttons, Return is not consumed, and no answer is given.
    EXPECT_FALSE (user->pressKey (juce::KeyPress (juce::KeyPress::returnKey)));

    dialog.addButton ("Delete", kDelete);
    dialog.addButton ("Cancel", kCancel);
    EXPECT_TRUE (user->pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    // Shift+Return is neither consumed nor answered, so only the plain key picks the first button.
    EXPECT_FALSE (user->pressKey (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));

    EXPECT_EQ (*answers, std::vector<int> { kDelete });
}

TEST_F (InlineDialogOnScreen, EscapeAnswersZeroWhateverCancelAnswers)
{
    // In the field, which has the focus ...
    auto& prompt = showSavePrompt();
    EXPECT_TRUE (user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    dispatchPendingMessages();
    EXPECT_EQ (*answers, std::vector<int> { 0 });
    // The prompt is deleted so that the next dialog shown is the only one in content.
    delete &prompt;

    // ... and in a dialog without fields, where the key is consumed even when nobody listens.
    auto& confirm = show ("Delete this preset?");
    confirm.addButton ("Delete", kDelete);
    confirm.addButton ("Cancel", kCancel);
    // No callback is set yet, but the key is still consumed; the recorded answers start only with
    // the next press.
    EXPECT_TRUE (user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    recordAnswers (confirm);
    EXPECT_TRUE (user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (*answers, (std::vector<int> { 0, 0 }));
}

TEST_F (InlineDialogOnScreen, PressOutsideThePanelAnswersZeroAndOnItsBackgroundNothing)
{
    auto& dialog = showSavePrompt();
    // This is the panel rectangle from the centring worked out above.
    const juce::Rectangle<int> panel (289, 217, 382, 166);

    user->click (dialog, panel.getPosition() + juce::Point<int> (4, 4));
    user->click (dialog, panel.getBottomLeft() + juce::Point<int> (4, -4));
    user->click (dialog, { panel.getCentreX(), panel.getY() + 60 }); // between the message and the field
    EXPECT_TRUE (answers->empty());

    // These points lie one pixel outside each edge. getBottomRight is already past the panel,
    // because a rectangle excludes its right and bottom edges.
    for (const auto outside : { panel.getPosition() - juce::Point<int> (1, 0), panel.getPosition() - juce::Point<int> (0, 1),
                                panel.getBottomRight(), panel.getBottomRight() - juce::Point<int> (1, 0) })
        user->click (dialog, outside);
    EXPECT_EQ (*answers, (std::vector<int> { 0, 0, 0, 0 }));
}

TEST_F (InlineDialogOnScreen, OwnerCanFreeAnOpenDialogAndNoAnswerFollows)
{
    // A child that is not a dialog shows that deleteAllIn removes dialogs only.
    juce::Component page;
    content.addAndMakeVisible (page);
    auto& dialog = showSavePrompt();

    // Return is on its way to the dialog when the owner closes.
    EXPECT_TRUE (user->pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    // The dialogs are deleted before the queued Return answer runs, so the answer must find
    // nothing to call.
    InlineDialog::deleteAllIn (content);
    dispatchPendingMessages();

    EXPECT_TRUE (answers->empty());
    // A count of 1 means only the fixture still holds the vector.
    EXPECT_EQ (answers.use_count(), 1) << "the callback was released";
    EXPECT_EQ (content.getNumChildComponents(), 1) << "only dialogs are deleted";
    EXPECT_EQ (content.getChildComponent (0), &page);
    (void) dialog;
}

TEST_F (InlineDialogOnScreen, FieldTextIsDrawnInTheSchemeTextColour)
{
    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        // Each iteration's theme lasts only for that iteration, and the dialog is shown under it.
        const ScopedTheme theme (*scheme);
        auto& dialog = showSavePrompt();
        dialogField (dialog).giveAwayKeyboardFocus(); // no caret, which is drawn in the text colour too
        const auto image = pixels::render (dialogField (dialog));

        bool found = false;
        for (int y = 0; y < image.getHeight() && ! found; ++y)
            for (int x = 0; x < image.getWidth() && ! found; ++x)
                found = pixels::near (image.getPixelAt (x, y), scheme->text, 12);
        EXPECT_TRUE (found) << "no text pixel in the " << (scheme->isDark ? "dark" : "light") << " scheme";
        // The dialog is deleted so that the next scheme renders a freshly shown dialog, not one
        // left on top of this one.
        delete &dialog;
    }
}

TEST_F (InlineDialogOnScreen, FieldsAndButtonsAreFoundByTheirFirstNameOrResult)
{
    auto& dialog = show();
    dialog.addTextEditor ("name", "first", "Name");
    // A second field with the same name is ignored by lookups, which take the first match.
    dialog.addTextEditor ("name", "second", "Name again");
    dialog.addButton ("A", kDelete);
    dialog.addButton ("B", kDelete);

    EXPECT_EQ (dialog.getTextEditorContents ("name"), "first");
    // Lookup is by name, not by label, so the label "Name" finds no field and gives an empty
    // string.
    EXPECT_EQ (dialog.getTextEditorContents ("Name"), juce::String());

    dialogField (dialog).setText ("typed");
    EXPECT_EQ (dialog.getTextEditorContents ("name"), "typed");

    dialog.setButtonTextColour (kDelete, juce::Colours::red);
    // No button answers kCancel, so this call changes nothing.
    dialog.setButtonTextColour (kCancel, juce::Colours::green);
    EXPECT_EQ (dialogButton (dialog, "A").findColour (juce::TextButton::textColourOffId), juce::Colours::red);
    EXPECT_EQ (dialogButton (dialog, "A").findColour (juce::TextButton::textColourOnId), juce::Colours::red);
    // Button B answers the same result but is not coloured, so only the first button with a result
    // gets the colour.
    EXPECT_NE (dialogButton (dialog, "B").findColour (juce::TextButton::textColourOffId), juce::Colours::red);
}
} // namespace
