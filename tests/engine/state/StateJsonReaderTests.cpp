// The JSON reader that every saved state and preset file goes through.

#include "engine/state/SafeJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
/** Parses bytes from a buffer of exactly their size, so that a read past the end is a read past the buffer. */
juce::var parseExact (const std::string& bytes)
{
    std::vector<char> exact (bytes.begin(), bytes.end());
    return SafeJson::parse (exact.data(), exact.size());
}

// Compact output (the true flag asks for one line), so two values compare equal as text only when
// their structure, order and number types match.
juce::String oneLine (const juce::var& value) { return juce::JSON::toString (value, true); }

juce::String nestedArrays (int depth)
{
    // Builds depth opening brackets and then depth closing ones: nestedArrays (2) gives [[]],
    // which is two levels deep.
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (StateJsonReader, ReadsWellFormedValuesAsTheFrameworkWould)
{
    // Each input is paired with text the framework reads to the same value. A repeated key keeps
    // its last value, a leading byte-order mark is skipped, an integer beyond 32 bits comes back
    // as a double, and an empty key is dropped while the other keys stay.
    const struct { const char* text; const char* expected; } cases[] = {
        { "{\"b\": 1, \"a\": [true, false, null], \"c\": \"x\"}", "{\"b\": 1, \"a\": [true, false, null], \"c\": \"x\"}" },
        { "  [1, -2, 3.5, -0.25, 1e2, 2E-2]  ", "[1, -2, 3.5, -0.25, 100.0, 0.02]" },
        { "{\"dup\": 1, \"dup\": 2}", "{\"dup\": 2}" },
        { "\xef\xbb\xbf{\"bom\": true}", "{\"bom\": true}" },
        { "{\"big\": 4294967296}", "{\"big\": 4294967296.0}" },
        { "{\"\": 1, \"k\": 2}", "{\"k\": 2}" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseExact (c.text);
        // Both sides go through the framework's writer, so property order and int versus double
        // must match as well as the values.
        EXPECT_EQ (oneLine (parsed), oneLine (juce::JSON::parse (c.expected))) << c.text;
    }

    EXPECT_EQ (parseExact ("[\"tab\\tquote\\\"slash\\/back\\\\ \\u00e9\\ud83d\\ude00\"]")[0].toString(),
               juce::String::fromUTF8 ("tab\tquote\"slash/back\\ \xc3\xa9\xf0\x9f\x98\x80"));

    // A number with no point or exponent stays an int, and 7.0 stays a double, as the framework's
    // own reader would give them.
    EXPECT_TRUE (SafeJson::parse ("{\"n\": 7}")["n"].isInt());
    EXPECT_TRUE (SafeJson::parse ("{\"n\": 7.0}")["n"].isDouble());
}

TEST (StateJsonReader, NanAndInfTokensAndOverflowingNumbersAreVoid)
{
    // Keys a to i each hold a token that is not a finite number: a word, or a value outside double
    // range. Key j is an ordinary number that must survive beside them.
    const auto parsed = parseExact ("{\"a\": nan, \"b\": NaN, \"c\": -inf, \"d\": Infinity, \"e\": -Infinity, "
                                    "\"f\": 1e999, \"g\": -1e400, \"h\": 1e99999999999999999999, \"i\": undefined, \"j\": 5}");
    ASSERT_NE (parsed.getDynamicObject(), nullptr);

    for (const auto* key : { "a", "b", "c", "d", "e", "f", "g", "h", "i" })
    {
        // The key is kept with a void value rather than dropped, and numberFrom reports no number
        // for it.
        EXPECT_TRUE (parsed.getDynamicObject()->hasProperty (key)) << key;
        EXPECT_TRUE (parsed[key].isVoid()) << key;
        EXPECT_FALSE (SafeJson::numberFrom (parsed[key]).has_value()) << key;
    }
    EXPECT_EQ ((int) parsed["j"], 5);
    // Underflow is handled unlike overflow: an exponent too small for a double reads as 0.0, not
    // as void.
    EXPECT_EQ ((double) parseExact ("[1e-99999999999999]")[0], 0.0);
}

TEST (StateJsonReader, MalformedTextIsVoid)
{
    // Each case is refused as a whole: trailing or leading commas, missing colons or values,
    // unquoted keys, cut words or strings, bad escapes, signs or points without digits, more text
    // after the value, and stray bytes outside strings.
    const char* cases[] = {
        "", "   ", "{", "}", "[1,]", "[,1]", "{\"a\" 1}", "{\"a\": }", "{a: 1}", "{\"a\": 1,}", "[1 2]",
        "tru", "nul", "\"open", "{\"a\": \"\\x\"}", "{\"a\": \"\\u12\"}", "[-]", "[.]", "[+nan1]", "{} x", "[] []",
        "{\"a\": truex}", "\x80", "[\"ok\"]\x01",
    };

    for (const auto* text : cases)
        EXPECT_TRUE (parseExact (text).isVoid()) << "'" << text << "'";
}

TEST (StateJsonReader, NestingDeeperThan64LevelsIsRefusedWithoutRecursingFurther)
{
    // The limit is inclusive: 64 nested arrays parse, and 65 return void.
    EXPECT_TRUE (parseExact (nestedArrays (64).toStdString()).isArray());
    EXPECT_TRUE (parseExact (nestedArrays (65).toStdString()).isVoid());

    // Far deeper than any stack would survive if each level were followed.
    EXPECT_TRUE (parseExact (std::string (1000000, '[')).isVoid());
    EXPECT_TRUE (parseExact (std::string (500000, '{')).isVoid());
    // Objects nested through a key, one level per five bytes, with nothing ever closed.
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    EXPECT_TRUE (parseExact (objects).isVoid());
}

TEST (StateJsonReader, InvalidOrTruncatedUtf8BecomesReplacementCharacters)
{
    // The Unicode replacement character U+FFFD, which the reader puts in place of bytes or escapes
    // it cannot decode.
    const juce::String replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);

    // An invalid sequence yields one replacement per byte, not one per sequence: the encoded
    // surrogate gives three and the value beyond range gives four, while a well-formed two-byte
    // sequence decodes normally.
    const struct { std::string text; juce::String expected; } cases[] = {
        { "[\"a\xff" "b\"]", "a" + replacement + "b" },
        { "[\"\xc3\xa9\"]", juce::String::charToString ((juce::juce_wchar) 0xe9) },
        { "[\"\xc0\xaf\"]", replacement + replacement },                  // overlong '/'
        { "[\"\xed\xa0\x80\"]", replacement + replacement + replacement }, // an encoded surrogate
        { "[\"\xf4\x90\x80\x80\"]", replacement + replacement + replacement + replacement }, // beyond U+10FFFF
        { "[\"\\ud800x\"]", replacement + "x" },                           // a lone surrogate escape
        { "[\"\\u0000\"]", replacement },                                  // a zero cannot live in a juce::String
        { std::string ("[\"a\0b\"]", 7), "a" + replacement + "b" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseExact (c.text);
        // Damage inside a string does not void the document; only that string's content changes.
        ASSERT_TRUE (parsed.isArray()) << c.text;
        EXPECT_EQ (parsed[0].toString(), c.expected) << c.text;
    }

    // Sequences cut by the end of the data: never read past it.
    for (const auto* cut : { "[\"\xe2", "[\"\xe2\x82", "[\"\xf0\x9f\x98", "[\"\xc3", "[\"\\u00", "[\"\\ud83d\\u" })
        EXPECT_TRUE (parseExact (cut).isVoid()) << cut;
}

TEST (StateJsonReader, TrailingZerosAndWhiteSpaceAreAccepted)
{
    // Zero bytes after the value count as padding, as trailing white space does.
    EXPECT_TRUE (parseExact (std::string ("{}\0\0", 4)).getDynamicObject() != nullptr);
    EXPECT_TRUE (parseExact ("{}\r\n\t ").getDynamicObject() != nullptr);
    // A zero followed by any other byte is not padding, so the whole input is void.
    EXPECT_TRUE (parseExact (std::string ("{}\0x", 4)).isVoid());
}

TEST (StateJsonReader, NumbersFromTextAndValuesAreFiniteAndClamped)
{
    // numberFromText reads a leading number and ignores the rest: "1.75abc" gives 1.75, and "0x10"
    // stops at the x and gives 0. It accepts a plus sign and a bare point on either side, drops an
    // exponent without digits ("1e" gives 1), turns underflow into 0.0, and returns nothing for
    // empty text, words, a lone sign or overflow.
    const struct { const char* text; std::optional<double> expected; } texts[] = {
        { "12", 12.0 }, { " -3.5", -3.5 }, { "1.75abc", 1.75 }, { "+4", 4.0 }, { ".5", 0.5 }, { "5.", 5.0 },
        { "1e3", 1000.0 }, { "1e", 1.0 }, { "", std::nullopt }, { "abc", std::nullopt }, { "nan", std::nullopt },
        { "inf", std::nullopt }, { "-", std::nullopt }, { "1e999", std::nullopt }, { "0x10", 0.0 }, { "1e-400", 0.0 },
        // The nearest double, where the framework's reader misses it by a step and a rewrite would change the number.
        { "2.2250738585072014e-308", std::numeric_limits<double>::min() },
        { "2.2250738585072009e-308", std::nextafter (std::numeric_limits<double>::min(), 0.0) },
        { "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min() },
        { "0.30000000000000004", 0.1 + 0.2 },
    };

    // The check is exact equality, so the parsed double must be the correctly rounded one, even at
    // the smallest normal and denormal values.
    for (const auto& t : texts)
        EXPECT_EQ (SafeJson::numberFromText (juce::String (t.text)), t.expected) << "'" << t.text << "'";

    // The length argument limits the read: with 2 the third digit is never seen, so the result is
    // 12.
    EXPECT_EQ (SafeJson::numberFromText ("123", 2), 12.0) << "reads no further than it is told";

    // numberFrom accepts a bool (true gives 1), a 64-bit int, and a string holding a number. NaN,
    // arrays and void give no value.
    EXPECT_EQ (SafeJson::numberFrom (juce::var (true)), 1.0);
    EXPECT_EQ (SafeJson::numberFrom (juce::var ((juce::int64) 1 << 40)), (double) ((juce::int64) 1 << 40));
    EXPECT_EQ (SafeJson::numberFrom (juce::var ("7")), 7.0);
    EXPECT_FALSE (SafeJson::numberFrom (juce::var (std::numeric_limits<double>::quiet_NaN())).has_value());
    EXPECT_FALSE (SafeJson::numberFrom (juce::var (juce::Array<juce::var> { 1 })).has_value());
    EXPECT_FALSE (SafeJson::numberFrom ({}).has_value());

    // clampToInt clamps to [low, high] and truncates toward zero. 1e300 gives the high bound 8,
    // 2.9 gives 2 and -2.9 gives -2, while infinity gives the low bound, here 1.
    EXPECT_EQ (SafeJson::clampToInt (1.0e300, 0, 8), 8);
    EXPECT_EQ (SafeJson::clampToInt (-1.0e300, -5, 8), -5);
    EXPECT_EQ (SafeJson::clampToInt (2.9, 0, 8), 2);
    EXPECT_EQ (SafeJson::clampToInt (-2.9, -8, 8), -2);
    EXPECT_EQ (SafeJson::clampToInt (std::numeric_limits<double>::infinity(), 1, 8), 1);
}

TEST (StateJsonReader, EveryRepairIsReportedAndStrictJsonIsNot)
{
    // What a rewrite of the value would give back as it stands, the framework writer's "\a" escape included.
    const std::string strict[] = {
        "{\"a\": [1, -2, 3.5, -0.25, 1e2, 2E-2, 0, -0, 0.0, 0e-400, 0.5e+3, 10, 2.2250738585072014e-308], \"b\": true, \"c\": null, \"d\": {}}",
        "[4.9406564584124654e-324, -2.2250738585072009e-308]",
        "  [\"tab\\tquote\\\" \\u00e9\\ud83d\\ude00 \\u0001\"]\r\n\t ",
        "[\"Caf\xc3\xa9 \xf0\x9f\x98\x80 \x7f\"]",
        "[\"bell \\a\"]",
        "{\"a\": {\"k\": 1}, \"b\": {\"k\": 2}}",
    };

    for (const auto& text : strict)
    {
        // read returns the value with two flags: repaired reports any change to the bytes, and
        // repairedWithin reports a change inside the value itself.
        const auto reading = SafeJson::read (text.data(), text.size());
        EXPECT_FALSE (reading.value.isVoid()) << text;
        EXPECT_FALSE (reading.repaired) << text;
        EXPECT_FALSE (reading.repairedWithin) << text;
    }
    // The framework writer emits \a for byte 7, so the reader takes it as an escape and returns
    // that byte.
    EXPECT_EQ (parseExact ("[\"\\a\"]")[0].toString(), juce::String::charToString (7));

    // A byte-order mark before the value and zero bytes at the very end hold no data: the value itself was not
    // repaired for them.
    const std::string editorBytesAlone[] = {
        "\xef\xbb\xbf[1]",
        std::string ("[1]\0", 4),
        std::string ("\xef\xbb\xbf[1]\n\0\0", 8),
    };

    for (const auto& text : editorBytesAlone)
    {
        const auto reading = SafeJson::read (text.data(), text.size());
        // Each reads as [1] with repaired set and repairedWithin clear.
        EXPECT_EQ (juce::JSON::toString (reading.value, true), "[1]") << text;
        EXPECT_TRUE (reading.repaired) << text;
        EXPECT_FALSE (reading.repairedWithin) << text;
    }

    // Each case differs from strict JSON inside the value, or has a zero byte that is not at the
    // very end. The reader still returns a value, but sets both flags.
    const struct { const char* what; std::string text; } repaired[] = {
        { "a zero byte before the final newline", std::string ("[1]\0\n", 5) },
        { "a byte-order mark and a repair within", "\xef\xbb\xbf[+1]" },
        { "Latin-1 text", "[\"Caf\xe9\"]" },
        { "a cut UTF-8 sequence", "[\"\xe2\x82x\"]" },
        { "an overlong UTF-8 sequence", "[\"\xc0\xaf\"]" },
        { "an encoded surrogate", "[\"\xed\xa0\x80\"]" },
        { "a raw control character", "[\"a\x01z\"]" },
        { "a raw tab", "[\"a\tz\"]" },
        { "a raw line end", "{\"k\": \"two\nlines\"}" },
        { "a zero byte in a text", std::string ("[\"a\0z\"]", 7) },
        { "an escaped zero", "[\"a\\u0000z\"]" },
        { "a lone high surrogate", "[\"\\ud800\"]" },
        { "a lone low surrogate", "[\"\\udc00\"]" },
        { "a high surrogate before another escape", "[\"\\ud800\\u0041\"]" },
        { "a repeated key", "{\"name\": \"First\", \"name\": \"Second\"}" },
        { "a repeated key deep inside", "[{\"a\": [{\"k\": 1, \"k\": 1}]}]" },
        { "an empty key", "{\"\": 1, \"k\": 2}" },
        { "nan", "[nan]" },
        { "NaN", "[NaN]" },
        { "-Infinity", "[-Infinity]" },
        { "+inf", "[+inf]" },
        { "undefined", "{\"k\": undefined}" },
        { "a number beyond a double", "[1e999]" },
        { "a negative number beyond a double", "[-1.7976931348623159e308]" },
        { "a number too small for a double", "[1e-400]" },
        { "a plus sign", "[+1]" },
        { "a leading zero", "[01]" },
        { "a negative leading zero", "[-01.5]" },
        { "no digit before the point", "[.5]" },
        { "no digit after the point", "[5.]" },
        { "no digit after the point, then an exponent", "[5.e3]" },
    };

    for (const auto& c : repaired)
    {
        const auto reading = SafeJson::read (c.text.data(), c.text.size());
        EXPECT_FALSE (reading.value.isVoid()) << c.what;
        EXPECT_TRUE (reading.repaired) << c.what;
        EXPECT_TRUE (reading.repairedWithin) << c.what;

        // Reporting changes nothing of what is read.
        EXPECT_EQ (juce::JSON::toString (reading.value, true), juce::JSON::toString (parseExact (c.text), true)) << c.what;
    }

    // Text too short to form a value is void and reports no repair, so the flags only ever
    // describe a value that was read.
    EXPECT_FALSE (SafeJson::read ("[1", 2).repaired) << "text that is not read is not repaired either";
}
