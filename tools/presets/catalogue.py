"""The factory presets in library order, with the two plain starting points the plug-in relies on."""

from grooves_band import afrobeat, disco, eighties, funk, jazz, latin_1, latin_2, pop, reggae, rock_1, rock_2, rock_3
from grooves_beats import breakbeat, breakcore, drum_and_bass, hip_hop_1, hip_hop_2, lo_fi, trap
from grooves_club import ebm, electro, glitch, house_1, house_2, industrial, synth_wave, techno_1, techno_2
from grooves_poly import polyrhythm_1, polyrhythm_2, polyrhythm_3
from preset_model import Preset, Scene


def default() -> Preset:
    """What the plug-in plays when it starts: a kick on every beat, every lane at its defaults."""
    return Preset("a1b2c3d4", "Default", [Scene("Kick", {"kick": "X... X... X... X..."})], (1,),
                  core_only=True, about="kick on every beat; no effects, arranger off")


def empty() -> Preset:
    return Preset("e5f6a7b8", "Empty", [Scene("Empty", {})], (1,),
                  core_only=True, about="every step off; no effects, arranger off")


# (id, name, composer) in the order of the preset list; the id and name given here must match the preset.
CATALOGUE = (
    ("a1b2c3d4", "Default", default),
    ("e5f6a7b8", "Empty", empty),
    ("8875a11f", "Techno 1", techno_1),
    ("57999842", "Techno 2", techno_2),
    ("db50a860", "Rock 1", rock_1),
    ("6bd71747", "Rock 2", rock_2),
    ("01b5fc95", "Rock 3", rock_3),
    ("c8935403", "Hip Hop 1", hip_hop_1),
    ("e926f751", "Hip Hop 2", hip_hop_2),
    ("2c82b9d7", "House 1", house_1),
    ("12c0298b", "House 2", house_2),
    ("289fe657", "Latin 1", latin_1),
    ("b221265e", "Latin 2", latin_2),
    ("995f1d09", "Funk", funk),
    ("466bcc93", "Reggae", reggae),
    ("b9d24eb6", "Jazz", jazz),
    ("ca30e3ca", "Drum & Bass", drum_and_bass),
    ("116f2ebd", "Afrobeat", afrobeat),
    ("a42378c2", "Breakbeat", breakbeat),
    ("bc2c8341", "Disco", disco),
    ("7e41d9a3", "Trap", trap),
    ("5cf02b88", "Lo-fi", lo_fi),
    ("d81a4f27", "80s", eighties),
    ("3fa9c1b5", "Synth Wave", synth_wave),
    ("9e57d20c", "Pop", pop),
    ("8c3f5a72", "Glitch", glitch),
    ("4d9b7e16", "Electro", electro),
    ("9c15e7b4", "Breakcore", breakcore),
    ("b7e41c09", "Industrial", industrial),
    ("2fa60d83", "EBM", ebm),
    ("6b8d3e91", "Polyrhythm 1", polyrhythm_1),
    ("5e8a72d4", "Polyrhythm 2", polyrhythm_2),
    ("21c96b3a", "Polyrhythm 3", polyrhythm_3),
)

# Which presets carry the optional keys; the library's browser and tools rely on these groups.
POLYMETER_PRESETS = frozenset({"Afrobeat", "Trap", "Industrial", "Polyrhythm 1", "Polyrhythm 2", "Polyrhythm 3"})
SAMPLE_SETTINGS_PRESETS = frozenset({"Rock 2", "Glitch", "Industrial", "EBM", "Polyrhythm 2"})
# Names the demo and screenshot runs load.
SHOWCASE_PRESETS = ("Default", "Hip Hop 1", "Rock 2", "Polyrhythm 2", "EBM")
