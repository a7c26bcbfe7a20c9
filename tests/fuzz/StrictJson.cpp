/*
 * Parses a byte string as JSON by recursive descent, accepting only the strict subset its header
 * names, and compares two parsed values. Reader walks the text with one cursor, at. Each parse
 * step starts at the byte it recognised and leaves the cursor just after what it consumed, and any
 * rejection throws NotStrict with the cursor's byte offset. parse turns that throw into a Parsed
 * with ok false and the message. difference and describe work only on Values that have already
 * been parsed.
 */
#include "StrictJson.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
using StrictJson::Value;

// parseValue fails once its depth passes 512, with the root at depth 0, which keeps the recursion
// bounded.
constexpr int kMaxDepth = 512;

struct NotStrict : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class Reader
{
public:
    // Holds a reference to the text, which must outlive the Reader; parse keeps its argument alive
    // for the whole read.
    explicit Reader (const std::string& bytes) : text (bytes) {}

    // The whole text must be exactly one value with optional blanks around it; anything after it,
    // even a second value, fails.
    Value document()
    {
        skipSpace();
        auto value = parseValue (0);
        skipSpace();
        if (at < text.size())
            fail ("text after the value");
        return value;
    }

private:
    const std::string& text;
    size_t at = 0;

    [[noreturn]] void fail (const std::string& why) const
    {
        throw NotStrict ("at byte " + std::to_string (at) + ": " + why);
    }

    // Returns -1 past the end, which matches no character in any comparison. Bytes are read
    // unsigned, so UTF-8 lead bytes stay above 0x7f.
    int peek() const { return at < text.size() ? (unsigned char) text[at] : -1; }

    void skipSpace()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    void expect (const char* word)
    {
        const auto length = std::strlen (word);
        if (text.compare (at, length, word) != 0)
            fail ("not a JSON value");
        at += length;
    }

    Value parseValue (int depth)
    {
        if (depth > kMaxDepth)
            fail ("nested too deep to judge");

        Value value;
        switch (peek())
        {
            case '{': value.kind = Value::Kind::object; parseObject (value, depth); break;
            case '[': value.kind = Value::Kind::array; parseArray (value, depth); break;
            case '"': value.kind = Value::Kind::string; value.text = parseString(); break;
            case 't': expect ("true"); value.kind = Value::Kind::boolean; value.boolean = true; break;
            case 'f': expect ("false"); value.kind = Value::Kind::boolean; break;
            case 'n': expect ("null"); break;
            // Every other byte, including the end of the text and a leading byte-order mark, is
            // tried as a number and fails there as not a JSON value unless it starts one.
            default: value.kind = Value::Kind::number; value.number = parseNumber(); break;
        }
        return value;
    }

    void parseObject (Value& object, int depth)
    {
        ++at;
        skipSpace();
        if (peek() == '}')
        {
            ++at;
            return;
        }

        for (;;)
        {
            skipSpace();
            if (peek() != '"')
                fail ("a key that is not a string");
            auto key = parseString();
            // A duplicate key fails, found by a linear scan of the members read so far.
            if (object.member (key) != nullptr)
                fail ("the key \"" + key + "\" twice in one object");
            skipSpace();
            if (peek() != ':')
                fail ("no ':' after a key");
            ++at;
            skipSpace();
            object.members.emplace_back (std::move (key), parseValue (depth + 1));
            skipSpace();
            // A trailing comma, as in {"a":1,}, fails at the next round's check for a string key.
            if (peek() == ',')
            {
                ++at;
                continue;
            }
            if (peek() != '}')
                fail ("an object not closed");
            ++at;
            return;
        }
    }

    void parseArray (Value& array, int depth)
    {
        ++at;
        skipSpace();
        if (peek() == ']')
        {
            ++at;
            return;
        }

        for (;;)
        {
            skipSpace();
            // A trailing comma in an array, as in [1,], fails here, because parseValue then tries
            // to read ']' as a number.
            array.items.push_back (parseValue (depth + 1));
            skipSpace();
            if (peek() == ',')
            {
                ++at;
                continue;
            }
            if (peek() != ']')
                fail ("an array not closed");
            ++at;
            return;
        }
    }

