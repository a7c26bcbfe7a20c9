/*
 * Changes one fuzz input into another, guided by whether it is JSON text or a RIFF file. mutate
 * either cuts the input short (one time in ten) or makes 1, 2, 4 or 8 changes. About six changes
 * in ten are grammar-aware: mutateJson works on tokens from scanJson, and mutateRiff works on
 * chunks from scanRiff. The rest are raw byte edits from mutateBytes. Both kinds share
 * writeInterestingInteger for edge values. Donors are other inputs of the same kind that get
 * spliced in; with none, the input lends pieces of itself. Random choices come from a splitmix64
 * stream on the member `state`.
 */
#include "Mutator.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
//==============================================================================
// Values that readers get wrong: edges of integer types, sizes near the input's own, IEEE specials.
constexpr std::uint64_t kInteresting8[] = { 0, 1, 2, 3, 7, 8, 16, 32, 64, 100, 127, 128, 129, 255 };

// Two-byte values, for fields such as channel counts and bits per sample.
constexpr std::uint64_t kInteresting16[] = { 0, 1, 2, 3, 4, 6, 7, 8, 12, 16, 20, 24, 32, 33, 48, 64, 255, 256, 512,
                                             1000, 1024, 4096, 8192, 0x7ffe, 0x7fff, 0x8000, 0x8001, 0xfffe, 0xffff };

// Four-byte values, which writeInterestingInteger draws half the time.
constexpr std::uint64_t kInteresting32[] = {
    0, 1, 2, 3, 4, 8, 16, 32, 64, 127, 128, 255, 256, 1000, 1024, 4095, 4096, 8000, 22050, 44100, 48000, 65535,
    65536, 192000, 1000000, 0x00ffffff, 0x01000000, 0x3fffffff, 0x40000000, 0x7ffffffe, 0x7fffffff, 0x80000000,
    0x80000001, 0xfffffffe, 0xffffffff,
    // IEEE 754 single precision: NaNs, infinities, the largest finite values, denormals, -0, 1 and -1
    0x7fc00000, 0xffc00000, 0x7f800001, 0x7f800000, 0xff800000, 0x7f7fffff, 0xff7fffff, 0x00000001, 0x807fffff,
    0x00800000, 0x3f800000, 0xbf800000, 0x4b000000
};

constexpr std::uint64_t kInteresting64[] = {
    0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x100000000ull, 0x7fffffffffffffffull, 0x8000000000000000ull,
    0xffffffffffffffffull,
    // IEEE 754 double precision: NaN, infinities, the largest finite value, the smallest denormal, 1
    0x7ff8000000000000ull, 0x7ff0000000000000ull, 0xfff0000000000000ull, 0x7fefffffffffffffull, 1ull,
    0x3ff0000000000000ull
};

/** JSON words a damaged or foreign writer leaves behind, and paths a state may name. */
const char* const kJsonTokens[] = {
    "-", "+", "-0", "0", "1", "-1", "2", "0.5", "-0.5", "1e308", "-1e308", "1e999", "-1e999", "1e-400",
    "1.7976931348623157e308", "-1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308",
    "0.30000000000000004", "9007199254740993", "99999999999999999999", "-9223372036854775809", "2147483648",
    "-2147483649", "4294967296", "1e", "1e+", "1e-", "-e5", ".5", "5.", "01", "-01", "0x1F", "1_000", "NaN", "nan",
    "-nan", "Infinity", "-Infinity", "inf", "-inf", "undefined", "null", "true", "false", "True", "nul", "\"\"",
    "\"x\"", "\" \"", "[]", "{}", "[[]]", "[{}]", "{\"\":0}", "{\"name\":\"x\"}", "\"\\ud800\"", "\"\\udc00\\ud800\"",
    "\"\\u0000\"", "\"\\ud83d\\ude00\"", "\"Caf\xe9\"", "\"Caf\xc3\xa9\"", "\"\xc3\x28\"", "\"\\\"", "\"\\x41\"",
    "\"/nowhere/Fuzz Kick.wav\"", "\"Fuzz Float.wav\"", "\"/nowhere/Lost.wav\"", "\"../Fuzz Kick.wav\"",
    "\"~/Fuzz Kick.wav\"", "\"C:\\\\Samples\\\\Fuzz Kick.wav\"", "\"rel/x.wav\"", "\"/\"", "\".\"", "\"..\"",
    "\"/dev/zero\"", "\"0,1,2,3,4\"", "\"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\"",
    "\"-1,99,nan,1e9\"", "\"3.25,-12.5,-3.50,12.5,1.5,80.0,25.0\"", "\"nan,inf,-inf,1e38,0,0,0\""
};

