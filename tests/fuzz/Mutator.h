#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** Deterministic random changes to the bytes of an input: the same seed gives the same changes on every machine.
    Byte-level damage for any input, plus changes that know the input's grammar: JSON tokens for states and preset
    files, RIFF chunks and the format fields for WAV files. */
class Mutator
{
public:
    enum class Grammar
    {
        json,
        riff
    };

    /** No mutated input grows beyond this many bytes. */
    static constexpr size_t kMaxBytes = 1024 * 1024;

    explicit Mutator (std::uint64_t seed) noexcept : state (seed ^ 0x9e3779b97f4a7c15ull) {}

    /** A changed copy of `input`: one to eight changes, some of them taking parts of `donors` (inputs of the same
        kind). */
    std::string mutate (const std::string& input, Grammar grammar, const std::vector<std::string>& donors);

    /** A number in 0 .. n - 1 (0 for n = 0). */
    std::uint64_t below (std::uint64_t n) noexcept { return n == 0 ? 0 : next() % n; }

    /** True with probability 1 / n. */
    bool oneIn (std::uint64_t n) noexcept { return below (n) == 0; }

private:
    std::uint64_t next() noexcept;

    /** The input cut off and nothing else changed, as an interrupted write or a host's short buffer leaves it: JSON
        after a token, sometimes with the start of another; other bytes anywhere. */
    std::string cutShort (const std::string& input, Grammar grammar);

    // Changes that know nothing of the input.
    void mutateBytes (std::string& bytes, const std::vector<std::string>& donors);
    void writeInterestingInteger (std::string& bytes, size_t base);

    // Changes to JSON text.
    void mutateJson (std::string& text, const std::vector<std::string>& donors);

    // Changes to RIFF structure.
    void mutateRiff (std::string& bytes, const std::vector<std::string>& donors);

    std::uint64_t state;
};
