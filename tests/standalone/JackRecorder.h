#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

/** A JACK client of the tests' own that records what reaches its input ports, from the moment it is
    activated, into memory reserved up front. The process callback only copies. */
class JackRecorder
{
public:
    JackRecorder (const std::string& serverName, const std::string& clientName, int numChannels, int capacityFrames);
    ~JackRecorder();

    JackRecorder (const JackRecorder&) = delete;
    JackRecorder& operator= (const JackRecorder&) = delete;

    bool isOpen() const { return client != nullptr; }
    const std::string& lastError() const { return error; }

    /** Full names of the server's ports matching a regular expression, with all of `flags`. */
    std::vector<std::string> findPorts (const std::string& pattern, unsigned long flags) const;

    /** Full names of the ports connected to a port. */
    std::vector<std::string> connectionsOf (const std::string& portName) const;

    /** Connects each source port to the input port of the same index. A program that has just started may reopen
        its device, taking its ports away for a moment: a connection that fails is tried again for five seconds. */
    bool connectFrom (const std::vector<std::string>& sources);

    /** Frames recorded so far; everything before this index is final and may be read. */
    std::int64_t framesRecorded() const { return written.load (std::memory_order_acquire); }

    int capacity() const { return capacityFrames; }
    int sampleRate() const;

    /** Sleeps until at least `frames` frames are recorded. False when the server stalls or the memory is full. */
    bool waitForFrames (std::int64_t frames, double timeoutSeconds) const;

    /** Recorded samples of one channel; only indexes below framesRecorded() are meaningful. */
    const float* channel (int index) const { return buffers[(size_t) index].data(); }

private:
    static constexpr int kChunkFrames = 256;

    static int process (jack_nframes_t numFrames, void* self);

    /** Copies frames out of an input port's buffer into `scratch`. The buffer is the other client's output, which
        that client's thread wrote before JACK ran this one: JACK orders the two through its own semaphores, which
        ThreadSanitizer does not see, so the tests' suppressions name this function, and it touches nothing else
        that another thread could reach. */
    static void readPortBuffer (const float* port, float* scratch, int numFrames) noexcept;

    jack_client_t* client = nullptr;
    std::vector<jack_port_t*> inputs;
    std::vector<std::vector<float>> buffers;
    int capacityFrames = 0;
    std::atomic<std::int64_t> written { 0 };
    std::array<float, kChunkFrames> scratch {}; // the process callback's own
    std::string error;
};
