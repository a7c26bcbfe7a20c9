#pragma once

#include <juce_graphics/juce_graphics.h>

/** The numbers behind the sample page's waveform picture, kept apart from the drawing so that each rule can be
    checked on its own: the outline of the samples, the time grid and where the slot's settings fall. */
namespace WaveformGeometry
{
/** One bar per pixel column from the column's highest to its lowest sample (the range always includes 0), at
    least one pixel high, around the middle line. Empty when the sample or the view is smaller than one. */
juce::Path buildOutline (const float* samples, int numSamples, int width, int height);

/** The grid step in seconds: the 1-2-5 value nearest a quarter of the duration; 0 for a duration that is not
    a positive finite number. */
double gridStep (double durationSeconds);

/** The times of the grid lines: multiples of the step below 98 % of the duration, never 0. */
juce::Array<double> gridTimes (double durationSeconds);

/** A grid line's label: whole milliseconds when the step is below a second, else seconds with one decimal
    below a 10 s duration and none from there on. */
juce::String gridLabel (double seconds, double step, double durationSeconds);

/** The slot's settings that shape the play range and its envelope. */
struct Settings
{
    float pitch = 0.0f, fine = 0.0f, volumeDb = 0.0f, startMs = 0.0f, attackMs = 0.0f;
    float lengthPercent = 100.0f, decayPercent = 0.0f;
};

/** Where the slot's settings fall across a view `width` wide, in pixels from the left. */
struct PlayRange
{
    float start = 0.0f;      // first played sample
    float end = 0.0f;        // end of the played part
    float attackEnd = 0.0f;  // end of the attack, at the slot's playback speed; never past the decay start
    float decayStart = 0.0f; // where the fade-out begins
};

PlayRange playRange (const Settings& settings, int numSamples, double sampleRate, float width);

/** Height of the envelope's flat part: 0.5 at -12 dB, 0.75 at 0 dB, 1 at +12 dB, never above 1. */
float envelopeLevel (float volumeDb);

/** The envelope line: up from the bottom at the start, across at its level, down to the bottom at the end. */
juce::Path envelopePath (const PlayRange& range, float level, float height);
} // namespace WaveformGeometry