    double parseNumber()
    {
        const auto start = at;
        const auto digits = [this]
        {
            const auto from = at;
            while (peek() >= '0' && peek() <= '9')
                ++at;
            return at - from;
        };

        if (peek() == '-')
            ++at;
        // A leading zero ends the integer part, so 012 reads as 0. The 1 then fails in the caller,
        // as text after the value or as an unclosed container.
        if (peek() == '0')
            ++at;
        else if (digits() == 0)
            fail ("not a JSON value");
        if (peek() == '.')
        {
            ++at;
            if (digits() == 0)
                fail ("a number without digits after its point");
        }
        if (peek() == 'e' || peek() == 'E')
        {
            ++at;
            if (peek() == '+' || peek() == '-')
                ++at;
            if (digits() == 0)
                fail ("a number without digits in its exponent");
        }

        const auto word = text.substr (start, at - start);
        // strtod sees only text that the grammar above has accepted, so forms it would take beyond
        // JSON, such as hex or inf, never reach it.
        const auto value = std::strtod (word.c_str(), nullptr);
        if (! std::isfinite (value))
            fail ("the number " + word + " is beyond a double");
        // A zero from underflow is told apart from a written zero by a nonzero digit before any
        // exponent. So 1e-400 fails, while 0e5 and 0.000 pass, because in 0e5 the only nonzero
        // digit comes after the e.
        if (value == 0.0 && word.find_first_of ("123456789") < word.find_first_of ("eE"))
            fail ("the number " + word + " is too small for a double");
        return value;
    }

    // Reads exactly four hex digits of either case, failing on anything shorter or not hex.
    unsigned hex4()
    {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int c = peek();
            const int digit = c >= '0' && c <= '9' ? c - '0'
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                fail ("a broken \\u escape");
            code = code * 16 + (unsigned) digit;
            ++at;
        }
        return code;
    }

    // Encodes a code point that parseString has already checked; for example, U+1F600 becomes F0
    // 9F 98 80.
    static void appendUtf8 (std::string& out, unsigned code)
    {
        if (code < 0x80)
            out += (char) code;
        else if (code < 0x800)
            out += { (char) (0xc0 | (code >> 6)), (char) (0x80 | (code & 0x3f)) };
        else if (code < 0x10000)
            out += { (char) (0xe0 | (code >> 12)), (char) (0x80 | ((code >> 6) & 0x3f)), (char) (0x80 | (code & 0x3f)) };
        else
            out += { (char) (0xf0 | (code >> 18)), (char) (0x80 | ((code >> 12) & 0x3f)),
                     (char) (0x80 | ((code >> 6) & 0x3f)), (char) (0x80 | (code & 0x3f)) };
    }

    /** One UTF-8 character, checked: no overlong forms, no surrogates, nothing beyond U+10FFFF. */
    void copyUtf8 (std::string& out)
    {
        const auto lead = (unsigned char) text[at];
        // The length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx
        // 3 and 11110xxx 4. A continuation byte or 0xf8 and above as a lead gives 0 and fails, as
        // does a sequence cut off by the end of the text.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || at + (size_t) length > text.size())
            fail ("invalid UTF-8");

        // 0x7f >> length masks the lead's payload bits. For C3 A9 the mask 0x1f leaves 3, and the
        // continuation adds 0x29, giving U+00E9.
        unsigned code = length == 1 ? lead : (unsigned) (lead & (0x7f >> length));
        for (int i = 1; i < length; ++i)
        {
            const auto next = (unsigned char) text[at + (size_t) i];
            if ((next & 0xc0) != 0x80)
                fail ("invalid UTF-8");
            code = (code << 6) | (next & 0x3f);
        }

        // The smallest code point each length may encode, so an overlong C0 80, which decodes to
        // 0, fails.
        static constexpr unsigned smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            fail ("invalid UTF-8");

        out.append (text, at, (size_t) length);
        at += (size_t) length;
    }

    std::string parseString()
    {
        ++at;
        std::string out;
        for (;;)
        {
            const int c = peek();
            if (c < 0)
                fail ("a string not closed");
            if (c == '"')
            {
                ++at;
                return out;
            }
            // Raw control characters below 0x20 must be escaped; bytes from 0x80 up go to
            // copyUtf8.
            if (c < 0x20)
                fail ("a control character in a string");
            if (c != '\\')
            {
                copyUtf8 (out);
                continue;
            }

            // Steps over the backslash and the escape letter. At the end of the text, peek gives
            // -1, which reaches the unknown-escape case.
            ++at;
            const int escape = peek();
            ++at;
            switch (escape)
            {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'a': out += '\a'; break; // the framework writer's escape for U+0007, which a rewrite gives back
                case 'u':
                {
                    auto code = hex4();
                    if (code == 0)
                        fail ("a NUL character, which no string of the program holds");
                    if (code >= 0xdc00 && code <= 0xdfff)
                        fail ("a lone low surrogate");
                    if (code >= 0xd800 && code <= 0xdbff)
                    {
                        if (peek() != '\\' || at + 1 >= text.size() || text[at + 1] != 'u')
                            fail ("a lone high surrogate");
                        at += 2;
                        const auto low = hex4();
                        if (low < 0xdc00 || low > 0xdfff)
                            fail ("a lone high surrogate");
                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    }
                    appendUtf8 (out, code);
                    break;
                }
                default: fail ("an unknown escape");
            }
        }
    }
};

