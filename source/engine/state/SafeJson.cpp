#include "engine/state/SafeJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr juce::uint32 kReplacementCharacter = 0xfffd;

void appendUtf8 (std::string& out, juce::uint32 codePoint)
{
    if (codePoint == 0 || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        codePoint = kReplacementCharacter; // a juce::String cannot hold a zero, nor a lone surrogate

    if (codePoint < 0x80)
    {
        out += (char) codePoint;
    }
    else if (codePoint < 0x800)
    {
        out += (char) (0xc0 | (codePoint >> 6));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        out += (char) (0xe0 | (codePoint >> 12));
        out += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (codePoint >> 18));
        out += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        out += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        out += (char) (0x80 | (codePoint & 0x3f));
    }
}

bool isDigit (unsigned char c) noexcept { return c >= '0' && c <= '9'; }
bool isLetter (unsigned char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/** Whether the word is `expected` (lower-case letters) with its letters in either case. */
bool equalsIgnoringCase (const std::string& word, const char* expected) noexcept
{
    const auto lower = [] (unsigned char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : (char) c; };

    size_t i = 0;
    for (; i < word.size() && expected[i] != 0; ++i)
        if (lower ((unsigned char) word[i]) != expected[i])
            return false;
    return i == word.size() && expected[i] == 0;
}

/** Whether a number scanned by scanNumber is written as JSON allows: no plus sign, no leading zero, digits on
    both sides of a point. */
bool isStrictNumber (const unsigned char* text, size_t length) noexcept
{
    size_t i = 0;
    if (text[i] == '+')
        return false;
    if (text[i] == '-')
        ++i;

    if (i == length || ! isDigit (text[i]) || (text[i] == '0' && i + 1 < length && isDigit (text[i + 1])))
        return false;
    while (i < length && isDigit (text[i]))
        ++i;

    if (i < length && text[i] == '.')
        return i + 1 < length && isDigit (text[i + 1]);

    return true;
}

/** Whether every digit before the exponent of a scanned number is a zero. */
bool hasZeroMantissa (const unsigned char* text, size_t length) noexcept
{
    for (size_t i = 0; i < length && text[i] != 'e' && text[i] != 'E'; ++i)
        if (text[i] >= '1' && text[i] <= '9')
            return false;
    return true;
}

/** Length of the decimal number at `text` (sign, digits, fraction, exponent), or 0 when there is none.
    `integral` reports whether it has neither a fraction nor an exponent. */
size_t scanNumber (const unsigned char* text, size_t available, bool& integral) noexcept
{
    size_t i = 0;
    integral = true;

    if (i < available && (text[i] == '-' || text[i] == '+'))
        ++i;

    size_t mantissaDigits = 0;
    while (i < available && isDigit (text[i]))
        ++i, ++mantissaDigits;

    if (i < available && text[i] == '.')
    {
        size_t fractionDigits = 0;
        size_t j = i + 1;
        while (j < available && isDigit (text[j]))
            ++j, ++fractionDigits;

        if (fractionDigits > 0 || mantissaDigits > 0)
        {
            i = j;
            mantissaDigits += fractionDigits;
            integral = false;
        }
    }

    if (mantissaDigits == 0)
        return 0;

    if (i < available && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < available && (text[j] == '-' || text[j] == '+'))
            ++j;

        size_t exponentDigits = 0;
        while (j < available && isDigit (text[j]))
            ++j, ++exponentDigits;

        if (exponentDigits > 0)
        {
            i = j;
            integral = false;
        }
    }

    return i;
}

/** The framework's reading of a scanned number beyond a double: infinite when it overflows, zero when it
    underflows. */
