#!/usr/bin/env python3
"""Checks that the generator's parameter table agrees with the plug-in's own parameter tree.

    python3 tools/presets/check_parameter_table.py <TinkerbeatParameterDump>

runs the dump program that the build makes beside the plug-in, which prints the parameters a preset saves as the
plug-in defines them, and compares them with PARAM_DEFS (preset_model.py): the same IDs in the same order, and for
each the same kind, range, step and default. Exits 1 and names every difference when they disagree.
"""

import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__ when the build runs this

import json
import subprocess

from preset_model import PARAM_DEFS


def _same(a: float, b: float) -> bool:
    # The plug-in keeps its ranges in single precision; a real difference is at least one step of a grid.
    return abs(float(a) - float(b)) <= 1e-5 * max(1.0, abs(float(b)))


def differences(table: list, engine: list) -> list:
    """What differs between the generator's table and the dump's parameters, one line each."""
    found = []
    table_ids = [param.pid for param in table]
    engine_ids = [entry["id"] for entry in engine]
    for pid in table_ids:
        if pid not in engine_ids:
            found.append(f"{pid}: in the generator's table, not saved by the plug-in")
    for pid in engine_ids:
        if pid not in table_ids:
            found.append(f"{pid}: saved by the plug-in, missing from the generator's table")
    if not found and table_ids != engine_ids:
        found.append("the generator's table lists the parameters in another order than the plug-in saves them")

    by_id = {entry["id"]: entry for entry in engine}
    for param in table:
        entry = by_id.get(param.pid)
        if entry is None:
            continue
        if param.kind != entry["kind"]:
            found.append(f"{param.pid}: kind {param.kind} in the table, {entry['kind']} in the plug-in")
        for name, ours, theirs in (("low", param.low, entry["low"]), ("high", param.high, entry["high"]),
                                   ("step", param.step, entry["step"])):
            if not _same(ours, theirs):
                found.append(f"{param.pid}: {name} {ours} in the table, {theirs} in the plug-in")
        if entry["kind"] == "bool":
            if bool(param.default) != entry["default"] or not isinstance(param.default, bool):
                found.append(f"{param.pid}: default {param.default!r} in the table, {entry['default']} in the plug-in")
        elif not _same(param.default, entry["default"]):
            found.append(f"{param.pid}: default {param.default} in the table, {entry['default']} in the plug-in")
    return found


def main(argv: list) -> int:
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2

    dump = subprocess.run([argv[1]], check=True, capture_output=True, text=True).stdout
    engine = json.loads(dump)["parameters"]
    found = differences(PARAM_DEFS, engine)
    if found:
        print("The preset generator's parameter table (tools/presets/preset_model.py) disagrees with the plug-in:")
        for line in found:
            print("  " + line)
        return 1

    print(f"The preset generator's table of {len(PARAM_DEFS)} parameters agrees with the plug-in")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