const char* kindName (Value::Kind kind)
{
    switch (kind)
    {
        case Value::Kind::null: return "null";
        case Value::Kind::boolean: return "a boolean";
        case Value::Kind::number: return "a number";
        case Value::Kind::string: return "a string";
        case Value::Kind::array: return "an array";
        case Value::Kind::object: return "an object";
    }
    return "?";
}
} // namespace

namespace StrictJson
{
// A linear search in file order; because parseObject refuses duplicates, at most one member
// matches.
const Value* Value::member (const std::string& key) const
{
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

// On failure, value stays the default null and error holds the message. Only NotStrict is caught,
// so any other exception passes to the caller.
Parsed parse (const std::string& bytes)
{
    Parsed result;
    try
    {
        result.value = Reader (bytes).document();
        result.ok = true;
    }
    catch (const NotStrict& error)
    {
        result.error = error.what();
    }
    return result;
}

std::string describe (const Value& value)
{
    switch (value.kind)
    {
        case Value::Kind::null: return "null";
        case Value::Kind::boolean: return value.boolean ? "true" : "false";
        case Value::Kind::number:
        {
            char buffer[40];
            // Seventeen significant digits are enough to write any double so that it reads back
            // the same.
            std::snprintf (buffer, sizeof (buffer), "%.17g", value.number);
            return buffer;
        }
        case Value::Kind::string: return "\"" + (value.text.size() > 60 ? value.text.substr (0, 60) + "..." : value.text) + "\"";
        case Value::Kind::array: return "an array of " + std::to_string (value.items.size());
        case Value::Kind::object: return "an object of " + std::to_string (value.members.size()) + " keys";
    }
    return "?";
}

// Compares recursively and stops at the first difference, naming its path, as in "a": [2]: 1
// became 2.
std::string difference (const Value& before, const Value& after)
{
    if (before.kind != after.kind)
        return std::string (kindName (before.kind)) + " became " + kindName (after.kind) + " (" + describe (before)
               + " became " + describe (after) + ")";

    switch (before.kind)
    {
        case Value::Kind::null:
            return {};
        case Value::Kind::boolean:
            return before.boolean == after.boolean ? std::string() : describe (before) + " became " + describe (after);
        case Value::Kind::number:
            // Numbers compare as doubles, so -0 and 0 count as equal.
            return before.number == after.number ? std::string() : describe (before) + " became " + describe (after);
        case Value::Kind::string:
            return before.text == after.text ? std::string() : describe (before) + " became " + describe (after);
        case Value::Kind::array:
            if (before.items.size() != after.items.size())
                return describe (before) + " became " + describe (after);
            for (size_t i = 0; i < before.items.size(); ++i)
                if (auto inner = difference (before.items[i], after.items[i]); ! inner.empty())
                    return "[" + std::to_string (i) + "]: " + inner;
            return {};
        case Value::Kind::object:
            // Object members are matched by key, so a change of member order alone is no
            // difference.
            for (const auto& [key, value] : before.members)
            {
                const auto* kept = after.member (key);
                if (kept == nullptr)
                    return "\"" + key + "\" is gone";
                if (auto inner = difference (value, *kept); ! inner.empty())
                    return "\"" + key + "\": " + inner;
            }
            // Every key of before was found, so a size difference means after has extra keys. For
            // example, {"a":1} against {"a":1,"b":2} gives "an object of 1 keys became an object
            // of 2 keys".
            if (after.members.size() != before.members.size())
                return describe (before) + " became " + describe (after);
            return {};
    }
    return {};
}
} // namespace StrictJson
