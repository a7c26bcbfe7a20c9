"""The vocabulary the factory presets are written in, and its translation into preset state objects.

A groove is written as one text row per lane, one character per step (spaces and "|" are ignored and
only group the steps for the eye):

    X  accent   velocity 1.00          .  off
    x  normal   velocity 0.80
    o  ghost    velocity 0.45

A lane in per-step slot mode names the slot of every hit, with the same three dynamics:

    A B C D   slots 1-4, accent       1 2 3 4   slots 1-4, normal       a b c d   slots 1-4, ghost

`Ramp(row, start, end)` replaces the dynamics of a row by a straight crescendo (or fade) across the row,
for rolls and builds. A preset's `humanize` nudges every normal and ghost hit by a fixed pseudo-random
amount (never an accent), so the same source always gives the same file.
"""

from __future__ import annotations

import zlib
from dataclasses import dataclass, field

LANES = ("kick", "snare", "clap", "chat", "ohat", "tom", "perc", "cymbal")
DEFAULT_MIDI_NOTES = (36, 38, 39, 42, 46, 45, 37, 49)
MIDI_CHANNEL = 10
NUM_SCENES = 16
MAX_STEPS = 32

# "drumrate" choice indexes.
RATE_32, RATE_16, RATE_8, RATE_4 = 0, 1, 2, 3

# Effect choice indexes.
DELAY_NORMAL, DELAY_FREE, DELAY_PINGPONG, DELAY_TAPE = 0, 1, 2, 3
T16, T16D, T16T, T8, T8D, T8T, T4, T4D, T4T, T2, T2D, T1 = range(12)
HALL, ROOM, PLATE, BRIGHT, SHIMMER, DUCKED, GATED = range(7)
SOFT, HARD, FOLD, FUZZ, DISTORTION = range(5)

LEVELS = {"X": 1000, "x": 800, "o": 450}
SLOT_HITS = {}
for _slot, (_accent, _normal, _ghost) in enumerate(zip("ABCD", "1234", "abcd"), start=1):
    SLOT_HITS[_accent] = (_slot, 1000)
    SLOT_HITS[_normal] = (_slot, 800)
    SLOT_HITS[_ghost] = (_slot, 450)
SEPARATORS = " |"
PER_STEP = "*"


class PresetError(ValueError):
    """A factory preset breaks a rule of the state format or of the library."""


# ---------------------------------------------------------------------------------------------------------
# Parameters: ID, kind, range, grid and default, in the order the state format saves them.

@dataclass(frozen=True)
class ParamDef:
    pid: str
    kind: str            # "choice", "float", "bool" or "int"
    low: float
    high: float
    step: float
    default: object


def _global_params() -> list[ParamDef]:
    unit = lambda pid, default: ParamDef(pid, "float", 0.0, 1.0, 0.01, default)
    db = lambda pid: ParamDef(pid, "float", -12.0, 12.0, 0.1, 0.0)
    return [
        ParamDef("drumrate", "choice", 0, 3, 1, RATE_16),
        unit("drumswing", 0.0),
        ParamDef("drumarrangeron", "bool", 0, 1, 1, False),
        ParamDef("drummastervol", "float", 0.0, 2.0, 0.01, 0.71),
        unit("drummastercomp", 0.0),
        db("drummastereqlow"), db("drummastereqmid"), db("drummastereqhigh"),
        ParamDef("drumdelaymode", "choice", 0, 3, 1, DELAY_NORMAL),
        ParamDef("drumdelaytime", "choice", 0, 11, 1, T8D),
        ParamDef("drumdelayfree", "float", 5.0, 2000.0, 1.0, 350.0),
        unit("drumdelayfb", 0.4), unit("drumdelaytone", 0.5), unit("drumdelaylevel", 1.0),
        ParamDef("drumverbmode", "choice", 0, 6, 1, HALL),
        unit("drumverbsize", 0.5), unit("drumverbdecay", 0.5),
        ParamDef("drumverbpre", "float", 0.0, 200.0, 1.0, 0.0),
        unit("drumverbwidth", 1.0), unit("drumverbshimmer", 0.5), unit("drumverbduck", 0.5),
        ParamDef("drumverbgate", "float", 20.0, 500.0, 1.0, 150.0),
        unit("drumverblevel", 1.0),
        ParamDef("drumsatchar", "choice", 0, 4, 1, SOFT),
        unit("drumsatcrush", 0.0), unit("drumsattone", 1.0), unit("drumsatmix", 0.8), unit("drumsatamt", 1.0),
        unit("drummasterdelaysend", 0.0), unit("drummasterverbsend", 0.0), unit("drummasterdrive", 0.0),
        ParamDef("drummastercompatk", "float", 0.5, 100.0, 0.1, 10.0),
        ParamDef("drummastercomprel", "float", 20.0, 1000.0, 1.0, 100.0),
        ParamDef("drummastercompratio", "float", 1.5, 20.0, 0.1, 4.0),
        unit("drummastercompmix", 1.0),
    ]


