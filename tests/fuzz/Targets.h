#pragma once

#include "Mutator.h"

#include <optional>
#include <string_view>

/** The entry points the fuzz program feeds, and the check of the program itself. */
enum class Target : int
{
    state,     // the host's saved state, through setStateInformation
    presets,   // the user presets file, through the preset library's load and reload
    wav,       // a user's WAV file, through the sample store and a state naming it
    selfCheck  // inputs that crash, hang or break a promise on purpose (--self-check)
};

inline constexpr int kNumTargets = 4;

struct TargetInfo
{
    const char* name;      // as on the command line and in saved inputs' names
    const char* extension; // of saved inputs
    Mutator::Grammar grammar;
};

inline const TargetInfo& infoOf (Target target)
{
    static const TargetInfo infos[kNumTargets] = {
        { "state", ".json", Mutator::Grammar::json },
        { "presets", ".json", Mutator::Grammar::json },
        { "wav", ".wav", Mutator::Grammar::riff },
        { "selfcheck", ".input", Mutator::Grammar::json },
    };
    return infos[(int) target];
}

inline std::optional<Target> targetNamed (std::string_view name)
{
    for (int i = 0; i < kNumTargets; ++i)
        if (name == infoOf ((Target) i).name)
            return (Target) i;
    return std::nullopt;
}
