/*
 * Turns the fuzz program's command line into a FuzzOptions, or into nothing with `error` set.
 * parseOptions walks argv once. Each option takes its value through the `value` lambda, which
 * moves `i` past it. Numeric options go through `number`, which rejects text that is not wholly a
 * number and values under a floor set per option. After the loop it makes sure some entry point
 * remains, drops the default targets for a replay, and picks a 60-second run when nothing else
 * would end it.
 */
#include "FuzzOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

void printUsage (const char* program)
{
    // The default seed is cast to unsigned long long so that it matches %llu, whatever integer
    // type std::uint64_t is on the platform.
    std::printf (
        "usage: %s [options]\n"
        "Feeds changed inputs to the engine's entry points for files from outside and fails on a crash, a sanitizer\n"
        "report, a hang or a broken promise; failing inputs are saved for --replay.\n"
        "  --seconds S        run for S seconds (60 when neither this nor --inputs is given)\n"
        "  --inputs N         changed inputs per worker after the seeds (0: the seeds only)\n"
        "  --jobs N           worker processes (1); worker k starts from seed + k\n"
        "  --target LIST      entry points, comma-separated: state, presets, wav (all)\n"
        "  --seed N           the first worker's seed (%llu)\n"
        "  --timeout S        seconds one input may take before it counts as a hang (10)\n"
        "  --bound X          the largest output sample magnitude taken as sane (1e5)\n"
        "  --keep N           failing inputs saved per kind of failure (5)\n"
        "  --out DIR          where failing inputs are saved (fuzz-failures)\n"
        "  --corpus DIR       seed folder with state/, presets/ and wav/ (the committed corpus)\n"
        "  --replay FILE...   run saved inputs once each; the entry point comes from the name or --target\n"
        "  --write-seeds DIR  write the generated seeds (WAV files, a saved state, a presets file) and exit\n"
        "  --self-check       check that a crash, a hang and a broken promise are caught and saved\n",
        program, (unsigned long long) FuzzOptions::kDefaultSeed);
}

std::optional<FuzzOptions> parseOptions (int argc, char** argv, const std::string& defaultCorpus, std::string& error)
{
    FuzzOptions options;
    // Set before the loop, so a later --corpus replaces it.
    options.corpus = defaultCorpus;
    // Tells an explicit --target from the default full list; the replay rule after the loop needs
    // the difference.
    bool targetsGiven = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string_view option (argv[i]);
        // Takes the next argument as this option's value and advances `i`, so the loop does not
        // read it again as an option. A value that starts with '-' is still taken. At the end of
        // argv it sets `error` and returns nullptr.
        const auto value = [&] () -> const char*
        {
            if (i + 1 >= argc)
            {
                error = std::string (option) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        // strtod must use the whole text, so "5x" and "" fail. `! (into >= low)` also rejects NaN,
        // because every comparison with NaN is false. For example, "--jobs 0" fails here with "at
        // least 1".
        const auto number = [&] (double& into, double low)
        {
            const char* text = value();
            if (text == nullptr)
                return false;
            char* end = nullptr;
            into = std::strtod (text, &end);
            if (end == text || *end != '\0' || ! (into >= low))
            {
                error = std::string (option) + " takes a number of at least " + std::to_string ((long long) low) + ", not '" + text + "'";
                return false;
            }
            return true;
        };

        // Holds values for integer fields. The casts below truncate toward zero, so "--inputs 2.9"
        // gives 2.
        double parsed = 0.0;
        if (option == "--help" || option == "-h")
        {
            printUsage (argv[0]);
            // An empty error tells the caller that the run stopped for --help rather than for a
            // mistake.
            error.clear();
            return std::nullopt;
        }
        else if (option == "--seconds")
        {
            if (! number (options.seconds, 0.0))
                return std::nullopt;
        }
        else if (option == "--inputs")
        {
            if (! number (parsed, 0.0))
                return std::nullopt;
            options.inputs = (long long) parsed;
        }
        else if (option == "--jobs")
        {
            if (! number (parsed, 1.0))
                return std::nullopt;
            options.jobs = (int) parsed;
        }
        else if (option == "--seed")
        {
            if (! number (parsed, 0.0))
                return std::nullopt;
            options.seed = (std::uint64_t) parsed;
        }
        else if (option == "--timeout")
        {
            if (! number (options.timeoutSeconds, 0.1))
                return std::nullopt;
        }
        else if (option == "--bound")
        {
            if (! number (options.bound, 1.0))
                return std::nullopt;
        }
        else if (option == "--keep")
        {
            if (! number (parsed, 0.0))
                return std::nullopt;
            options.keep = (int) parsed;
        }
        else if (option == "--target")
        {
            const char* text = value();
            if (text == nullptr)
                return std::nullopt;
            // Each --target replaces the list rather than adding to it.
            options.targets.clear();
            targetsGiven = true;
            std::string_view list (text);
            while (! list.empty())
            {
                const auto comma = list.find (',');
                const auto name = list.substr (0, comma);
                const auto target = targetNamed (name);
                // selfCheck is refused even if targetNamed knows it, so it can only be asked for
                // through --self-check.
                if (! target || *target == Target::selfCheck)
                {
                    error = "unknown entry point '" + std::string (name) + "' (state, presets or wav)";
                    return std::nullopt;
                }
                options.targets.push_back (*target);
                // After the last name, `comma` is npos and the list empties, ending the loop.
                // "state," ends the same way, so a trailing comma is accepted.
                list = comma == std::string_view::npos ? std::string_view() : list.substr (comma + 1);
            }
        }
        else if (option == "--out" || option == "--corpus" || option == "--write-seeds")
        {
            const char* text = value();
            if (text == nullptr)
                return std::nullopt;
            (option == "--out" ? options.out : option == "--corpus" ? options.corpus : options.writeSeeds) = text;
        }
        else if (option == "--replay")
        {
            // Every following argument that does not start with '-' is taken as a saved input, so
            // a file name that begins with '-' cannot be replayed.
            while (i + 1 < argc && argv[i + 1][0] != '-')
                options.replay.emplace_back (argv[++i]);
            if (options.replay.empty())
            {
                error = "--replay needs a saved input";
                return std::nullopt;
            }
        }
        else if (option == "--self-check")
        {
            options.selfCheck = true;
        }
        else
        {
            error = "unknown option '" + std::string (option) + "' (--help lists them)";
            return std::nullopt;
        }
    }

    // Reached when --target was given an empty list, e.g. --target "", since its loop then clears
    // the list and adds nothing.
    if (options.targets.empty())
    {
        error = "--target names no entry point";
        return std::nullopt;
    }
    if (! targetsGiven && ! options.replay.empty())
        options.targets.clear(); // each saved input names its own entry point
    // Only when neither --seconds nor --inputs was given and no replay or self-check ends the run
    // by itself. With "--inputs 1000" alone, seconds stays below 0 and the count ends the run.
    if (options.seconds < 0.0 && options.inputs < 0 && options.replay.empty() && ! options.selfCheck)
        options.seconds = 60.0;
    return options;
}