def _lane_params(lane: int) -> list[ParamDef]:
    name = LANES[lane]
    db = lambda suffix: ParamDef(f"drum{name}{suffix}", "float", -12.0, 12.0, 0.1, 0.0)
    unit = lambda suffix, default: ParamDef(f"drum{name}{suffix}", "float", 0.0, 1.0, 0.01, default)
    return [
        unit("vol", 0.7),
        ParamDef(f"drum{name}pan", "float", -1.0, 1.0, 0.01, 0.0),
        ParamDef(f"drum{name}mute", "bool", 0, 1, 1, False),
        ParamDef(f"drum{name}solo", "bool", 0, 1, 1, False),
        db("eqlow"), db("eqmid"), db("eqhigh"),
        unit("delaysend", 0.0), unit("verbsend", 0.0), unit("drive", 0.0),
        ParamDef(f"drum{name}midich", "int", 0, 16, 1, MIDI_CHANNEL),
        ParamDef(f"drum{name}midinote", "int", 0, 127, 1, DEFAULT_MIDI_NOTES[lane]),
    ]


PARAM_DEFS: list[ParamDef] = _global_params() + [s for lane in range(len(LANES)) for s in _lane_params(lane)]
PARAM_BY_ID = {param.pid: param for param in PARAM_DEFS}

# What every preset sets, "Default" and "Empty" included.
CORE_GLOBALS = ("drumrate", "drumswing", "drummastervol", "drummastercomp",
                "drummastereqlow", "drummastereqmid", "drummastereqhigh")
CORE_LANE_SUFFIXES = ("vol", "pan", "mute", "solo", "eqlow", "eqmid", "eqhigh", "midich", "midinote")


# ---------------------------------------------------------------------------------------------------------
# Mix and effects, in the units of the parameters.

@dataclass(frozen=True)
class Strip:
    vol: float = 0.7
    pan: float = 0.0
    eq: tuple = (0.0, 0.0, 0.0)      # low, mid, high in dB
    delay: float = 0.0               # send amounts 0..1
    verb: float = 0.0
    drive: float = 0.0


@dataclass(frozen=True)
class Master:
    vol: float = 0.71
    comp: float = 0.0
    eq: tuple = (0.0, 0.0, 0.0)
    attack: float = 10.0
    release: float = 100.0
    ratio: float = 4.0
    comp_mix: float = 1.0
    drive: float = 0.0
    delay_send: float = 0.0
    verb_send: float = 0.0


@dataclass(frozen=True)
class Delay:
    mode: int = DELAY_NORMAL
    time: int = T8D
    free_ms: float = 350.0
    feedback: float = 0.4
    tone: float = 0.5
    level: float = 1.0


@dataclass(frozen=True)
class Reverb:
    mode: int = HALL
    size: float = 0.5
    decay: float = 0.5
    pre_ms: float = 0.0
    width: float = 1.0
    shimmer: float = 0.5
    duck: float = 0.5
    gate_ms: float = 150.0
    level: float = 1.0


@dataclass(frozen=True)
class Drive:
    character: int = SOFT
    crush: float = 0.0
    tone: float = 1.0
    mix: float = 0.8
    amount: float = 1.0


@dataclass(frozen=True)
class SlotTone:
    """The seven playback settings of one sample slot."""
    pitch: float = 0.0      # semitones
    fine: float = 0.0       # cents
    volume: float = 0.0     # dB
    start: float = 0.0      # ms
    attack: float = 0.0     # ms
    length: float = 100.0   # percent of the sample
    decay: float = 0.0      # percent of the played length

    def text(self) -> str:
        return ",".join((f"{self.pitch:.2f}", f"{self.fine:.1f}", f"{self.volume:.2f}", f"{self.start:.1f}",
                         f"{self.attack:.1f}", f"{self.length:.1f}", f"{self.decay:.1f}"))