/** Bytes and escapes that text readers must survive: invalid, overlong or truncated UTF-8, a Latin-1 letter,
    UTF-8-encoded surrogates, control characters and broken escapes. */
const char* const kTextDamage[] = {
    "\x00", "\x01", "\x1f", "\x7f", "\x80", "\xbf", "\xc0", "\xc1", "\xe9", "\xf5", "\xfe", "\xff", "\xc3\x28",
    "\xe2\x82", "\xf0\x9f\x98", "\xed\xa0\x80", "\xed\xbf\xbf", "\xf4\x90\x80\x80", "\xc0\xaf", "\xe0\x80\xaf",
    "\\ud800", "\\udc00", "\\u0000", "\\x41", "\\", "\\uZZZZ", "\\u12", "\t", "\r", "\n", "\xef\xbb\xbf"
};

/** Starts of JSON tokens, for text cut off in the middle of one. */
const char* const kTokenStarts[] = { "-", "+", "-0.", "1.", "1e", "1e-", "1E+", "t", "tr", "f", "n", "nu", "N", "I",
                                     "\"", "\"ab", "\"\\", "\"\\u", "\"\\ud8", "[", "{", "{\"", "{\"a\"", "{\"a\":" };

/** Chunk ids a WAV reader looks for. */
const char* const kChunkIds[] = { "fmt ", "data", "LIST", "adtl", "labl", "note", "ltxt", "cue ", "smpl", "inst",
                                  "bext", "fact", "iXML", "axml", "ds64", "JUNK", "acid", "Trkn", "INFO", "PEAK" };

// Array length as size_t, so it can feed `below` directly.
template <typename Array>
constexpr size_t countOf (const Array& array) noexcept
{
    return std::size (array);
}

// Reads from the highest byte down, so bytes[at] ends up as the low byte: bytes 01 02 at width 2
// give 0x0201. Callers must make sure at + width is within the string.
std::uint64_t readLittle (const std::string& bytes, size_t at, int width) noexcept
{
    std::uint64_t value = 0;
    for (int i = width; --i >= 0;)
        value = (value << 8) | (unsigned char) bytes[at + (size_t) i];
    return value;
}

// Stops at the end of `bytes`, so a value that starts near the end is written only in part.
void writeLittle (std::string& bytes, size_t at, std::uint64_t value, int width) noexcept
{
    for (int i = 0; i < width && at + (size_t) i < bytes.size(); ++i)
        bytes[at + (size_t) i] = (char) (value >> (8 * i));
}

// Most significant byte first: 0x0201 at width 2 writes 02 then 01.
void writeBig (std::string& bytes, size_t at, std::uint64_t value, int width) noexcept
{
    for (int i = 0; i < width && at + (size_t) i < bytes.size(); ++i)
        bytes[at + (size_t) i] = (char) (value >> (8 * (width - 1 - i)));
}

//==============================================================================
struct JsonToken
{
    size_t begin, end;
    // Only the first byte of a 'p' token is looked at; such tokens are always one byte long.
    char kind; // 's' string, 'n' number, 'w' word, 'p' punctuation
};

