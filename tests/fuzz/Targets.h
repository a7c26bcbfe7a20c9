#pragma once

#include <optional>
#include <string_view>

/** The entry points the fuzz targets feed, and the check of the harness itself. */
enum class Target : int
{
    state,     // the host's saved state, through setStateInformation
    presets,   // the user presets file, through the preset library's load and reload
    wav,       // a user's WAV file, through the sample store and a state naming it
    selfCheck  // inputs that crash, hang or break a promise on purpose
};

inline constexpr int kNumTargets = 4;

/** As on the command line, in the names of the build's fuzz executables and of the corpus folders. */
inline const char* nameOf (Target target)
{
    static const char* const names[kNumTargets] = { "state", "presets", "wav", "selfcheck" };
    return names[(int) target];
}

inline std::optional<Target> targetNamed (std::string_view name)
{
    for (int i = 0; i < kNumTargets; ++i)
        if (name == nameOf ((Target) i))
            return (Target) i;
    return std::nullopt;
}