SLOT_TONE_RANGES = {"pitch": (-24, 24), "fine": (-100, 100), "volume": (-12, 12), "start": (0, 500),
                    "attack": (0, 500), "length": (0, 100), "decay": (0, 100)}


# ---------------------------------------------------------------------------------------------------------
# Patterns.

@dataclass(frozen=True)
class Ramp:
    """A row whose hits rise (or fall) evenly from `start` to `end` velocity across the row."""
    row: str
    start: float
    end: float


@dataclass(frozen=True)
class Scene:
    title: str
    rows: dict                                       # lane -> row text or Ramp; absent lanes are silent
    geometry: dict = field(default_factory=dict)     # lane -> (steps, loop length); polymeter presets only


def vary(scene: Scene, title: str, geometry: dict | None = None, **rows) -> Scene:
    """A scene derived from another: rows given here replace (or, as None, remove) the lanes of the base."""
    merged = dict(scene.rows)
    for lane, row in rows.items():
        if row is None:
            merged.pop(lane, None)
        else:
            merged[lane] = row
    merged_geometry = dict(scene.geometry)
    merged_geometry.update(geometry or {})
    return Scene(title, merged, merged_geometry)


def clean(row: str) -> str:
    return "".join(ch for ch in row if ch not in SEPARATORS)


@dataclass
class Preset:
    pid: str
    name: str
    scenes: list
    chain: tuple                                     # bars (or loops, with polymeter) per scene, scenes 0..3
    rate: int = RATE_16
    swing: float = 0.0
    humanize: float = 0.0                            # largest velocity nudge of normal and ghost hits
    kit: dict = field(default_factory=dict)          # lane -> slot 1..4, or PER_STEP
    mixer: dict = field(default_factory=dict)        # lane -> Strip
    master: Master = field(default_factory=Master)
    delay: Delay = field(default_factory=Delay)
    reverb: Reverb = field(default_factory=Reverb)
    drive: Drive = field(default_factory=Drive)
    polymeter: bool = False
    phase_sync: bool = True
    slot_tones: dict | None = None                   # (lane, slot 1..4) -> SlotTone; None: not carried
    core_only: bool = False                          # "Default" and "Empty": no effects, no arranger
    about: str = ""                                  # a line for the overview table; not written to the file

    def star(self, lane: str) -> bool:
        return self.kit.get(lane, 1) == PER_STEP

    def geometry(self, scene: Scene, lane: str) -> tuple:
        return scene.geometry.get(lane, (16, 16)) if self.polymeter else (16, 16)


def _fail(preset: Preset, message: str) -> None:
    raise PresetError(f'preset "{preset.name}": {message}')


def _jitter(preset: Preset, scene_index: int, lane: str, step: int) -> int:
    """A fixed nudge in thousandths, the same on every run and every platform."""
    if preset.humanize <= 0:
        return 0
    key = f"{preset.pid}/{scene_index}/{lane}/{step}".encode("ascii")
    unit = (zlib.crc32(key) % 2001 - 1000) / 1000.0
    return round(unit * preset.humanize * 1000)


def parse_row(preset: Preset, scene_index: int, scene: Scene, lane: str) -> tuple[list, list]:
    """Step values and velocities (in thousandths) of one lane of one scene, `steps` entries long."""
    steps, _ = preset.geometry(scene, lane)
    source = scene.rows.get(lane)
    if source is None:
        return [0] * steps, [1000] * steps
    ramp = source if isinstance(source, Ramp) else None
    row = clean(ramp.row if ramp else source)
    if len(row) != steps:
        _fail(preset, f'scene {scene_index + 1} ("{scene.title}") lane {lane}: row has {len(row)} steps, '
                      f"the lane plays {steps}")
    star = preset.star(lane)
    values, velocities = [], []
    for step, ch in enumerate(row):
        if ch == ".":
            values.append(0)
            velocities.append(1000)
            continue
        if star:
            if ch not in SLOT_HITS:
                _fail(preset, f"scene {scene_index + 1} lane {lane}: '{ch}' is not a slot hit (A-D, 1-4, a-d)")
            value, velocity = SLOT_HITS[ch]
        else:
            if ch not in LEVELS:
                _fail(preset, f"scene {scene_index + 1} lane {lane}: '{ch}' is not X, x, o or '.'")
            value, velocity = 1, LEVELS[ch]
        if ramp:
            position = step / (steps - 1)
            velocity = round(1000 * (ramp.start + (ramp.end - ramp.start) * position))
        elif velocity < 1000:
            velocity += _jitter(preset, scene_index, lane, step)
        values.append(value)
        velocities.append(min(1000, max(50, velocity)))
    return values, velocities


