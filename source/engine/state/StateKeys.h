#pragma once

#include <array>
#include <cstddef>

/** The names of the preset state object. They are permanent: saved projects and preset files depend on them. */
namespace StateKeys
{
inline constexpr const char* version = "version";
inline constexpr const char* params = "params";
inline constexpr const char* patterns = "patterns";
inline constexpr const char* velocities = "velocities";
inline constexpr const char* sampleIndices = "sampleIndices";
inline constexpr const char* starModes = "starModes";
inline constexpr const char* laneStepsPerScene = "laneStepsPerScene";
inline constexpr const char* laneLengthsPerScene = "laneLengthsPerScene";
inline constexpr const char* polymeterOn = "polymeterOn";
inline constexpr const char* polyPhaseSync = "polyPhaseSync";
inline constexpr const char* samplePaths = "samplePaths";
inline constexpr const char* sampleSettings = "sampleSettings";
inline constexpr const char* chain = "chain";
inline constexpr const char* chainScene = "scene";
inline constexpr const char* chainBars = "bars";
inline constexpr const char* audioOutputs = "audioOutputs"; // host state only

// Older states gave every scene the same lane geometry.
inline constexpr const char* legacyLaneSteps = "laneSteps";
inline constexpr const char* legacyLaneLengths = "laneLengths";

inline constexpr int kFormatVersion = 1;

/** A host state larger than this is not read at all. */
inline constexpr int kMaxHostStateBytes = 64 * 1024 * 1024;

/** Global parameters saved in "params", in writing order. */
inline constexpr std::array<const char*, 35> kSavedGlobalParameters {
    "drumrate", "drumswing", "drumarrangeron", "drummastervol", "drummastercomp", "drummastereqlow",
    "drummastereqmid", "drummastereqhigh", "drumdelaymode", "drumdelaytime", "drumdelayfree", "drumdelayfb",
    "drumdelaytone", "drumdelaylevel", "drumverbmode", "drumverbsize", "drumverbdecay", "drumverbpre",
    "drumverbwidth", "drumverbshimmer", "drumverbduck", "drumverbgate", "drumverblevel", "drumsatchar",
    "drumsatcrush", "drumsattone", "drumsatmix", "drumsatamt", "drummasterdelaysend", "drummasterverbsend",
    "drummasterdrive", "drummastercompatk", "drummastercomprel", "drummastercompratio", "drummastercompmix"
};

/** Suffixes of the per-lane parameters saved in "params", in writing order after "drum" + lane id. */
inline constexpr std::array<const char*, 12> kSavedLaneSuffixes {
    "vol", "pan", "mute", "solo", "eqlow", "eqmid", "eqhigh", "delaysend", "verbsend", "drive", "midich", "midinote"
};

/** Effect parameters that every applied state first puts back to their defaults, so that a preset which
    leaves one out gets the effect's default rather than whatever was set before. */
inline constexpr std::array<const char*, 27> kResetGlobalEffectParameters {
    "drumdelaymode", "drumdelaytime", "drumdelayfree", "drumdelayfb", "drumdelaytone", "drumdelaylevel",
    "drumverbmode", "drumverbsize", "drumverbdecay", "drumverbpre", "drumverbwidth", "drumverbshimmer",
    "drumverbduck", "drumverbgate", "drumverblevel", "drumsatchar", "drumsatcrush", "drumsattone", "drumsatmix",
    "drumsatamt", "drummasterdelaysend", "drummasterverbsend", "drummasterdrive", "drummastercompatk",
    "drummastercomprel", "drummastercompratio", "drummastercompmix"
};

inline constexpr std::array<const char*, 3> kResetLaneEffectSuffixes { "delaysend", "verbsend", "drive" };

/** Parameters a state never sets: live switches, the host's scene choice and (suffix) the lane outputs. */
inline constexpr std::array<const char*, 4> kNeverRestoredParameters { "drummidiin", "drummidiout", "drumsoundout", "drumscene" };
inline constexpr const char* kLaneOutputSuffix = "audioout";
} // namespace StateKeys
