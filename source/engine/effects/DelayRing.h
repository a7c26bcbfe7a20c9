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

        position.mask = (int) size - 1;
        maximum = (float) maximumDelay;
        clear();
    }

    /** Forgets everything pushed so far. */
    void clear() noexcept { position.pushedSinceClear = 0; }

    float getMaximumDelay() const noexcept { return maximum; }

    /** Where the line stands: the write position and how much of the memory holds pushed samples. */
    class Position
    {
    public:
        /** Writes the next sample of both channels. */
        void push (float* const (&channels)[2], float left, float right) noexcept
        {
            writePos = (writePos + 1) & mask;
            channels[0][writePos] = left;
            channels[1][writePos] = right;
            pushedSinceClear += pushedSinceClear <= mask ? 1 : 0;
        }

        /** The sample pushed `delay` samples ago on a channel's memory; delay must lie within
            0 .. getMaximumDelay(). */
        float read (const float* x, float delay) const noexcept
        {
            const auto whole = (int) delay;
            const auto fraction = delay - (float) whole;
            const auto newer = whole < pushedSinceClear ? x[(writePos - whole) & mask] : 0.0f;
            const auto older = whole + 1 < pushedSinceClear ? x[(writePos - whole - 1) & mask] : 0.0f;
            return newer + fraction * (older - newer);
        }

    private:
        friend class DelayRing;
        int mask = 0;
        int writePos = 0;
        int pushedSinceClear = 0;   // saturates at the length: then everything in the line is valid
    };

    /** The line's memory and position as one value for a block's loop. Kept in a local variable, the position
        stays in registers; members of the line would be reloaded after every store into the caller's float
        buffers (which, for all the compiler knows, might alias them), and those reloads would sit on the loop's
        feedback path. Take one with cursor(), push and read through it, then hand it back with keep(). */
    struct Cursor
    {
        float* channels[2];
        Position at;

        void push (float left, float right) noexcept { at.push (channels, left, right); }
        float read (int channel, float delay) const noexcept { return at.read (channels[channel], delay); }
    };

    Cursor cursor() noexcept { return { { data[0].data(), data[1].data() }, position }; }

    /** Takes back where a cursor left the line. */
    void keep (const Cursor& c) noexcept { position = c.at; }

    /** Writes the next sample of both channels. */
    void push (float left, float right) noexcept
    {
        float* const channels[2] { data[0].data(), data[1].data() };
        position.push (channels, left, right);
    }

    /** The sample pushed `delay` samples ago on a channel; delay must lie within 0 .. getMaximumDelay(). */
    float read (int channel, float delay) const noexcept { return position.read (data[channel].data(), delay); }

private:
    std::vector<float> data[2];
    Position position;
    float maximum = 0.0f;
};