/** The tokens of text that may be damaged: an unterminated string runs to the end. */
std::vector<JsonToken> scanJson (const std::string& text)
{
    std::vector<JsonToken> tokens;
    const auto n = text.size();
    // Because this test comes before the word test, text starting with 'e' or 'E' becomes a number
    // token, and "-e5" is one number token.
    const auto isNumberChar = [] (char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
    const auto isWordChar = [] (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

    for (size_t i = 0; i < n;)
    {
        const char c = text[i];
        size_t j = i + 1;

        // Whitespace makes no token, so token offsets skip over it.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            ++i;
            continue;
        }

        if (c == '"')
        {
            // A backslash skips the next byte, so an escaped quote does not end the string.
            while (j < n && text[j] != '"')
                j += text[j] == '\\' ? 2u : 1u;
            // Takes in the closing quote. It clamps to the end for an unterminated string, and for
            // a trailing backslash that pushed `j` one past `n`.
            j = std::min (j + 1, n);
            tokens.push_back ({ i, j, 's' });
        }
        else if (isNumberChar (c))
        {
            while (j < n && isNumberChar (text[j]))
                ++j;
            tokens.push_back ({ i, j, 'n' });
        }
        else if (isWordChar (c))
        {
            while (j < n && isWordChar (text[j]))
                ++j;
            tokens.push_back ({ i, j, 'w' });
        }
        else
        {
            // Any other byte, including control characters and bytes above 127, is a one-byte
            // punctuation token.
            tokens.push_back ({ i, j, 'p' });
        }
        i = j;
    }
    return tokens;
}

// Keys count as values too, since they are string tokens.
bool isValueToken (const JsonToken& token) noexcept { return token.kind != 'p'; }

/** Whether the string token at `index` is an object's key (a ':' follows it). */
bool isKey (const std::string& text, const std::vector<JsonToken>& tokens, size_t index)
{
    // Whitespace makes no token, so `"a" :` still counts as a key.
    return tokens[index].kind == 's' && index + 1 < tokens.size() && text[tokens[index + 1].begin] == ':';
}

//==============================================================================
struct RiffChunk
{
    // Offset of the 8-byte header (id, then size). Every scanned chunk's header lies wholly inside
    // the bytes.
    size_t header;     // where the chunk's id starts
    std::uint32_t size; // as its header says
    std::string id;
};

/** The chunks of a RIFF file as far as the bytes go, with the sub-chunks of LIST chunks. */
std::vector<RiffChunk> scanRiff (const std::string& bytes)
{
    // Kept in 64 bits, so at + 8 + size cannot wrap even when a size field holds 0xffffffff.
    std::vector<RiffChunk> chunks;
    const auto n = (std::uint64_t) bytes.size();

    const auto scan = [&] (std::uint64_t from, std::uint64_t to, auto& self, int depth) -> void
    {
        // Stops once fewer than 8 bytes remain for a header, or after 256 chunks, so runs of tiny
        // chunks cannot grow the list without limit.
        for (auto at = from; at + 8 <= to && chunks.size() < 256;)
        {
            const auto size = (std::uint32_t) readLittle (bytes, (size_t) at + 4, 4);
            chunks.push_back ({ (size_t) at, size, bytes.substr ((size_t) at, 4) });

            // Only top-level LIST chunks are entered, with their sub-chunks after the 4-byte list
            // type. The end is the smaller of the outer end and the LIST's own, so a lying LIST
            // size cannot reach past its parent.
            if (depth == 0 && chunks.back().id == "LIST" && at + 12 <= to)
                self (at + 12, std::min (to, at + 8 + size), self, 1);

            // Odd-sized chunks carry a pad byte: a 5-byte body puts the next header 14 bytes on.
            at += 8 + (std::uint64_t) size + (size & 1);
        }
    };

    // The first 12 bytes (RIFF id, size and form type) are skipped, and shorter input yields no
    // chunks.
    if (n >= 12)
        scan (12, n, scan, 0);
    return chunks;
}

// The first chunk with that id, in scan order. The pointer stays valid only while `chunks` lives.
const RiffChunk* findChunk (const std::vector<RiffChunk>& chunks, const char* id)
{
    for (const auto& chunk : chunks)
        if (chunk.id == id)
            return &chunk;
    return nullptr;
}

/** The whole chunk (header, body and pad byte) as far as the bytes hold it. */
std::string chunkBytes (const std::string& bytes, const RiffChunk& chunk)
{
    const auto length = 8 + (std::uint64_t) chunk.size + (chunk.size & 1);
    // Clamped where the declared size runs past the end: a chunk at 100 declaring 1000 bytes, in a
    // 300-byte input, yields 200 bytes.
    return bytes.substr (chunk.header, (size_t) std::min<std::uint64_t> (length, bytes.size() - chunk.header));
}
} // namespace

