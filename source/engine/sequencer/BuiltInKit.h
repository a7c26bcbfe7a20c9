#pragma once

#include "engine/processor/DrumLanes.h"
#include "engine/sequencer/SampleAudio.h"

#include <array>
#include <memory>
#include <vector>

/** One built-in sound as the slots take it: its name ("Kick 1"), its audio and the audio's sample rate. */
struct BuiltInSound
{
    juce::String name;
    SampleAudio audio;
    double sampleRate = 44100.0;
};

/** The built-in sounds, decoded from the embedded resources once per process and shared, read-only, by every
    engine in it: a host with eight instances keeps one copy of the kit, not eight. */
class BuiltInKit
{
public:
    /** The process's kit. The first caller decodes it; it lives while anyone holds it (an engine keeps it for its
        lifetime, a slot keeps the one sound it plays), and a caller after the last holder has let go decodes it
        anew. Safe from any thread; callers wait while another decodes. Never from the audio thread. */
    static std::shared_ptr<const BuiltInKit> shared();

    /** A lane's sounds in file-name order; none for a lane outside 0 .. 7. */
    const std::vector<BuiltInSound>& soundsOf (int lane) const noexcept;

private:
    BuiltInKit();

    std::array<std::vector<BuiltInSound>, DrumLanes::kNumLanes> lanes;
};
