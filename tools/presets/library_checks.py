"""Checks across the whole factory library, so that browsing it is worth the while: every style has its own
form, fills are written for their preset and not copied between presets, rising rolls stay a device of a
few styles, and no two presets are near-copies of each other.

The loudness of the presets is checked where it can be heard: the engine's test renders every preset
(tests/engine/state/FactoryPresetLevelTests.cpp).
"""

from __future__ import annotations

import itertools
from collections import defaultdict

from preset_model import LANES, Preset, PresetError, Ramp, parse_row

# No arranger chain (bars per scene) may be shared by more than this many presets.
MAX_PRESETS_PER_CHAIN = 2
# A row of these lanes with at least MIN_FILL_HITS hits is a fill or a figure of its own: no other preset
# may play the same hits on the same lane.
FILL_LANES = ("snare", "clap", "tom")
MIN_FILL_HITS = 4
# A rising roll: a crescendo (Ramp) over a row that is at least half hits. Only a few styles build that way.
MAX_PRESETS_WITH_ROLLS = 5
# Two presets may share at most this fraction of all the hits either of them plays (scene, lane, step).
MAX_SHARED_HITS = 0.5


def _rows(preset: Preset):
    """(scene index, lane, source, step values) for every row the preset plays."""
    for index, scene in enumerate(preset.scenes):
        for lane in LANES:
            source = scene.rows.get(lane)
            if source is not None:
                values, _ = parse_row(preset, index, scene, lane)
                yield index, lane, source, values


def hits(preset: Preset) -> set:
    """Every hit of a preset as (scene, lane, lane geometry, step, slot value)."""
    found = set()
    for index, lane, _, values in _rows(preset):
        geometry = preset.geometry(preset.scenes[index], lane)
        found.update((index, lane, geometry, step, value) for step, value in enumerate(values) if value)
    return found


def shared_hits(a: Preset, b: Preset) -> float:
    """The fraction of all hits of the two presets that both of them play."""
    ha, hb = hits(a), hits(b)
    return len(ha & hb) / max(1, len(ha | hb))


def has_rising_roll(preset: Preset) -> bool:
    for _, _, source, values in _rows(preset):
        if isinstance(source, Ramp) and source.end > source.start and 2 * sum(1 for v in values if v) >= len(values):
            return True
    return False


def check_library(presets: list) -> None:
    """Raises PresetError when the library repeats itself; "Default" and "Empty" are left out."""
    arranged = [preset for preset in presets if not preset.core_only]

    by_chain = defaultdict(list)
    for preset in arranged:
        by_chain[tuple(preset.chain)].append(preset.name)
    for chain, names in by_chain.items():
        if len(names) > MAX_PRESETS_PER_CHAIN:
            raise PresetError(f"{len(names)} presets share the chain {chain}: {', '.join(names)}")

    by_fill = defaultdict(set)
    for preset in arranged:
        for _, lane, _, values in _rows(preset):
            if lane in FILL_LANES and sum(1 for v in values if v) >= MIN_FILL_HITS:
                by_fill[(lane, tuple(values))].add(preset.name)
    for (lane, values), names in sorted(by_fill.items()):
        if len(names) > 1:
            row = "".join(str(v) if v else "." for v in values)
            raise PresetError(f"the {lane} row {row} recurs in {', '.join(sorted(names))}")

    rolling = [preset.name for preset in arranged if has_rising_roll(preset)]
    if len(rolling) > MAX_PRESETS_WITH_ROLLS:
        raise PresetError(f"{len(rolling)} presets build with a rising roll: {', '.join(rolling)}")

    for a, b in itertools.combinations(arranged, 2):
        share = shared_hits(a, b)
        if share > MAX_SHARED_HITS:
            raise PresetError(f'"{a.name}" and "{b.name}" share {share:.0%} of their hits')
