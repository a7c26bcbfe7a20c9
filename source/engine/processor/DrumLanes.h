#pragma once

#include "engine/processor/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <array>

/** The eight lanes of the drum machine. A lane's index everywhere in the engine is its position in kLanes. */
namespace DrumLanes
{
struct LaneInfo
{
    const char* id;           // forms parameter IDs and help keys ("drumkickvol")
    const char* shortName;    // painted on the kit page
    const char* displayName;  // forms parameter names and messages
    const char* samplePrefix; // selects the lane's built-in samples ("Kick_1.wav" ...)
};

inline constexpr int kNumLanes = 8;

inline constexpr std::array<LaneInfo, kNumLanes> kLanes { {
    { "kick",   "Kick",   "Kick",       "Kick_" },
    { "snare",  "Snare",  "Snare",      "Snare_" },
    { "clap",   "Clap",   "Clap",       "Clap_" },
    { "chat",   "CHat",   "Closed Hat", "Hat_Closed_" },
    { "ohat",   "OHat",   "Open Hat",   "Hat_Open_" },
    { "tom",    "Tom",    "Tom",        "Tom_" },
    { "perc",   "Perc",   "Perc",       "Perc_" },
    { "cymbal", "Cymbal", "Cymbal",     "Cymbal_" },
} };

/** Lane indexes by name, for code that means one lane in particular. */
enum LaneIndex : int { kick, snare, clap, closedHat, openHat, tom, perc, cymbal };

/** A lane parameter's ID, the one place such an ID is made: "drum" + the lane's id + a LaneSuffix constant, for
    example "drumkickvol". */
inline juce::String paramId (const LaneInfo& lane, const char* suffix)
{
    return juce::String (ParamIds::prefix) + lane.id + suffix;
}

/** The same for a lane index, which must be 0 .. 7. */
inline juce::String paramId (int lane, const char* suffix)
{
    return paramId (kLanes[(size_t) lane], suffix);
}
} // namespace DrumLanes