double outOfRangeValue (const unsigned char* text, size_t length)
{
    std::string copy (reinterpret_cast<const char*> (text), length);

    // The framework's reader accumulates the exponent in an int; an absurdly long one is cut to a value that
    // still over- or underflows, so that it cannot wrap around.
    if (const auto e = copy.find_first_of ("eE"); e != std::string::npos)
    {
        auto digitsStart = e + 1;
        if (digitsStart < copy.size() && (copy[digitsStart] == '-' || copy[digitsStart] == '+'))
            ++digitsStart;

        auto firstSignificant = copy.find_first_not_of ('0', digitsStart);
        if (firstSignificant == std::string::npos)
            firstSignificant = copy.size();

        if (copy.size() - firstSignificant > 4)
            copy.replace (digitsStart, std::string::npos, "99999");
    }

    // It is independent of the C locale but wants a terminated string.
    auto pointer = juce::CharPointer_ASCII (copy.c_str());
    return juce::CharacterFunctions::readDoubleValue (pointer);
}

/** The value of a scanned number, the double nearest to it (std::from_chars, which does not depend on the C
    locale); not finite when it overflows a double, and zero when it is too small for one. (The framework's reader
    can miss the nearest double by a step near the smallest ones, so that a number written back would change.) */
double numberValue (const unsigned char* text, size_t length)
{
    const auto* first = reinterpret_cast<const char*> (text);
    const auto* last = first + length;
    const bool negative = *first == '-';
    if (*first == '+' || negative)
        ++first; // from_chars takes no plus sign; the minus is put back below, so that "-0" keeps it too

    double magnitude = 0.0;
    const auto [end, error] = std::from_chars (first, last, magnitude);
    if (error != std::errc() || end != last)
        return outOfRangeValue (text, length); // beyond a double either way: from_chars does not say which

    return negative ? -magnitude : magnitude;
}

class Parser
{
public:
    Parser (const unsigned char* data, size_t size) : text (data), end (data + size) {}

    SafeJson::Reading parseDocument()
    {
        // Some editors save a byte-order mark before the text and zero bytes at its very end: they hold no data.
        bool editorBytes = false;
        if (end - text >= 3 && text[0] == 0xef && text[1] == 0xbb && text[2] == 0xbf)
        {
            text += 3;
            editorBytes = true;
        }

        juce::var result;
        if (! parseValue (result, 0))
            return {};

        // Some hosts leave a terminating zero or a final newline behind.
        auto zerosAtEnd = end;
        while (zerosAtEnd > text && zerosAtEnd[-1] == 0)
            --zerosAtEnd;
        editorBytes |= zerosAtEnd != end;

        for (; text < end && (isSpace (*text) || *text == 0); ++text)
            repaired |= *text == 0 && text < zerosAtEnd;

        if (text != end)
            return {};

        return { result, repaired || editorBytes, repaired };
    }

private:
    static bool isSpace (unsigned char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace() noexcept
    {
        while (text < end && isSpace (*text))
            ++text;
    }

    bool parseValue (juce::var& result, int depth)
    {
        skipSpace();
        if (text >= end)
            return false;

        switch (*text)
        {
            case '{': return depth < SafeJson::kMaxDepth && parseObject (result, depth + 1);
            case '[': return depth < SafeJson::kMaxDepth && parseArray (result, depth + 1);
            case '"':
            {
                juce::String s;
                if (! parseString (s))
                    return false;
                result = s;
                return true;
            }
            default: return parseScalar (result);
        }
    }

    /** Steps over `c` if it comes next. */
    bool skipIf (unsigned char c) noexcept
    {
        if (text >= end || *text != c)
            return false;

        ++text;
        return true;
    }

    bool parseObject (juce::var& result, int depth)
    {
        ++text; // '{'
        juce::DynamicObject::Ptr object (new juce::DynamicObject());

        skipSpace();
        if (! skipIf ('}'))
        {
            do
            {
                if (! parseMember (*object, depth))
                    return false;
                skipSpace();
            }
            while (skipIf (','));

            if (! skipIf ('}'))
                return false;
        }

        result = object.get();
        return true;
    }

    /** One "name": value pair of an object. */
    bool parseMember (juce::DynamicObject& object, int depth)
    {
        skipSpace();
        if (text >= end || *text != '"')
            return false;

        juce::String key;
        if (! parseString (key))
            return false;

        skipSpace();
        if (! skipIf (':'))
            return false;

        juce::var value;
        if (! parseValue (value, depth))
            return false;

        // An empty name cannot be an identifier; no reader looks for one. Of a repeated name the last value counts.
        if (key.isEmpty())
        {
            repaired = true;
            return true;
        }

        const auto numKeys = object.getProperties().size();
        object.setProperty (key, value);
        repaired |= object.getProperties().size() == numKeys;
        return true;
    }

    bool parseArray (juce::var& result, int depth)
    {
        ++text; // '['
        juce::Array<juce::var> items;

        skipSpace();
        if (! skipIf (']'))
        {
            do
            {
                juce::var item;
                if (! parseValue (item, depth))
                    return false;
                items.add (std::move (item));
                skipSpace();
            }
            while (skipIf (','));

            if (! skipIf (']'))
                return false;
        }

        result = std::move (items);
        return true;
    }

    bool readHex4 (juce::uint32& value) noexcept
    {
        if (end - text < 4)
            return false;

        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[i]);
            if (digit < 0)
                return false;
            value = (value << 4) | (juce::uint32) digit;
        }

