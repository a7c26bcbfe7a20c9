#pragma once

#include "editor/PluginEditor.h"
#include "editor/Theme.h"
#include "support/EngineHarness.h"
#include "support/RepaintRecorder.h"
#include "support/ScopedFreshHome.h"
#include "support/StatusMessages.h"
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
