#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

class TinkerbeatAudioProcessor;

/** A processor as new for each input, as a host has it once a project is open: every output bus on and, to play,
    prepared. Either made new at each call, or kept from one input to the next and put back to new: its state set to
    what a new one saves, its sound and transport reset as a host's prepare resets them. Building a processor costs
    far more than the input it is given, and a fuzz target spends its time on inputs; the suite shows that one put
    back saves and plays exactly what a new one does. Message thread. */
class FreshProcessor
{
public:
    enum class Kind { reused, madeNew };

    /** How a processor that plays is prepared, as a host prepares it. */
    static constexpr double kSampleRate = 44100.0;
    static constexpr int kBlockSize = 512;

    /** What the processor saves for a host's project. */
    static std::string savedState (TinkerbeatAudioProcessor& processor);

    FreshProcessor (Kind kind, bool toPlay);
    ~FreshProcessor();

    /** The processor, as new. The one it returned before is gone (made new) or is this one (reused). */
    TinkerbeatAudioProcessor& fresh();

    /** What a new processor saves. */
    const std::string& newState() const noexcept { return newStateBytes; }

private:
    std::unique_ptr<TinkerbeatAudioProcessor> make() const;

    const Kind kind;
    const bool toPlay;
    std::unique_ptr<TinkerbeatAudioProcessor> processor;
    std::string newStateBytes;
};
