#pragma once

#include "editor/PluginEditor.h"
#include "hosting/FakePlayHead.h"

#include <memory>

/** A fresh processor and its editor at the design size of one wrapper type, scale 1, so that each pixel of a shot
    sits at the design's coordinates; and a transport to play it: the standalone application's own, or a host's
    play head in a plug-in. Nothing here opens a window. */
class ShotSession
{
public:
    explicit ShotSession (juce::AudioProcessor::WrapperType wrapper);
    ~ShotSession();

    /** Starts or stops the transport at its start. */
    void setPlaying (bool playing);

    /** Renders `blocks` blocks of 512 samples at 44.1 kHz, 120 BPM, moving the transport when it plays. */
    void play (int blocks);

    /** Plays about a second and a half while the message loop runs, so that the pages' timers take the levels and
        hits the audio thread publishes, as they would in a window. */
    void playAWhile();

    /** Shows the tab of this name; false when the editor has none. */
    bool showTab (const juce::String& name);

    juce::Image snapshot();

    // Declared in this order: the editor goes before its processor, the host's play head last.
    FakePlayHead host;
    std::unique_ptr<TinkerbeatAudioProcessor> processor;
    std::unique_ptr<TinkerbeatAudioProcessorEditor> editor;
};
