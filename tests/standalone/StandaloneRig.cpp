/*
 * Builds a test rig around JUCE's standalone plugin holder. open() creates the holder with
 * settings that choose JACK and checks that it made a standalone Tinkerbeat processor running at
 * the rig's rate and period. It then opens a JackRecorder, checks the holder's output ports and
 * their routing, and connects the recorder to them. Every later call acts on that processor or
 * measures time in the recorder's frame count, so each one needs open() to have returned an empty
 * string first. close() undoes open() in an order that leaves no pointer into a destroyed holder.
 */
#include "StandaloneRig.h"

#include "hosting/SetParameter.h"

#include <thread>

namespace
{
/** What the holder stores under "audioSetup" once JACK has been chosen in its audio settings dialog. */
std::unique_ptr<juce::PropertySet> settingsChoosingJack()
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    setup.setAttribute ("audioInputDeviceName", "");
    // Rate and buffer size match the rig's constants, which open() later requires of the running
    // device.
    setup.setAttribute ("audioDeviceRate", (double) StandaloneRig::kSampleRate);
    setup.setAttribute ("audioDeviceBufferSize", StandaloneRig::kPeriod);

    auto settings = std::make_unique<juce::PropertySet>();
    settings->setValue ("audioSetup", &setup);
    return settings;
}

std::string joined (const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}
} // namespace

std::string StandaloneRig::open()
{
    if (auto problem = privateJackServerProblem(); ! problem.empty())
        return problem;

    // Exactly the application's call, bar the settings file: no preferred device name, no preferred setup,
    // no channel constraint, MIDI devices not opened automatically.
    pluginHolder = std::make_unique<juce::StandalonePluginHolder> (settingsChoosingJack().release(), true);

    // The cast yields null when the holder built some other processor type, which the next check
    // reports.
    tinkerbeat = dynamic_cast<TinkerbeatAudioProcessor*> (pluginHolder->processor.get());
    if (tinkerbeat == nullptr)
        return "the holder did not create a TinkerbeatAudioProcessor";
    if (tinkerbeat->wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return "the holder's processor is not a standalone instance";

    auto& devices = pluginHolder->deviceManager;
    auto* device = devices.getCurrentAudioDevice();
    if (devices.getCurrentAudioDeviceType() != "JACK" || device == nullptr)
        return "the holder did not open a JACK device (type '" + devices.getCurrentAudioDeviceType().toStdString() + "')";
    if (! device->isOpen() || ! device->isPlaying())
        return "the holder's JACK device is not running";
    if ((int) device->getCurrentSampleRate() != kSampleRate || device->getCurrentBufferSizeSamples() != kPeriod)
        return "the JACK device runs at " + std::to_string (device->getCurrentSampleRate()) + " Hz, "
               + std::to_string (device->getCurrentBufferSizeSamples()) + " samples";

    jackRecorder = std::make_unique<JackRecorder> (privateJackServerName(), "tinkerbeat-recorder", 2, kRecordFrames);
    // A recorder that opened but still holds an error message is refused as well.
    if (! jackRecorder->isOpen() || ! jackRecorder->lastError().empty())
        return "recorder: " + jackRecorder->lastError();

    // The application's client is named after the product; its outputs play into the server's playback ports.
    const auto outputs = jackRecorder->findPorts ("^Tinkerbeat:", JackPortIsOutput);
    if (outputs != std::vector<std::string> { "Tinkerbeat:out_1", "Tinkerbeat:out_2" })
        return "the holder's JACK outputs are " + joined (outputs);
    // Only out_1 is checked, and it must have exactly one connection, to system:playback_1.
    if (jackRecorder->connectionsOf (outputs[0]) != std::vector<std::string> { "system:playback_1" })
        return "Tinkerbeat:out_1 is connected to " + joined (jackRecorder->connectionsOf (outputs[0]));

    if (! jackRecorder->connectFrom (outputs))
        return "cannot connect the recorder to the holder's outputs";

    // A few periods, so that every later wait starts from a running recording.
    if (! waitUntil (4 * kPeriod))
        return "the server delivers no periods to the recorder";

    return {};
}

void StandaloneRig::close()
{
    // Playback stops while the processor still exists, before anything it plays into goes away.
    if (tinkerbeat != nullptr)
        tinkerbeat->setStandalonePlaying (false);

    jackRecorder.reset();
    // The pointer refers into the holder's processor, so it is cleared before the holder is
    // destroyed.
    tinkerbeat = nullptr;
    pluginHolder.reset();
}

StandaloneRig::Mark StandaloneRig::setPlaying (bool playing)
{
    // The holder runs before the recorder in each cycle, so it may be one period ahead of the recorder's count.
    Mark mark;
    mark.first = now();
    tinkerbeat->setStandalonePlaying (playing);
    // The change lands somewhere in [first, last]. For example, if the recorder stands at 1000
    // frames with a period of 256, the mark is {1000, 1256}.
    mark.last = now() + kPeriod;
    return mark;
}

bool StandaloneRig::waitUntil (std::int64_t frame) const
{
    // The timeout is the real time left until that frame, plus 10 s of slack. A frame one second
    // of samples ahead allows 11 s, and a frame already passed allows less than 10 s.
    const auto seconds = (double) (frame - now()) / kSampleRate;
    return jackRecorder->waitForFrames (frame, seconds + 10.0);
}

void StandaloneRig::writeLanePattern (int lane, const std::vector<int>& steps)
{
    auto& drum = tinkerbeat->drumProcessor;
    constexpr int scene = 0;

    // Every lane of scene 0 is cleared to an empty 16-step pattern at full velocity, so only the
    // given lane's steps sound.
    for (int l = 0; l < DrumProcessor::NUM_LANES; ++l)
    {
        drum.laneStepsPerScene[scene][l] = 16;
        drum.laneLengthsPerScene[scene][l] = 16;
        for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
        {
            drum.patterns[scene][l][step] = 0;
            drum.velocities[scene][l][step] = 1.0f;
        }
    }

    for (const auto step : steps)
        drum.patterns[scene][lane][step] = 1;

    drum.setEditingScene (scene);
}

void StandaloneRig::shortenLaneSample (int lane, float percent)
{
    auto& drum = tinkerbeat->drumProcessor;
    // Only the sample the lane currently uses is shortened.
    drum.slots[lane][drum.getCurrentSampleIndex (lane)].lengthPercent = percent;
}

bool StandaloneRig::set (const juce::String& parameterId, float value)
{
    // The result of setParameter is passed straight back for the tests to assert on.
    return setParameter (tinkerbeat->parameters, parameterId, value);
}
