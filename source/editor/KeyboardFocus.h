#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Who holds the keyboard in the editor. */
namespace KeyboardFocus
{
/** Leaves the keyboard to what takes typing. Below `root`, buttons (tabs, toggles and links included) stop taking
    the keyboard focus, so that Return after a click cannot run the clicked action again; and a click on anything
    that does not want the focus (a button, a step cell, a page) leaves the focus where it was instead of handing
    it to some neighbour. Text fields and the dialogs, which want the focus, keep it; a clicked combo box gives it
    back (ComboBoxesGiveKeysBack). */
void leaveToTyping (juce::Component& root);

/** The order in which the editor hands the keyboard on: the framework's, without the combo boxes. A combo box never
    holds the keys: not after its click, nor from a closing panel, a page put away or the Tab key, after which the
    arrow keys would change its choice unseen. */
std::unique_ptr<juce::ComponentTraverser> createTraverser();

/** Gives the keys back from any combo box clicked below `body`, on whichever page is in front, to the nearest
    component around the box that takes the keyboard: the body, or a dialog. The box's menu, being modal, takes the
    keys while it is open; once it closes, however it closes, they are with that component, which acts on none of
    them, not with the box, whose arrow keys would change its choice unseen. A combo box with editable text keeps
    them for its typing. */
class ComboBoxesGiveKeysBack final : private juce::MouseListener
{
public:
    explicit ComboBoxesGiveKeysBack (juce::Component& body);
    ~ComboBoxesGiveKeysBack() override;

private:
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component& body;

    JUCE_DECLARE_NON_COPYABLE (ComboBoxesGiveKeysBack)
};
} // namespace KeyboardFocus