        text += 4;
        return true;
    }

    bool parseEscape (std::string& out)
    {
        if (text >= end)
            return false;

        const auto c = *text++;
        switch (c)
        {
            case '"':  out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/':  out += '/'; return true;
            case 'b':  out += '\b'; return true;
            case 'f':  out += '\f'; return true;
            case 'n':  out += '\n'; return true;
            case 'r':  out += '\r'; return true;
            case 't':  out += '\t'; return true;
            case 'a':  out += '\a'; return true; // not JSON, but the framework's writer uses it
            case 'u':
            {
                juce::uint32 unit = 0;
                if (! readHex4 (unit))
                    return false;

                if (unit >= 0xd800 && unit <= 0xdbff && end - text >= 6 && text[0] == '\\' && text[1] == 'u')
                {
                    const auto* mark = text;
                    text += 2;
                    juce::uint32 low = 0;
                    if (readHex4 (low) && low >= 0xdc00 && low <= 0xdfff)
                    {
                        appendUtf8 (out, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                        return true;
                    }
                    text = mark; // not a pair: the high half stands alone, the next escape is read on its own
                }

                if (unit == 0 || (unit >= 0xd800 && unit <= 0xdfff))
                    repaired = true; // appendUtf8 puts U+FFFD in its place

                appendUtf8 (out, unit);
                return true;
            }
            default:
                return false;
        }
    }

    /** One UTF-8 sequence of the raw text; an invalid or truncated one becomes U+FFFD and costs one byte. */
    void copyUtf8Sequence (std::string& out)
    {
        const auto lead = *text;

        int extra = 0;
        juce::uint32 codePoint = 0, minimum = 0;

        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; codePoint = lead & 0x1fu; minimum = 0x80; }
        else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; codePoint = lead & 0x0fu; minimum = 0x800; }
        else if (lead >= 0xf0 && lead <= 0xf4) { extra = 3; codePoint = lead & 0x07u; minimum = 0x10000; }

        if (extra == 0 || end - text <= extra)
        {
            replaceOneByte (out);
            return;
        }

        for (int i = 1; i <= extra; ++i)
        {
            const auto next = text[i];
            if ((next & 0xc0) != 0x80)
            {
                replaceOneByte (out);
                return;
            }
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        {
            replaceOneByte (out);
            return;
        }

        appendUtf8 (out, codePoint);
        text += extra + 1;
    }

    void replaceOneByte (std::string& out)
    {
        appendUtf8 (out, kReplacementCharacter);
        ++text;
        repaired = true;
    }

    bool parseString (juce::String& result)
    {
        ++text; // opening quote
        std::string out;

        while (text < end)
        {
            // Plain ASCII goes over in runs.
            const auto* run = text;
            while (text < end && *text >= 0x20 && *text < 0x80 && *text != '"' && *text != '\\')
                ++text;
            out.append (reinterpret_cast<const char*> (run), (size_t) (text - run));

            if (text >= end)
                break;

            const auto c = *text;

            if (c == '"')
            {
                ++text;
                result = out.empty() ? juce::String() : juce::String::fromUTF8 (out.data(), (int) out.size());
                return true;
            }

            if (c == '\\')
            {
                ++text;
                if (! parseEscape (out))
                    return false;
            }
            else if (c < 0x80)
            {
                // A zero byte or a control character, which JSON allows only escaped.
                appendUtf8 (out, c);
                ++text;
                repaired = true;
            }
            else
            {
                copyUtf8Sequence (out);
            }
        }

        return false; // unterminated
    }

    bool parseScalar (juce::var& result)
    {
        const auto available = (size_t) (end - text);

        bool integral = true;
        if (const auto length = scanNumber (text, available, integral); length > 0)
        {
            const auto value = numberValue (text, length);

            // Not as JSON writes numbers, or too small for a double.
            repaired |= ! isStrictNumber (text, length) || (value == 0.0 && ! hasZeroMantissa (text, length));
            text += length;

            if (! std::isfinite (value))
            {
                result = juce::var();
                repaired = true;
            }
            else if (integral && value >= (double) std::numeric_limits<int>::min() && value <= (double) std::numeric_limits<int>::max())
                result = (int) value;
            else
                result = value;

            return true;
        }

        // Words: the JSON literals, and the non-numbers some writers emit, which read as missing values.
        const auto* start = text;
        if (text < end && (*text == '-' || *text == '+'))
            ++text;
        const auto* wordStart = text;
        while (text < end && isLetter (*text))
            ++text;

        // Copied, not handed to juce::String, which reads the byte at its start even when the word is empty:
        // at the end of the data that byte is not ours.
        const std::string word (reinterpret_cast<const char*> (wordStart), (size_t) (text - wordStart));
        const bool hasSign = wordStart != start;

        if (! hasSign && word == "true")  { result = true; return true; }
        if (! hasSign && word == "false") { result = false; return true; }
        if (! hasSign && word == "null")  { result = juce::var(); return true; }

        if ((! hasSign && word == "undefined") || equalsIgnoringCase (word, "nan") || equalsIgnoringCase (word, "inf")
            || equalsIgnoringCase (word, "infinity"))
        {
            result = juce::var();
            repaired = true;
            return true;
        }

        return false;
    }

    const unsigned char* text;
    const unsigned char* const end;
    bool repaired = false; // something was read that strict JSON does not allow, or was not read as it stands
};
} // namespace