//==============================================================================
std::uint64_t Mutator::next() noexcept
{
    // splitmix64: the same sequence everywhere, unlike the standard library's distributions.
    auto z = (state += 0x9e3779b97f4a7c15ull);
    // Each output depends only on the counter, so the same starting state repeats the same
    // sequence.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::string Mutator::mutate (const std::string& input, Grammar grammar, const std::vector<std::string>& donors)
{
    if (oneIn (10))
        return cutShort (input, grammar);

    auto bytes = input;
    // 1, 2, 4 or 8 changes, so several changes pile up as often as single ones.
    const auto changes = 1 << below (4);

    for (int i = 0; i < changes; ++i)
    {
        if (below (10) < 6)
        {
            if (grammar == Grammar::json)
                mutateJson (bytes, donors);
            else
                mutateRiff (bytes, donors);
        }
        else
        {
            mutateBytes (bytes, donors);
        }

        // Trimmed after every change, so growth from one change cannot carry over into the next.
        if (bytes.size() > kMaxBytes)
            bytes.resize (kMaxBytes);
    }
    return bytes;
}

std::string Mutator::cutShort (const std::string& input, Grammar grammar)
{
    // RIFF input, or JSON with no tokens, is cut at any length from empty to whole.
    const auto tokens = grammar == Grammar::json ? scanJson (input) : std::vector<JsonToken>();
    if (tokens.empty())
        return input.substr (0, below (input.size() + 1));

    // Ends just after a random token, and three times in four adds the start of another. With
    // {"a":1}, cutting after ':' and adding "tr" gives {"a":tr.
    auto text = input.substr (0, tokens[below (tokens.size())].end);
    if (! oneIn (4))
        text += kTokenStarts[below (countOf (kTokenStarts))];
    return text;
}

//==============================================================================
void Mutator::writeInterestingInteger (std::string& bytes, size_t base)
{
    // 4 appears three times, so four-byte values come half the time, matching the common width of
    // RIFF fields and samples.
    static constexpr int widths[] = { 1, 2, 4, 4, 4, 8 };
    const int width = widths[below (countOf (widths))];
    if (bytes.size() < base + (size_t) width)
        return;

    // Aligned to the value's width from `base` (or to 4 bytes for 8-byte values, as 64-bit samples may lie).
    const auto align = (size_t) std::min (width, 4);
    // Positions run base, base + align, and so on, up to the last one where the value fits. With
    // 20 bytes, base 12 and width 4 there are two: 12 and 16.
    const auto at = base + below ((bytes.size() - base - (size_t) width) / align + 1) * align;

    std::uint64_t value;
    switch (below (4))
    {
        case 0: // a small step from what is there
        {
            const auto step = below (35) + 1;
            // The step is 1 to 35. Subtracting wraps modulo 2^64 and the write keeps only `width`
            // bytes, so a zero byte minus 1 becomes 0xff.
            value = readLittle (bytes, at, width) + (oneIn (2) ? step : 0 - step);
            break;
        }
        case 1: // a size near the input's own, which length fields hold
            // The bytes left from `at`, give or take 4. With 100 bytes and at 40, that is 56 to
            // 64.
            value = bytes.size() - at + below (9) - 4;
            break;
        default:
            if (width == 1)
                value = kInteresting8[below (countOf (kInteresting8))];
            else if (width == 2)
                value = kInteresting16[below (countOf (kInteresting16))];
            else if (width == 4)
                value = kInteresting32[below (countOf (kInteresting32))];
            else
                value = kInteresting64[below (countOf (kInteresting64))];
            break;
    }

    // One in five values is written big-endian, for readers that get the byte order wrong.
    if (oneIn (5))
        writeBig (bytes, at, value, width);
    else
        writeLittle (bytes, at, value, width);
}

void Mutator::mutateBytes (std::string& bytes, const std::vector<std::string>& donors)
{
    const auto size = bytes.size();
    // Can equal the size, so insertions can also append.
    const auto at = below (size + 1);
    // With no donors, the input splices pieces of itself.
    const std::string& donor = donors.empty() ? bytes : donors[below (donors.size())];

    switch (below (11))
    {
        case 0:
            if (size > 0)
                bytes[below (size)] ^= (char) (1 << below (8));
            break;

        case 1:
            if (size > 0)
                bytes[below (size)] = (char) below (256);
            break;

        case 2:
        {
            std::string inserted;
            if (oneIn (2))
                inserted.assign (below (256) + 1, (char) (oneIn (2) ? 0 : below (256)));
            else
                for (auto count = below (32) + 1; count > 0; --count)
                    inserted += (char) below (256);
            bytes.insert (at, inserted);
            break;
        }

        case 3:
            // std::string::erase clamps the count, so a run past the end removes only what is
            // there. One time in eight up to the whole input goes.
            bytes.erase (at, oneIn (8) ? below (size + 1) : below (64) + 1);
            break;

        case 4: // repeat a stretch of the input in place
        {
            const auto from = below (size + 1);
            const auto copy = bytes.substr (from, below (oneIn (4) ? 4096 : 256) + 1);
            bytes.insert (at, copy);
            break;
        }

        case 5: // copy a stretch over another
        {
            const auto copy = bytes.substr (below (size + 1), below (256) + 1);
            // replace clamps the replaced length, so near the end the input grows: 10 bytes, at 8,
            // copy 5 gives 13.
            bytes.replace (at, copy.size(), copy);
            break;
        }

        case 6: // a stretch of another input of the same kind
        {
            const auto from = below (donor.size() + 1);
            bytes.insert (at, donor.substr (from, below (oneIn (4) ? 8192 : 512) + 1));
            break;
        }

        case 7: // the start of this input, the rest of another
            // Joins this input's head to a donor's tail, at independent cut points.
            bytes = bytes.substr (0, at) + donor.substr (below (donor.size() + 1));
            break;

        case 8:
        case 9:
            writeInterestingInteger (bytes, 0);
            break;

        default: // cut short, as an interrupted write leaves a file
            // Cuts at `at`, or drops the last 0 to 15 bytes; the min keeps short inputs from
            // wrapping below zero.
            bytes.resize (oneIn (2) ? at : size - std::min<size_t> (size, below (16)));
            break;
    }
}

//==============================================================================
void Mutator::mutateJson (std::string& text, const std::vector<std::string>& donors)
{
    const auto tokens = scanJson (text);
    if (tokens.empty())
    {
        // Empty or all-whitespace text gets an interesting token inserted anywhere.
        text.insert (below (text.size() + 1), kJsonTokens[below (countOf (kJsonTokens))]);
        return;
    }

    // Returns nullptr only when no token is accepted. With anyToken it always finds one, since the
    // tokens are not empty.
    const auto pick = [&] (auto accept) -> const JsonToken*
    {
        // A few random tries, then the first token that fits.
        for (int attempt = 0; attempt < 16; ++attempt)
            if (const auto& token = tokens[below (tokens.size())]; accept (token))
                return &token;
        for (const auto& token : tokens)
            if (accept (token))
                return &token;
        return nullptr;
    };
    const auto anyToken = [] (const JsonToken&) { return true; };
    // One random token for the cases below that need no particular kind. All offsets come from the
    // scan before any edit.
    const auto& token = tokens[below (tokens.size())];
    const auto interesting = [this] { return std::string (kJsonTokens[below (countOf (kJsonTokens))]); };

    switch (below (10))
    {
        case 0: // a value replaced by one a damaged writer could leave
        case 1:
            if (const auto* value = pick (isValueToken))
                text.replace (value->begin, value->end - value->begin, interesting());
            break;

        case 2: // two tokens of a kind swap places, keys with keys
        {
            const auto* first = pick (isValueToken);
            const auto* second = pick ([&] (const JsonToken& t) { return first != nullptr && t.kind == first->kind; });
            if (first == nullptr || second == nullptr || first == second)
                break;
            // The later token is replaced first, so the earlier one's offsets stay right.
            if (first->begin > second->begin)
                std::swap (first, second);
            const auto a = text.substr (first->begin, first->end - first->begin);
            const auto b = text.substr (second->begin, second->end - second->begin);
            text.replace (second->begin, b.size(), a);
            text.replace (first->begin, a.size(), b);
            break;
        }

        case 3: // an object member written twice: a duplicate key
        {
            // The token's index comes from its address in `tokens`, since pick returns a pointer.
            const auto* key = pick ([&] (const JsonToken& t) { return isKey (text, tokens, (size_t) (&t - tokens.data())); });
            if (key == nullptr)
                break;
            const auto index = (size_t) (key - tokens.data());

            // Walks the value after the colon, counting bracket depth, and stops at a ',' at depth
            // 0 or at an unmatched closer. In {"a": [1, 2], "b": 3}, the member for "a" is "a":
            // [1, 2].
            int depth = 0;
            size_t end = index + 2;
            for (; end < tokens.size(); ++end)
            {
                const char c = tokens[end].kind == 'p' ? text[tokens[end].begin] : 'v';
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']')
                {
                    if (--depth < 0)
                        break;
                }
                else if (c == ',' && depth == 0)
                    break;
            }
            const auto stop = end < tokens.size() ? tokens[end].begin : text.size();
            auto member = text.substr (tokens[index].begin, stop - tokens[index].begin);
            // Half the time, the duplicate key gets a value copied from anywhere in the text.
            if (oneIn (2))
                if (const auto* value = pick (isValueToken))
                    member = text.substr (tokens[index].begin, tokens[index].end - tokens[index].begin) + ": "
                             + text.substr (value->begin, value->end - value->begin);
            // Placed before the original member, so the reader meets the copy first.
            text.insert (tokens[index].begin, member + ",");
            break;
        }

        case 4: // a token lost
            text.erase (token.begin, token.end - token.begin);
            break;

        case 5: // punctuation where it does not belong
            // One of seven punctuation bytes, placed before or after the token.
            text.insert (oneIn (2) ? token.begin : token.end, 1, "{}[],:\""[below (7)]);
            break;

        case 6: // cut off inside a token, or after one with the start of another
        {
            const auto& cut = *pick (anyToken);
            if (oneIn (2))
            {
                // Cut at any point inside the token, from its start to its end.
                text.resize (cut.begin + below (cut.end - cut.begin + 1));
            }
            else
            {
                const auto word = interesting();
                text.resize (cut.end);
                // Then keeps 1 to all bytes of an interesting word.
                text += word.substr (0, below (word.size()) + 1);
            }
            break;
        }

        case 7: // deep nesting
        {
            // Depths on both sides of 64, up to far beyond it.
            static constexpr size_t depths[] = { 2, 63, 64, 65, 200, 1000, 20000 };
            const auto depth = depths[below (countOf (depths))];
            const auto* value = pick (isValueToken);
            if (value == nullptr)
                break;
            // Nested objects one time in three, nested arrays otherwise. Each level closes with
            // its own bracket, so depth 2 gives {"a":{"a":1}}.
            const auto open = oneIn (3) ? "{\"a\":" : "[";
            std::string nested;
            for (size_t i = 0; i < depth; ++i)
                nested += open;
            nested += "1";
            // One time in four the closers are left off, for text that ends still nested.
            if (! oneIn (4)) // sometimes left open
                nested += std::string (depth, *open == '[' ? ']' : '}');
            text.replace (value->begin, value->end - value->begin, nested);
            break;
        }

        case 8: // text damage: bad UTF-8, a Latin-1 byte, a byte-order mark, control characters, broken escapes
        {
            const char* damage = kTextDamage[below (countOf (kTextDamage))];
            // strlen would give 0 for the NUL entry, so its length is forced to 1.
            const auto length = damage[0] == 0 ? 1 : std::strlen (damage);
            const auto* inString = pick ([] (const JsonToken& t) { return t.kind == 's'; });
            if (oneIn (6))
                text.insert (0, "\xef\xbb\xbf");
            else if (inString != nullptr && inString->end - inString->begin >= 2)
                text.insert (inString->begin + 1 + below (inString->end - inString->begin - 1), damage, length);
            else
                text.insert (token.begin, damage, length);
            break;
        }

        default: // tokens from another input of the same kind
        {
            const auto& donor = donors.empty() ? text : donors[below (donors.size())];
            const auto donorTokens = scanJson (donor);
            if (donorTokens.empty())
                break;
            const auto first = below (donorTokens.size());
            // 1 to 40 tokens in a row, taken as one stretch with the whitespace between them.
            const auto last = std::min (donorTokens.size() - 1, first + below (40));
            const auto piece = donor.substr (donorTokens[first].begin, donorTokens[last].end - donorTokens[first].begin);
            text.insert (oneIn (2) ? token.begin : token.end, piece);
            break;
        }
    }
}

