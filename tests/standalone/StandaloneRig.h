#pragma once

#include "JackRecorder.h"

#include "engine/processor/PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The name of the private JACK server of this test run (see StandaloneEnvironment.cpp). */
const std::string& privateJackServerName();

/** Why the private server is not running, with its log; empty while it runs. */
std::string privateJackServerProblem();

/** The processor hosted exactly as the standalone application hosts it: the framework's StandalonePluginHolder,
    which creates it as a standalone instance and plays it through its AudioDeviceManager, here with JACK chosen
    in its settings. A recorder of the tests' own listens on the holder's JACK outputs. */
class StandaloneRig
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kPeriod = 512;
    static constexpr int kSamplesPerBeat = kSampleRate / 2; // 120 BPM
    static constexpr int kRecordFrames = 20 * kSampleRate;

    /** Builds the holder, checks that it plays through JACK and connects the recorder. Empty on success,
        otherwise what went wrong. */
    std::string open();

    /** Stops the transport, then closes the recorder and the holder (which closes the device). */
    void close();

    ~StandaloneRig() { close(); }

    juce::StandalonePluginHolder& holder() { return *pluginHolder; }
    TinkerbeatAudioProcessor& processor() { return *tinkerbeat; }
    JackRecorder& recorder() { return *jackRecorder; }
    const float* channel (int index) const { return jackRecorder->channel (index); }

    /** The recorder frames between which the first block that saw a transport change starts. */
    struct Mark
    {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };

    /** Starts or stops the transport as the editor's Play button does, and says when the engine saw it. */
    Mark setPlaying (bool playing);

    std::int64_t now() const { return jackRecorder->framesRecorded(); }

    /** Waits (generously: the server runs in real time) until the recorder holds `frame` frames. */
    bool waitUntil (std::int64_t frame) const;

    /** Scene 0 plays `steps` (16 steps, one bar) on `lane` and nothing on every other lane. */
    void writeLanePattern (int lane, const std::vector<int>& steps);

    /** Plays only the first `percent` of the lane's selected sample, as the sample page's length control does. */
    void shortenLaneSample (int lane, float percent);

    /** Sets a parameter in its own units, as a host or the editor would. False for an unknown ID. */
    bool set (const juce::String& parameterId, float value);

private:
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    TinkerbeatAudioProcessor* tinkerbeat = nullptr;
    std::unique_ptr<JackRecorder> jackRecorder;
};
