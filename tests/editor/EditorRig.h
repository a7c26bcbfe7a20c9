#pragma once

// What the editor tests share: an editor on a fresh processor of either wrapper type with a home folder of its
// own, and a real window to put it in when a test needs the mouse or the painting that a screen brings.

#include "editor/PluginEditor.h"
#include "support/MessageLoop.h"
#include "support/ScopedFreshHome.h"
#include "support/ScopedWrapperType.h"
#include "support/StatusMessages.h"

#include <gtest/gtest.h>

#include <memory>

enum class Wrapper
{
    plugin,
    standalone
};

inline const char* wrapperName (Wrapper wrapper) { return wrapper == Wrapper::standalone ? "Standalone" : "Plugin"; }

/** A processor of the given wrapper type and its editor, built in a home folder of their own, so that the
    settings file, the theme and the user presets are this test's alone. */
class EditorRig
{
public:
    explicit EditorRig (Wrapper wrapper = Wrapper::plugin) : processor (makeProcessor (wrapper)) { openEditor(); }

    ~EditorRig()
    {
        editor.reset();
        processor.reset();
    }

    /** Closes the editor, as the host does when its view closes, and opens a new one. */
    void reopenEditor()
    {
        editor.reset();
        openEditor();
    }

    /** The status strip's text and colour. */
    juce::String stripText() const { return editor->statusText(); }
    juce::Colour stripColour() const { return editor->statusColour(); }

    /** Drives the editor's 30 Hz message clock by `ticks` ticks. */
    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            editor->timerCallback();
    }

    /** Lets the welcome message run out. */
    void clearWelcome() { expireStatusMessage (*editor); }

    ScopedFreshHome home;
    std::unique_ptr<TinkerbeatAudioProcessor> processor;
    std::unique_ptr<TinkerbeatAudioProcessorEditor> editor;

private:
    static std::unique_ptr<TinkerbeatAudioProcessor> makeProcessor (Wrapper wrapper)
    {
        ScopedWrapperType type (wrapper == Wrapper::standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                               : juce::AudioProcessor::wrapperType_VST3);
        return std::make_unique<TinkerbeatAudioProcessor>();
    }

    void openEditor() { editor.reset (dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor->createEditor())); }
};

/** The editor in a window of its own on the (virtual) display, used as a person would: the pointer really moves
    (the framework asks the display where it is when a control wonders whether the mouse is over it), and the
    window has the focus (an unfocused application shows no tooltips). Needs a display: run under xvfb-run.

    Windows of tests running side by side would cover each other and share the one pointer, so a test that uses
    this names its suite "...OnScreen": CTest then runs such tests one at a time. */
class OnScreen
{
public:
    explicit OnScreen (juce::Component& c) : component (c), user (c, DesktopUser::Placement::onScreen)
    {
        // Without a window manager nothing focuses the window.
        if (auto* peer = component.getPeer())
            peer->grabFocus();
        settle();
    }

    bool hasWindow() const { return component.getPeer() != nullptr; }

    /** Moves the pointer to the centre of `target`, a component inside the window. */
    void hover (juce::Component& target)
    {
        movePointerTo (target);
        user.release (target, centreOf (target)); // a move with no button down
    }

    /** Presses and releases the left button on the centre of `target`. */
    void click (juce::Component& target)
    {
        movePointerTo (target);
        user.click (target);
    }

    /** Runs the message loop for a while, so that repaints and timers happen. */
    static void settle (int milliseconds = 100) { runMessageLoopFor (milliseconds); }

private:
    static juce::Point<int> centreOf (juce::Component& target) { return target.getLocalBounds().getCentre(); }

    void movePointerTo (juce::Component& target)
    {
        juce::Desktop::setMousePosition (target.localPointToGlobal (centreOf (target)));
    }

    juce::Component& component;
    DesktopUser user;
};
