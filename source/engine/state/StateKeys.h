#pragma once

#include "engine/processor/ParameterIds.h"

#include <array>
#include <cstddef>

/** The names of the preset state object. They are permanent: saved projects and preset files depend on them. The
    parameters' values are saved under their parameter IDs. */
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
    ParamIds::rate, ParamIds::swing, ParamIds::arrangerOn, ParamIds::masterVolume, ParamIds::masterComp,
    ParamIds::masterEqLow, ParamIds::masterEqMid, ParamIds::masterEqHigh, ParamIds::delayMode, ParamIds::delayTime,
    ParamIds::delayFree, ParamIds::delayFeedback, ParamIds::delayTone, ParamIds::delayReturn, ParamIds::verbMode,
    ParamIds::verbSize, ParamIds::verbDecay, ParamIds::verbPreDelay, ParamIds::verbWidth, ParamIds::verbShimmer,
    ParamIds::verbDucking, ParamIds::verbGateHold, ParamIds::verbReturn, ParamIds::driveCharacter, ParamIds::driveCrush,
    ParamIds::driveTone, ParamIds::driveMix, ParamIds::driveAmount, ParamIds::masterDelaySend, ParamIds::masterVerbSend,
    ParamIds::masterDrive, ParamIds::compAttack, ParamIds::compRelease, ParamIds::compRatio, ParamIds::compMix
};

/** Per-lane parameters saved in "params", in writing order for each lane: all but the lane's output. */
inline constexpr const auto& kSavedLaneSuffixes = LaneSuffix::kPerLane;

/** Effect parameters that every applied state first puts back to their defaults, so that a preset which
    leaves one out gets the effect's default rather than whatever was set before. */
inline constexpr std::array<const char*, 27> kResetGlobalEffectParameters {
    ParamIds::delayMode, ParamIds::delayTime, ParamIds::delayFree, ParamIds::delayFeedback, ParamIds::delayTone,
    ParamIds::delayReturn, ParamIds::verbMode, ParamIds::verbSize, ParamIds::verbDecay, ParamIds::verbPreDelay,
    ParamIds::verbWidth, ParamIds::verbShimmer, ParamIds::verbDucking, ParamIds::verbGateHold, ParamIds::verbReturn,
    ParamIds::driveCharacter, ParamIds::driveCrush, ParamIds::driveTone, ParamIds::driveMix, ParamIds::driveAmount,
    ParamIds::masterDelaySend, ParamIds::masterVerbSend, ParamIds::masterDrive, ParamIds::compAttack,
    ParamIds::compRelease, ParamIds::compRatio, ParamIds::compMix
};

inline constexpr std::array<const char*, 3> kResetLaneEffectSuffixes { LaneSuffix::delaySend, LaneSuffix::verbSend,
                                                                       LaneSuffix::drive };

/** Parameters a state never sets: live switches, the host's scene choice and (suffix) the lane outputs. */
inline constexpr std::array<const char*, 4> kNeverRestoredParameters { ParamIds::midiIn, ParamIds::midiOut,
                                                                       ParamIds::soundOut, ParamIds::scene };
} // namespace StateKeys