# ---------------------------------------------------------------------------------------------------------
# The preset state object.

def _tidy(value: float) -> float:
    # Literal decimals stay literal; this only removes binary noise of arithmetic.
    return round(float(value), 6)


def _param_values(preset: Preset) -> dict:
    values = {
        "drumrate": preset.rate, "drumswing": preset.swing, "drumarrangeron": True,
        "drummastervol": preset.master.vol, "drummastercomp": preset.master.comp,
        "drummastereqlow": preset.master.eq[0], "drummastereqmid": preset.master.eq[1],
        "drummastereqhigh": preset.master.eq[2],
        "drumdelaymode": preset.delay.mode, "drumdelaytime": preset.delay.time,
        "drumdelayfree": preset.delay.free_ms, "drumdelayfb": preset.delay.feedback,
        "drumdelaytone": preset.delay.tone, "drumdelaylevel": preset.delay.level,
        "drumverbmode": preset.reverb.mode, "drumverbsize": preset.reverb.size,
        "drumverbdecay": preset.reverb.decay, "drumverbpre": preset.reverb.pre_ms,
        "drumverbwidth": preset.reverb.width, "drumverbshimmer": preset.reverb.shimmer,
        "drumverbduck": preset.reverb.duck, "drumverbgate": preset.reverb.gate_ms,
        "drumverblevel": preset.reverb.level,
        "drumsatchar": preset.drive.character, "drumsatcrush": preset.drive.crush,
        "drumsattone": preset.drive.tone, "drumsatmix": preset.drive.mix, "drumsatamt": preset.drive.amount,
        "drummasterdelaysend": preset.master.delay_send, "drummasterverbsend": preset.master.verb_send,
        "drummasterdrive": preset.master.drive, "drummastercompatk": preset.master.attack,
        "drummastercomprel": preset.master.release, "drummastercompratio": preset.master.ratio,
        "drummastercompmix": preset.master.comp_mix,
    }
    for lane_index, lane in enumerate(LANES):
        strip = preset.mixer.get(lane, Strip())
        values.update({
            f"drum{lane}vol": strip.vol, f"drum{lane}pan": strip.pan,
            f"drum{lane}mute": False, f"drum{lane}solo": False,
            f"drum{lane}eqlow": strip.eq[0], f"drum{lane}eqmid": strip.eq[1], f"drum{lane}eqhigh": strip.eq[2],
            f"drum{lane}delaysend": strip.delay, f"drum{lane}verbsend": strip.verb,
            f"drum{lane}drive": strip.drive,
            f"drum{lane}midich": MIDI_CHANNEL, f"drum{lane}midinote": DEFAULT_MIDI_NOTES[lane_index],
        })
    if preset.core_only:
        wanted = set(CORE_GLOBALS) | {f"drum{lane}{suffix}" for lane in LANES for suffix in CORE_LANE_SUFFIXES}
    else:
        wanted = set(values)

    params = {}
    for param in PARAM_DEFS:
        if param.pid not in wanted:
            continue
        value = values[param.pid]
        if param.kind == "bool":
            params[param.pid] = bool(value)
        elif param.kind in ("choice", "int"):
            params[param.pid] = int(value)
        else:
            params[param.pid] = _tidy(value)
    return params


def _row_text(values: list) -> str:
    return ",".join(str(v) for v in values)


def _velocity_text(velocities: list) -> str:
    return ",".join(f"{v // 1000}.{v % 1000:03d}" for v in velocities)


def _padded(values: list, velocities: list) -> tuple[list, list]:
    # Rows are stored at least 16 steps wide; a lane of fewer steps leaves the rest off.
    width = max(16, len(values))
    return values + [0] * (width - len(values)), velocities + [1000] * (width - len(velocities))


