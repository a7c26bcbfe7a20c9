"""Writes JSON text byte for byte as the plug-in's own preset writer lays it out.

The plug-in saves preset lists with JUCE's multi-line JSON writer: two-space indent, "\\r\\n" line ends,
every array element and object member on its own line, "[]" for an empty array, and doubles in JUCE's
shortest round-trip form (0.7, 350.0, 0.0). Producing the factory file the same way means a factory
preset re-saved by the plug-in reads exactly like its source.
"""

NEW_LINE = "\r\n"
INDENT = 2


def _reduce_float_text(text: str) -> str:
    """Trailing-zero and exponent trimming as JUCE applies it to a printed double."""
    end = len(text)
    trim_start = trim_end = end
    exp_trim_start = exp_trim_end = end
    current = "\0"

    c = end - 1
    while c > 0:
        current = text[c]
        if current == "0" and c + 1 == trim_start:
            trim_start -= 1
        elif current == ".":
            if trim_start == c + 1 and trim_start != end and text[trim_start] == "0":
                trim_start += 1
            break
        elif current in "eE":
            nxt = c + 1
            if nxt != end:
                if text[nxt] == "-":
                    nxt += 1
                exp_trim_start = nxt
                if nxt != end and text[nxt] == "+":
                    nxt += 1
                exp_trim_end = nxt
            while nxt != end:
                digit = text[nxt]
                nxt += 1
                if digit != "0":
                    break
                exp_trim_end = nxt
            if exp_trim_end == end:
                exp_trim_start = c
            trim_start = c
            trim_end = trim_start
        c -= 1

    if (trim_start != trim_end and current == ".") or exp_trim_start != exp_trim_end:
        if trim_start == trim_end:
            return text[:exp_trim_start] + text[exp_trim_end:]
        if exp_trim_start == exp_trim_end:
            return text[:trim_start] + text[trim_end:]
        if trim_end == exp_trim_start:
            return text[:trim_start] + text[exp_trim_end:]
        return text[:trim_start] + text[trim_end:exp_trim_start] + text[exp_trim_end:]
    return text


def _scientific(value: float, digits: int) -> str:
    # C++ streams print at least two exponent digits, as Python's "e" format does.
    return format(value, f".{digits}e")


def format_double(value: float) -> str:
    """A double as JUCE's JSON writer prints it."""
    if value != value or value in (float("inf"), float("-inf")):
        return "null"
    magnitude = abs(value)
    if magnitude >= 1.0e6 or magnitude <= 1.0e-5:
        return _reduce_float_text(_scientific(value, 15))
    if float(int(value)) == value:
        return format(value, ".1f")
    if magnitude < 1.0:
        if magnitude >= 1.0e-3:
            places = 16 if magnitude >= 1.0e-1 else 17 if magnitude >= 1.0e-2 else 18
        else:
            places = 19 if magnitude >= 1.0e-4 else 20
    elif magnitude < 1.0e3:
        places = 15 if magnitude < 1.0e1 else 14 if magnitude < 1.0e2 else 13
    elif magnitude < 1.0e4:
        places = 12
    elif magnitude < 1.0e5:
        places = 11
    else:
        places = 10
    return _reduce_float_text(format(value, f".{places}f"))


def _format_string(text: str) -> str:
    out = ['"']
    escapes = {'"': '\\"', "\\": "\\\\", "\a": "\\a", "\b": "\\b", "\f": "\\f",
               "\t": "\\t", "\r": "\\r", "\n": "\\n"}
    for ch in text:
        code = ord(ch)
        if ch in escapes:
            out.append(escapes[ch])
        elif 32 <= code < 127:
            out.append(ch)
        elif code > 0xFFFF:
            code -= 0x10000
            out.append("\\u%04x\\u%04x" % (0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)))
        else:
            out.append("\\u%04x" % code)
    out.append('"')
    return "".join(out)


