#pragma once

#include <cstdint>
#include <vector>

/** A stereo delay line with linearly interpolated reads: push one sample per channel, then read it back up to
    getMaximumDelay() samples later (a delay of 0 returns the sample just pushed). The length is a power of two so
    that wrapping is a mask, which keeps a per-sample push and read to a handful of instructions. Clearing is
    instant: the line counts what was pushed since, and anything older reads as silence, so a flush on the audio
    thread never has to zero seconds of memory. */
class DelayRing
{
public:
    /** Sizes the line for delays up to maximumDelay samples and clears it. Allocates; message thread. */
    void prepare (int maximumDelay)
    {
        std::size_t size = 4;
        while (size < (std::size_t) maximumDelay + 2)
            size <<= 1;

        for (auto& channel : data)
            channel.assign (size, 0.0f);

        mask = (int) size - 1;
        maximum = (float) maximumDelay;
        clear();
    }

    /** Forgets everything pushed so far. */
    void clear() noexcept { pushedSinceClear = 0; }

    float getMaximumDelay() const noexcept { return maximum; }

    /** Writes the next sample of both channels. */
    void push (float left, float right) noexcept
    {
        writePos = (writePos + 1) & mask;
        data[0][(std::size_t) writePos] = left;
        data[1][(std::size_t) writePos] = right;
        pushedSinceClear += pushedSinceClear <= mask ? 1 : 0;
    }

    /** The sample pushed `delay` samples ago on a channel; delay must lie within 0 .. getMaximumDelay(). */
    float read (int channel, float delay) const noexcept
    {
        const auto whole = (int) delay;
        const auto fraction = delay - (float) whole;
        const auto* x = data[(std::size_t) channel].data();
        const auto newer = whole < pushedSinceClear ? x[(std::size_t) ((writePos - whole) & mask)] : 0.0f;
        const auto older = whole + 1 < pushedSinceClear ? x[(std::size_t) ((writePos - whole - 1) & mask)] : 0.0f;
        return newer + fraction * (older - newer);
    }

private:
    std::vector<float> data[2];
    int mask = 0;
    int writePos = 0;
    int pushedSinceClear = 0;   // saturates at the length: then everything in the line is valid
    float maximum = 0.0f;
};
