#pragma once

// What the editor tests share: an editor on a fresh processor of either wrapper type with a home folder of its
// own, and a real window to put it in when a test needs the mouse or the painting that a screen brings.

#include "editor/PluginEditor.h"
#include "support/MessageLoop.h"
#include "support/ScopedFreshHome.h"
#include "support/ScopedWrapperType.h"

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
    void clearWelcome() { tick (60); }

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

/** Puts a component on the (virtual) screen for its lifetime and moves the mouse over it through its window, as
    the windowing system does. Needs a display: the tests run under xvfb-run. */
class OnScreen
{
public:
    explicit OnScreen (juce::Component& c) : component (c)
    {
        component.setTopLeftPosition (40, 40);
        component.addToDesktop (juce::ComponentPeer::windowHasTitleBar); // undecorated windows trip over a missing window-manager atom on a bare X server
        component.setVisible (true);
        settle();

        // Without a window manager nothing focuses the window, and an unfocused application shows no tooltips.
        if (auto* peer = component.getPeer())
            peer->grabFocus();
        settle();
    }

    ~OnScreen() { component.removeFromDesktop(); }

    bool hasWindow() const { return component.getPeer() != nullptr; }

    /** Moves the pointer to the centre of `target`, a component inside the window. */
    void hover (juce::Component& target) { send (centreOf (target), {}); }

    /** Presses and releases the left button on the centre of `target`. */
    void click (juce::Component& target)
    {
        const auto at = centreOf (target);
        send (at, {});
        send (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (at, {});
    }

    /** Runs the message loop for a while, so that repaints and timers happen. */
    static void settle (int milliseconds = 100) { runMessageLoopFor (milliseconds); }

private:
    juce::Point<float> centreOf (juce::Component& target) const
    {
        return component.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
    }

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        // The framework asks the server where the pointer really is, so the pointer moves first.
        juce::Desktop::setMousePosition (component.localPointToGlobal (position).roundToInt());

        if (auto* peer = component.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    juce::Component& component;
};
