#pragma once

#include "editor/HelpText.h"
#include "editor/PluginEditor.h"
#include "editor/Theme.h"
#include "support/EngineHarness.h"
#include "support/ScopedFreshHome.h"
#include "support/UserMouse.h"

#include <memory>

/** The processor with a play head, its editor in a window on the (virtual) screen and a user's mouse, so a test
    clicks the real controls and then renders what the engine plays. Settings and presets live in a fresh home. */
class EditorOnScreen
{
public:
    explicit EditorOnScreen (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        : engine (44100.0, 512, wrapper)
    {
        engine.prepare();
        editor.reset (dynamic_cast<TinkerbeatAudioProcessorEditor*> (engine.processor.createEditor()));
        editor->setSize (1012, 672); // the plug-in's design size: scale 1, no offset
        mouse = std::make_unique<UserMouse> (*editor);
    }

    ~EditorOnScreen()
    {
        mouse.reset();
        editor.reset();
    }

    void showTab (int index) { editor->tabs.setCurrentTabIndex (index); }

    DrumProcessor& drum() { return engine.processor.drumProcessor; }

    /** The status strip's text. */
    juce::String status() const { return editor->statusText(); }

    /** A message as the strip shows it: the text, then " - " and the help text of the key when it has one. */
    static juce::String withHelp (const juce::String& text, const juce::String& helpKey)
    {
        const auto help = HelpText::lookup (helpKey);
        return help.isEmpty() ? text : text + " - " + help;
    }

    /** A parameter's value in its own units. */
    float parameter (const juce::String& id) const
    {
        return engine.processor.parameters.getRawParameterValue (id)->load();
    }

    ScopedFreshHome home; // before the processor, which reads the user presets from it
    EngineHarness engine;
    std::unique_ptr<TinkerbeatAudioProcessorEditor> editor;
    std::unique_ptr<UserMouse> mouse;
};

/** Records every area a component and its children ask to have repainted, in the component's coordinates.
    A cached image installed on the component sees each request on its way to the window and stops it there. */
class RepaintRecorder
{
public:
    explicit RepaintRecorder (juce::Component& componentToWatch) : component (componentToWatch)
    {
        component.setCachedComponentImage (new Interceptor (*this)); // the component owns it
        clear(); // installing it asked for a repaint of its own
    }

    ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

    void clear()
    {
        areas.clear();
        wholeComponent = false;
    }

    /** The pixels asked for, each counted once. */
    juce::int64 area() const
    {
        juce::int64 total = 0;
        for (const auto& r : areas)
            total += (juce::int64) r.getWidth() * r.getHeight();
        return total;
    }

    juce::RectangleList<int> areas; // merged, so overlapping requests count once
    bool wholeComponent = false;

private:
    struct Interceptor : juce::CachedComponentImage
    {
        explicit Interceptor (RepaintRecorder& r) : recorder (r) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            recorder.wholeComponent = true;
            recorder.areas.add (recorder.component.getLocalBounds());
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& r) override
        {
            recorder.areas.add (r);
            return false;
        }
        void releaseResources() override {}
        RepaintRecorder& recorder;
    };

    juce::Component& component;
};