def build_state(preset: Preset) -> dict:
    """The preset's entry of the factory file: id, name, description, then its state object."""
    patterns, velocities = [], []
    for index, scene in enumerate(preset.scenes):
        scene_values, scene_velocities = [], []
        for lane in LANES:
            values, vels = _padded(*parse_row(preset, index, scene, lane))
            scene_values.append(_row_text(values))
            scene_velocities.append(_velocity_text(vels))
        patterns.append(scene_values)
        velocities.append(scene_velocities)

    entry = {"id": preset.pid, "name": preset.name, "description": "", "version": 1,
             "params": _param_values(preset), "patterns": patterns}
    if not preset.core_only:
        entry["velocities"] = velocities
    entry["sampleIndices"] = [0 if preset.star(lane) else preset.kit.get(lane, 1) - 1 for lane in LANES]
    entry["starModes"] = [preset.star(lane) for lane in LANES]
    if preset.polymeter:
        geometry = [[preset.geometry(preset.scenes[s], lane) if s < len(preset.scenes) else (16, 16)
                     for lane in LANES] for s in range(NUM_SCENES)]
        entry["laneStepsPerScene"] = [[steps for steps, _ in scene] for scene in geometry]
        entry["laneLengthsPerScene"] = [[length for _, length in scene] for scene in geometry]
    entry["chain"] = [{"scene": scene, "bars": bars} for scene, bars in enumerate(preset.chain)]
    entry["polymeterOn"] = preset.polymeter
    if preset.polymeter:
        entry["polyPhaseSync"] = preset.phase_sync
    if preset.slot_tones is not None:
        entry["sampleSettings"] = [[preset.slot_tones.get((lane, slot), SlotTone()).text()
                                    for slot in range(1, 5)] for lane in LANES]
    return entry


# ---------------------------------------------------------------------------------------------------------
# Checks of the source, before anything is written.

def _on_grid(value: float, low: float, step: float) -> bool:
    units = (value - low) / step
    return abs(units - round(units)) < 1e-6


def check_preset(preset: Preset) -> None:
    """Raises PresetError when the preset breaks a range, a grid or a shape rule."""
    if len(preset.pid) != 8 or any(ch not in "0123456789abcdef" for ch in preset.pid):
        _fail(preset, f"id {preset.pid!r} is not 8 lower-case hex digits")
    expected_scenes = 1 if preset.core_only else 4
    if len(preset.scenes) != expected_scenes:
        _fail(preset, f"has {len(preset.scenes)} scenes, wants {expected_scenes}")
    if len(preset.chain) != expected_scenes or any(not 1 <= bars <= 8 for bars in preset.chain):
        _fail(preset, f"chain {preset.chain} must hold {expected_scenes} entries of 1 to 8 bars")

    for lane, slot in preset.kit.items():
        if lane not in LANES or not (slot == PER_STEP or slot in (1, 2, 3, 4)):
            _fail(preset, f"kit entry {lane}={slot!r} is not a lane with slot 1-4 or per-step")
    for lane in list(preset.mixer) + [lane for scene in preset.scenes for lane in scene.rows]:
        if lane not in LANES:
            _fail(preset, f"unknown lane {lane!r}")

    for index, scene in enumerate(preset.scenes):
        if scene.geometry and not preset.polymeter:
            _fail(preset, f"scene {index + 1} sets lane geometry but the preset has no polymeter")
        for lane in LANES:
            steps, length = preset.geometry(scene, lane)
            if not 3 <= length <= 16 or not 2 <= steps <= min(2 * length, MAX_STEPS):
                _fail(preset, f"scene {index + 1} lane {lane}: {steps} steps over {length} is out of range")
            if steps > 16 and steps not in (20, 24, 32):
                _fail(preset, f"scene {index + 1} lane {lane}: rows wider than 16 are 20, 24 or 32 steps")
            parse_row(preset, index, scene, lane)
        if not preset.core_only and not any(scene.rows.values()):
            _fail(preset, f"scene {index + 1} is silent")

    params = _param_values(preset)
    for pid, value in params.items():
        param = PARAM_BY_ID[pid]
        if param.kind == "bool":
            continue
        if not param.low <= value <= param.high or not _on_grid(value, param.low, param.step):
            _fail(preset, f"{pid} = {value} is outside {param.low}..{param.high} or off its {param.step} grid")

    if preset.slot_tones is not None:
        for (lane, slot), tone in preset.slot_tones.items():
            if lane not in LANES or slot not in (1, 2, 3, 4):
                _fail(preset, f"sample settings for {lane} slot {slot} name no slot")
            for name, (low, high) in SLOT_TONE_RANGES.items():
                if not low <= getattr(tone, name) <= high:
                    _fail(preset, f"{lane} slot {slot} {name} {getattr(tone, name)} is outside {low}..{high}")
