/*
 * Records audio from a JACK server into per-channel buffers that are allocated in full at
 * construction. The constructor opens a client on the named server without starting one, registers
 * an input port for each channel, sets the process callback and activates the client, leaving a
 * message in `error` when any step fails. On JACK's thread, process() copies each block into the
 * buffers at the shared `written` count and publishes the new count. On the test's thread,
 * connectFrom() wires source ports to the inputs in order, and waitForFrames() polls until enough
 * frames are in.
 */
#include "JackRecorder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

JackRecorder::JackRecorder (const std::string& serverName, const std::string& clientName, int numChannels, int capacityToUse)
    : capacityFrames (capacityToUse)
{
    // Allocated up front so that the process callback never allocates; each channel holds
    // capacityFrames zeros.
    buffers.assign ((size_t) numChannels, std::vector<float> ((size_t) capacityFrames, 0.0f));

    jack_status_t status {};
    // JackNoStartServer makes the open fail when the server is not running rather than starting
    // one.
    client = jack_client_open (clientName.c_str(), (jack_options_t) (JackNoStartServer | JackServerName), &status,
                               serverName.c_str());
    if (client == nullptr)
    {
        error = "cannot open a client on server " + serverName + " (status " + std::to_string ((int) status) + ")";
        return;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        const auto portName = "in_" + std::to_string (c + 1);
        inputs.push_back (jack_port_register (client, portName.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        // A failed port is recorded, and the loop goes on; a later failure overwrites the message,
        // and activation is skipped once any failure occurred.
        if (inputs.back() == nullptr)
            error = "cannot register " + portName;
    }

    // Set before jack_activate, which is the order JACK requires.
    jack_set_process_callback (client, process, this);
    if (error.empty() && jack_activate (client) != 0)
        error = "cannot activate the recorder";
}

JackRecorder::~JackRecorder()
{
    if (client != nullptr)
    {
        // Deactivating first stops the callback before the client and its ports go away.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

int JackRecorder::process (jack_nframes_t numFrames, void* self)
{
    auto& recorder = *static_cast<JackRecorder*> (self);
    // Relaxed is enough here because, in the code shown, only this callback stores `written`.
    const auto start = recorder.written.load (std::memory_order_relaxed);
    // Clipped to the room that is left: with a capacity of 1000, 900 frames written and a block of
    // 256, only 100 are copied; once the buffer is full, further input is dropped.
    const auto count = std::min<std::int64_t> (numFrames, recorder.capacityFrames - start);
    if (count <= 0)
        return 0;

    for (size_t c = 0; c < recorder.inputs.size(); ++c)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (recorder.inputs[c], numFrames));
        auto* out = recorder.buffers[c].data() + start;

        // Through the scratch block, so that the recording itself stays in view of ThreadSanitizer.
        for (std::int64_t done = 0; done < count; done += kChunkFrames)
        {
            const auto n = (int) std::min<std::int64_t> (kChunkFrames, count - done);
            readPortBuffer (in + done, recorder.scratch.data(), n);
            std::memcpy (out + done, recorder.scratch.data(), (size_t) n * sizeof (float));
        }
    }

    // Stored with release after the copies, so that a reader loading the count with acquire also
    // sees the samples it covers.
    recorder.written.store (start + count, std::memory_order_release);
    return 0;
}

__attribute__ ((noinline)) void JackRecorder::readPortBuffer (const float* port, float* scratch, int numFrames) noexcept
{
    std::memcpy (scratch, port, (size_t) numFrames * sizeof (float));
}

std::vector<std::string> JackRecorder::findPorts (const std::string& pattern, unsigned long flags) const
{
    std::vector<std::string> names;
    if (client == nullptr)
        return names;

    // JACK returns a null-terminated array, or null when nothing matches; the array is freed with
    // jack_free.
    if (const char** ports = jack_get_ports (client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags))
    {
        for (auto** port = ports; *port != nullptr; ++port)
            names.emplace_back (*port);
        jack_free (ports);
    }

    // Sorted by name, so "system:playback_10" comes before "system:playback_2".
    std::sort (names.begin(), names.end());
    return names;
}

std::vector<std::string> JackRecorder::connectionsOf (const std::string& portName) const
{
    std::vector<std::string> names;
    if (client == nullptr)
        return names;

    if (auto* port = jack_port_by_name (client, portName.c_str()))
    {
        if (const char** connections = jack_port_get_all_connections (client, port))
        {
            for (auto** connection = connections; *connection != nullptr; ++connection)
                names.emplace_back (*connection);
            jack_free (connections);
        }
    }
    return names;
}

bool JackRecorder::connectFrom (const std::vector<std::string>& sources)
{
    // sources[i] goes to inputs[i]; fewer sources than inputs leave the remaining inputs
    // unconnected.
    if (client == nullptr || sources.size() > inputs.size())
        return false;

    // A single 5 s deadline covers all the connections together, not each one separately.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    for (size_t i = 0; i < sources.size(); ++i)
    {
        // A connection made already is made; a port that is away for a moment is tried again.
        for (;;)
        {
            const auto result = jack_connect (client, sources[i].c_str(), jack_port_name (inputs[i]));
            if (result == 0 || result == EEXIST)
                break;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    }

    return true;
}

int JackRecorder::sampleRate() const
{
    // 0 when no client could be opened.
    return client != nullptr ? (int) jack_get_sample_rate (client) : 0;
}

bool JackRecorder::waitForFrames (std::int64_t frames, double timeoutSeconds) const
{
    // A count beyond the capacity can never be reached, so the call fails at once instead of
    // waiting out the timeout.
    if (frames > capacityFrames)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (timeoutSeconds);
    while (framesRecorded() < frames)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}
