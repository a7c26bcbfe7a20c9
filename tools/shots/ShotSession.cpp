/*
 * Sets up one processor and editor for a screenshot and drives them without a window or audio
 * device. The constructor tags the new processor with the chosen wrapper type, attaches the fake
 * play head, prepares the processor and sizes the editor to the design size. play renders silent
 * blocks and advances the play head's beat position while the transport plays. playAWhile
 * interleaves that with draining the message queue so the pages' timers fire. The destructor stops
 * the transport and drops the editor before detaching the processor's play head.
 */
#include "ShotSession.h"

#include "editor/EditorLayout.h"

#include <chrono>
#include <thread>

namespace juce
{
// The framework's own step of its message loop; this program has no loop running, and modal loops are off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
} // namespace

ShotSession::ShotSession (juce::AudioProcessor::WrapperType wrapper)
{
    host.playing = false;

    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    processor = std::make_unique<TinkerbeatAudioProcessor>();
    // Restores the default so processors made later are not tagged with this wrapper.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->setPlayHead (&host);
    processor->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    processor->prepareToPlay (kSampleRate, kBlockSize);

    editor.reset (dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor->createEditor()));
    if (editor != nullptr)
        editor->setSize (EditorLayout::kDesignWidth, EditorLayout::designHeight (editor->isStandalone()));
}

ShotSession::~ShotSession()
{
    setPlaying (false);
    editor.reset();
    processor->setPlayHead (nullptr);
}

void ShotSession::setPlaying (bool playing)
{
    host.playing = playing;
    host.ppq = 0.0;
    if (processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        processor->setStandalonePlaying (playing);
}

void ShotSession::play (int blocks)
{
    juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), kBlockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        midi.clear();
        processor->processBlock (buffer, midi);
        if (host.playing)
            host.ppq += kBlockSize / kSampleRate * host.bpm / 60.0;
    }
}

void ShotSession::playAWhile()
{
    for (int step = 0; step < 64; ++step)
    {
        play (2);
        // Dispatches every pending message, stopping once the queue is empty.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (12));
    }
}

bool ShotSession::showTab (const juce::String& name)
{
    const auto index = editor->tabs.getTabNames().indexOf (name);
    if (index >= 0)
        editor->tabs.setCurrentTabIndex (index);
    return index >= 0;
}

juce::Image ShotSession::snapshot()
{
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}
