#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** A JSON reader for text that may be damaged: saved host states and preset files.

    It never reads past the bytes it is given (no terminating zero is assumed), replaces invalid or truncated
    UTF-8 with U+FFFD, refuses nesting deeper than kMaxDepth instead of recursing without bound, and reads the
    tokens "nan", "inf", "infinity" and "undefined" (and numbers too large for a double) as void values, so
    that a reader treats them as missing. Objects keep their keys in file order. It reads the escape "\a" that
    the framework's JSON writer uses for U+0007, so that whatever that writer wrote reads back. */
namespace SafeJson
{
inline constexpr int kMaxDepth = 64;

/** The value the bytes hold, or a void var when they are not one well-formed JSON value. A leading UTF-8
    byte-order mark and trailing white space or zero bytes are accepted. */
juce::var parse (const void* data, size_t numBytes);

/** What the reader made of some bytes, and whether it had to repair them to make it. */
struct Reading
{
    juce::var value;       // as parse gives it
    bool repaired = false; // the value differs from what the bytes say, or the bytes are not strict JSON
    bool repairedWithin = false; // as repaired, but for a byte-order mark before the value and zero bytes at the
                                 // very end, which hold no data: a rewrite that drops them alone loses nothing
};

/** As parse, and says whether the value was read only by a repair that a rewrite of it would not undo: a
    byte-order mark, trailing zero bytes, invalid UTF-8, a zero byte or control character inside a string, an
    escaped zero or lone surrogate, a repeated or empty key, a number JSON does not allow (a plus sign, a leading
    zero, a bare point) or too large or too small for a double, or the words nan, inf, infinity or undefined. */
Reading read (const void* data, size_t numBytes);

/** The same for text already in a juce::String. */
juce::var parse (const juce::String& text);

/** A finite number from a JSON value: numbers, booleans (0 or 1) and text that starts with a number.
    Void values, objects, arrays, non-numeric text and anything not finite give nothing. */
std::optional<double> numberFrom (const juce::var& value);

/** The finite decimal number at the start of the text (after white space), where juce::String::getIntValue
    would find it but without overflow; nothing when there is none or it is not finite. Reads at most
    `numBytes` bytes. */
std::optional<double> numberFromText (const char* text, size_t numBytes);
std::optional<double> numberFromText (const juce::String& text);

/** `value` clamped to low .. high as a double, then truncated towards zero. */
int clampToInt (double value, int low, int high) noexcept;
} // namespace SafeJson