namespace SafeJson
{
juce::var parse (const void* data, size_t numBytes)
{
    return read (data, numBytes).value;
}

Reading read (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    return Parser (static_cast<const unsigned char*> (data), numBytes).parseDocument();
}

juce::var parse (const juce::String& text)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::optional<double> numberFromText (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return std::nullopt;

    const auto* start = reinterpret_cast<const unsigned char*> (text);

    size_t offset = 0;
    while (offset < numBytes && (start[offset] == ' ' || start[offset] == '\t' || start[offset] == '\n' || start[offset] == '\r'))
        ++offset;

    bool integral = true;
    const auto length = scanNumber (start + offset, numBytes - offset, integral);
    if (length == 0)
        return std::nullopt;

    const auto value = numberValue (start + offset, length);
    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<double> numberFromText (const juce::String& text)
{
    return numberFromText (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::optional<double> numberFrom (const juce::var& value)
{
    if (value.isBool())
        return (bool) value ? 1.0 : 0.0;

    if (value.isInt() || value.isInt64() || value.isDouble())
    {
        const auto number = (double) value;
        if (std::isfinite (number))
            return number;
        return std::nullopt;
    }

    if (value.isString())
        return numberFromText (value.toString());

    return std::nullopt;
}

int clampToInt (double value, int low, int high) noexcept
{
    if (! std::isfinite (value))
        return low;

    return (int) juce::jlimit ((double) low, (double) high, value);
}
} // namespace SafeJson
