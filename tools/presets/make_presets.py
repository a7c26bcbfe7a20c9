#!/usr/bin/env python3
"""Composes the factory presets and writes resources/SystemPresets.json.

    python3 tools/presets/make_presets.py            rewrite the committed file
    python3 tools/presets/make_presets.py --output F write to F instead (the build's reproducibility test)
    python3 tools/presets/make_presets.py --table    print an overview of the presets and write nothing

The output is deterministic: the same sources give the same bytes on every machine.
"""

import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__ when the build runs this

import argparse
import json
import re
from pathlib import Path

import json_layout
from library_checks import check_library
from catalogue import CATALOGUE, POLYMETER_PRESETS, SAMPLE_SETTINGS_PRESETS, SHOWCASE_PRESETS
from preset_model import (
    CORE_GLOBALS, CORE_LANE_SUFFIXES, DEFAULT_MIDI_NOTES, LANES, MAX_STEPS, NUM_SCENES, PARAM_DEFS,
    PresetError, build_state, check_preset,
)

DEFAULT_OUTPUT = Path(__file__).resolve().parents[2] / "resources" / "SystemPresets.json"
VELOCITY_TOKEN = re.compile(r"^(0\.\d{3}|1\.000)$")


def compose() -> list:
    presets = []
    for pid, name, composer in CATALOGUE:
        preset = composer()
        if (preset.pid, preset.name) != (pid, name):
            raise PresetError(f"catalogue lists {name!r} ({pid}) but its composer made "
                              f"{preset.name!r} ({preset.pid})")
        check_preset(preset)
        presets.append(preset)
    check_library(presets)
    return presets


def _require(condition: bool, where: str, message: str) -> None:
    if not condition:
        raise PresetError(f"{where}: {message}")


def _check_rows(where: str, rows: list, widths: list, token_ok) -> None:
    _require(isinstance(rows, list) and len(rows) == len(LANES), where, "wants one row per lane")
    for lane, (row, width) in enumerate(zip(rows, widths)):
        tokens = row.split(",")
        _require(len(tokens) == width, where, f"{LANES[lane]} row has {len(tokens)} values, wants {width}")
        _require(all(token_ok(lane, t) for t in tokens), where, f"{LANES[lane]} row holds a bad value: {row}")