def _write(out: list, value, indent: int) -> None:
    if isinstance(value, bool):
        out.append("true" if value else "false")
    elif isinstance(value, int):
        out.append(str(value))
    elif isinstance(value, float):
        out.append(format_double(value))
    elif isinstance(value, str):
        out.append(_format_string(value))
    elif value is None:
        out.append("null")
    elif isinstance(value, (list, tuple)):
        out.append("[")
        if value:
            out.append(NEW_LINE)
            for i, item in enumerate(value):
                out.append(" " * (indent + INDENT))
                _write(out, item, indent + INDENT)
                out.append("," + NEW_LINE if i < len(value) - 1 else NEW_LINE)
            out.append(" " * indent)
        out.append("]")
    elif isinstance(value, dict):
        # An object always opens a new line, even when it has no members.
        out.append("{" + NEW_LINE)
        items = list(value.items())
        for i, (key, item) in enumerate(items):
            out.append(" " * (indent + INDENT))
            out.append(_format_string(key) + ": ")
            _write(out, item, indent + INDENT)
            out.append("," + NEW_LINE if i < len(items) - 1 else NEW_LINE)
        out.append(" " * indent + "}")
    else:
        raise TypeError(f"cannot write {type(value).__name__} as JSON")


def to_text(value) -> str:
    """The whole document, without a line end after the closing bracket."""
    out: list = []
    _write(out, value, 0)
    return "".join(out)


def _self_test() -> None:
    # Cases from JUCE's own unit tests of its double printing, plus values the presets use.
    cases = {
        364.0: "364.0", 1e7: "1.0e7", 12345678901.0: "1.2345678901e10",
        1234567890123456.7: "1.234567890123457e15", 12345678.901234567: "1.234567890123457e7",
        1234567.8901234567: "1.234567890123457e6", 123456.78901234567: "123456.7890123457",
        12345.678901234567: "12345.67890123457", 1234.5678901234567: "1234.567890123457",
        123.45678901234567: "123.4567890123457", 12.345678901234567: "12.34567890123457",
        1.2345678901234567: "1.234567890123457", 0.12345678901234567: "0.1234567890123457",
        0.012345678901234567: "0.01234567890123457", 0.0012345678901234567: "0.001234567890123457",
        0.00012345678901234567: "0.0001234567890123457", 0.000012345678901234567: "0.00001234567890123457",
        0.0000012345678901234567: "1.234567890123457e-6", 0.00000012345678901234567: "1.234567890123457e-7",
        0.0: "0.0", 0.7: "0.7", 0.71: "0.71", 350.0: "350.0", 1.0: "1.0", 2.5: "2.5",
    }
    for value, expected in cases.items():
        for sign, prefix in ((1.0, ""), (-1.0, "-")):
            if value == 0.0 and sign < 0:
                continue
            got = format_double(sign * value)
            if got != prefix + expected:
                raise AssertionError(f"format_double({sign * value!r}) gave {got!r}, wanted {prefix + expected!r}")
    trims = {"1": "1", "1.0": "1.0", "-1.00": "-1.0", "1.20": "1.2", "1.301": "1.301", "1e": "1",
             "-1e+": "-1", "1e-0": "1", "1e+000": "1", "1e100": "1e100", "100.0e0100": "100.0e100",
             "-1e+10": "-1e10", "1e-0010": "1e-10", "1.00e-1": "1.0e-1", "1.010e+1": "1.01e1",
             "-1.1000e1": "-1.1e1", "1000.0": "1000.0", "9090": "9090"}
    for text, expected in trims.items():
        got = _reduce_float_text(text)
        if got != expected:
            raise AssertionError(f"trim({text!r}) gave {got!r}, wanted {expected!r}")
    sample = to_text({"a": [], "b": {}, "c": [1, True, "x"], "d": 0.5})
    expected = ('{\r\n  "a": [],\r\n  "b": {\r\n  },\r\n  "c": [\r\n    1,\r\n    true,\r\n    "x"\r\n  ],\r\n'
                '  "d": 0.5\r\n}')
    if sample != expected:
        raise AssertionError(f"layout mismatch: {sample!r}")


_self_test()