//==============================================================================
void Mutator::mutateRiff (std::string& bytes, const std::vector<std::string>& donors)
{
    const auto chunks = scanRiff (bytes);
    if (chunks.empty())
    {
        // Under 12 bytes, or no whole chunk header, gets byte edits instead.
        mutateBytes (bytes, donors);
        return;
    }

    const auto& chunk = chunks[below (chunks.size())];
    // Clamped to the input, so cuts and inserts stay within the bytes.
    const auto end = [&] (const RiffChunk& c) { return std::min<std::uint64_t> (bytes.size(), c.header + 8 + (std::uint64_t) c.size + (c.size & 1)); };

    switch (below (11))
    {
        case 0: // a chunk size (or the RIFF size) that lies
        case 1:
        {
            // One time in six, the RIFF size at offset 4 rather than the chunk's own. Both fields
            // lie inside the bytes, because scanned headers do.
            const auto field = oneIn (6) ? (size_t) 4 : chunk.header + 4;
            const std::uint64_t current = readLittle (bytes, field, 4);
            const std::uint64_t remaining = bytes.size() - std::min (bytes.size(), field + 4);
            // current - 1 wraps for 0, and all values are stored in 4 bytes, so larger ones keep
            // only their low bits.
            const std::uint64_t choices[] = { 0, 1, 2, 3, 4, current - 1, current + 1, current * 2, remaining,
                                              remaining + 1, remaining + 2, remaining + 8, remaining + 4096,
                                              0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff,
                                              below (1ull << 32), below (2 * remaining + 16) };
            writeLittle (bytes, field, choices[below (countOf (choices))], 4);
            break;
        }

        case 2: // a field of the format: tag, channels, rate, byte rate, frame size, bits, extension
        case 3:
        case 4:
        {
            const auto* format = findChunk (chunks, "fmt ");
            if (format == nullptr)
                break;
            // Some offsets appear twice, so those fields are drawn twice as often.
            static constexpr struct { size_t offset; int width; } fields[] = {
                { 0, 2 }, { 2, 2 }, { 2, 2 }, { 4, 4 }, { 8, 4 }, { 12, 2 }, { 14, 2 }, { 14, 2 }, { 16, 2 },
                { 18, 2 }, { 20, 4 }, { 24, 2 }
            };
            const auto body = format->header + 8;
            // Only when the first 16 bytes of the format body are present.
            if (body + 16 > bytes.size())
                break;

            if (oneIn (4))
            {
                // A frame of some width: the channel count that gives it at the bits per sample there.
                const auto bits = std::max<std::uint64_t> (readLittle (bytes, body + 14, 2), 8);
                const auto frameBytes = below (1ull << below (17)) + 1;
                writeLittle (bytes, body + 2, frameBytes * 8 / bits, 2);
                break;
            }

            const auto& field = fields[below (countOf (fields))];
            const auto at = body + field.offset;
            if (at + (size_t) field.width > bytes.size())
                break;

            std::uint64_t value;
            // Offsets 0 and 24 get tag values.
            if (field.offset == 0 || field.offset == 24)
            {
                static constexpr std::uint64_t tags[] = { 0, 1, 2, 3, 6, 7, 0x11, 0x55, 0xfffe, 0xffff };
                value = oneIn (4) ? below (0x10000) : tags[below (countOf (tags))];
            }
            else if (oneIn (2))
                value = below (1ull << below (field.width == 2 ? 17 : 33)); // of any magnitude, small ones as often
            else
                value = field.width == 2 ? kInteresting16[below (countOf (kInteresting16))]
                                         : kInteresting32[below (countOf (kInteresting32))];
            writeLittle (bytes, at, value, field.width);
            break;
        }

        case 5: // sample values: IEEE specials and integer edges inside the audio data
        {
            const auto* data = findChunk (chunks, "data");
            if (data == nullptr)
                break;
            const auto begin = data->header + 8;
            if (begin >= bytes.size())
                break;
            // One to four writes, or one time in four up to 64. They can land anywhere from the
            // data body to the input's end.
            for (auto runs = below (oneIn (4) ? 64 : 4) + 1; runs > 0; --runs)
                writeInterestingInteger (bytes, begin);
            break;
        }

        case 6: // a chunk of another file put in
        {
            const auto& donor = donors.empty() ? bytes : donors[below (donors.size())];
            const auto donorChunks = scanRiff (donor);
            if (donorChunks.empty())
                break;
            const auto piece = chunkBytes (donor, donorChunks[below (donorChunks.size())]);
            // Before or after the chosen chunk, so the order of chunks changes too.
            bytes.insert (oneIn (2) ? chunk.header : (size_t) end (chunk), piece);
            break;
        }

        case 7: // a chunk lost or repeated
        {
            // Clamped to the bytes held. Repeated copies go straight after the original.
            const auto piece = chunkBytes (bytes, chunk);
            if (oneIn (2))
                bytes.erase (chunk.header, piece.size());
            else
                bytes.insert ((size_t) end (chunk), piece);
            break;
        }

        case 8: // a chunk under another name
            // The header's id is replaced with another 4-byte id, and the size is kept.
            bytes.replace (chunk.header, 4, kChunkIds[below (countOf (kChunkIds))]);
            break;

        case 9: // cut off inside a chunk, or just after its header
            // Just the header, one time in three, otherwise anywhere up to the chunk's clamped
            // end, so the input never grows here.
            bytes.resize (chunk.header + (oneIn (3) ? 8 : below (end (chunk) - chunk.header + 1)));
            break;

        default: // an RF64 size table that lies
        {
            const auto* sizes = findChunk (chunks, "ds64");
            if (sizes == nullptr)
            {
                // With no size table, an integer edge is written from the chunk's header onward.
                writeInterestingInteger (bytes, chunk.header);
                break;
            }
            // One of the first three 8-byte fields of the table's body.
            const auto at = sizes->header + 8 + 8 * below (3);
            if (at + 8 <= bytes.size())
                writeLittle (bytes, at, kInteresting64[below (countOf (kInteresting64))], 8);
            break;
        }
    }
}