def check_document(document: dict, text: str) -> None:
    """Checks the file as the plug-in will read it; raises PresetError on the first fault."""
    _require(text.isascii(), "file", "is not plain ASCII")
    _require(json.loads(text) == document, "file", "does not parse back to what was composed")
    _require(list(document) == ["presets"], "file", 'top level must be {"presets": [...]}')
    entries = document["presets"]
    _require(len(entries) == len(CATALOGUE) == 33, "file", f"holds {len(entries)} presets, wants 33")
    _require(len({e["id"] for e in entries}) == 33, "file", "preset ids are not unique")
    _require(len({e["name"] for e in entries}) == 33, "file", "preset names are not unique")
    names = [e["name"] for e in entries]
    _require(all(name in names for name in SHOWCASE_PRESETS), "file", "a showcase preset is missing")

    saved_order = [param.pid for param in PARAM_DEFS]
    for entry, (pid, name, _) in zip(entries, CATALOGUE):
        where = f'preset "{name}"'
        _require((entry["id"], entry["name"], entry["description"]) == (pid, name, ""), where, "id/name/description")
        plain = name in ("Default", "Empty")
        poly = name in POLYMETER_PRESETS
        keys = ["id", "name", "description", "version", "params", "patterns"]
        keys += [] if plain else ["velocities"]
        keys += ["sampleIndices", "starModes"]
        keys += ["laneStepsPerScene", "laneLengthsPerScene"] if poly else []
        keys += ["chain", "polymeterOn"]
        keys += ["polyPhaseSync"] if poly else []
        keys += ["sampleSettings"] if name in SAMPLE_SETTINGS_PRESETS else []
        _require(list(entry) == keys, where, f"keys {list(entry)} differ from {keys}")
        _require(entry["version"] == 1, where, "version must be 1")

        params = entry["params"]
        order = [pid_ for pid_ in saved_order if pid_ in params]
        _require(list(params) == order, where, "params are not in the saved order")
        core = list(CORE_GLOBALS) + [f"drum{lane}{s}" for lane in LANES for s in CORE_LANE_SUFFIXES]
        _require(all(key in params for key in core), where, "a parameter every preset sets is missing")
        for lane_index, lane in enumerate(LANES):
            _require(params[f"drum{lane}midich"] == 10, where, f"{lane} MIDI channel must be 10")
            _require(params[f"drum{lane}midinote"] == DEFAULT_MIDI_NOTES[lane_index], where, f"{lane} MIDI note")
            _require(not params[f"drum{lane}mute"] and not params[f"drum{lane}solo"], where, f"{lane} mute/solo")
        if plain:
            _require(set(params) == set(core), where, "sets more than the plain parameters")
            _require(params["drumrate"] == 1 and params["drumswing"] == 0.0 and params["drummastervol"] == 0.71
                     and params["drummastercomp"] == 0.0, where, "global defaults")
            _require(all(params[f"drum{lane}vol"] == 0.7 and params[f"drum{lane}pan"] == 0.0 for lane in LANES)
                     and all(params[k] == 0.0 for k in params if "eq" in k), where, "lane defaults")
        else:
            _require(set(params) == set(saved_order), where, "must set all 131 saved parameters")
            _require(params["drumarrangeron"] is True, where, "the arranger must be on")

        scene_count = 1 if plain else 4
        chain = entry["chain"]
        _require(len(chain) == scene_count, where, f"chain wants {scene_count} entries")
        for i, slot in enumerate(chain):
            _require(list(slot) == ["scene", "bars"] and slot["scene"] == i and 1 <= slot["bars"] <= 8,
                     where, f"chain entry {i} is {slot}")
        _require(entry["polymeterOn"] is poly, where, "polymeter switch")
        _require(entry["sampleIndices"] == [i for i in entry["sampleIndices"] if i in (0, 1, 2, 3)],
                 where, "sample indices must be 0-3")
        _require(all(isinstance(flag, bool) for flag in entry["starModes"]) and len(entry["starModes"]) == 8,
                 where, "star modes")

        if poly:
            steps, lengths = entry["laneStepsPerScene"], entry["laneLengthsPerScene"]
            _require(len(steps) == len(lengths) == NUM_SCENES, where, "geometry wants 16 scenes")
            for s in range(NUM_SCENES):
                for lane in range(len(LANES)):
                    n, length = steps[s][lane], lengths[s][lane]
                    _require(3 <= length <= 16 and 2 <= n <= min(2 * length, MAX_STEPS), where,
                             f"scene {s + 1} {LANES[lane]}: {n} steps over {length}")
            _require(isinstance(entry["polyPhaseSync"], bool), where, "phase sync")
            crossing = {lengths[s][lane] for s in range(scene_count) for lane in range(len(LANES))}
            _require(len(crossing) > 1 or any(steps[s][lane] != 16 for s in range(4) for lane in range(8)),
                     where, "a polymeter preset whose lanes never cross")
        else:
            steps = [[16] * len(LANES)] * scene_count

        _require(len(entry["patterns"]) == scene_count, where, f"patterns want {scene_count} scenes")
        scenes_seen = set()
        for s in range(scene_count):
            widths = [max(16, n) for n in steps[s]]
            star = entry["starModes"]
            value_ok = lambda lane, t: t.isdigit() and int(t) <= (4 if star[lane] else 1)
            _check_rows(f"{where} scene {s + 1} patterns", entry["patterns"][s], widths, value_ok)
            hits = sum(t != "0" for row in entry["patterns"][s] for t in row.split(","))
            if not plain:
                _check_rows(f"{where} scene {s + 1} velocities", entry["velocities"][s], widths,
                            lambda lane, t: bool(VELOCITY_TOKEN.match(t)))
                _require(hits > 0, where, f"scene {s + 1} is silent")
            scenes_seen.add(tuple(entry["patterns"][s]))
        _require(len(scenes_seen) == scene_count, where, "two scenes are the same")

        if name == "Default":
            kick = entry["patterns"][0][0].split(",")
            _require([i for i, t in enumerate(kick) if t != "0"] == [0, 4, 8, 12], where, "kick on every beat")
            _require(sum(t != "0" for row in entry["patterns"][0][1:] for t in row.split(",")) == 0,
                     where, "only the kick plays")
        if name == "Empty":
            _require(all(set(row.split(",")) == {"0"} for row in entry["patterns"][0]), where, "must be silent")

        if "sampleSettings" in entry:
            settings = entry["sampleSettings"]
            _require(len(settings) == 8 and all(len(lane) == 4 for lane in settings), where, "sample settings")
            for lane in settings:
                for slot in lane:
                    _require(len(slot.split(",")) == 7, where, f"sample setting {slot!r}")


def build_document(presets: list) -> tuple[dict, str]:
    document = {"presets": [build_state(preset) for preset in presets]}
    text = json_layout.to_text(document)
    check_document(document, text)
    return document, text


def overview(presets: list) -> str:
    rate_names = ["1/32", "1/16", "1/8", "1/4"]
    lines = ["| # | name | id | rate | swing | poly | scenes (bars) | style |",
             "|---|---|---|---|---|---|---|---|"]
    for number, preset in enumerate(presets, start=1):
        poly = ("on, sync" if preset.phase_sync else "on, free") if preset.polymeter else ""
        scenes = "; ".join(f"{scene.title} ({bars})" for scene, bars in zip(preset.scenes, preset.chain))
        lines.append(f"| {number} | {preset.name} | {preset.pid} | {rate_names[preset.rate]} | {preset.swing:g} "
                     f"| {poly} | {scenes} | {preset.about} |")
    return "\n".join(lines)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT, help="file to write")
    parser.add_argument("--table", action="store_true", help="print an overview instead of writing")
    args = parser.parse_args()

    try:
        presets = compose()
        _, text = build_document(presets)
    except PresetError as error:
        print(f"make_presets: {error}", file=sys.stderr)
        return 1

    if args.table:
        print(overview(presets))
        return 0
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_bytes(text.encode("ascii"))
    print(f"wrote {len(presets)} presets, {len(text)} bytes, to {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
