"""The three polyrhythm presets: lanes of different step counts and loop lengths that cross the 4/4 bar.

A lane given as (steps, length) plays `steps` evenly spaced steps over a loop of `length` sixteenths, so
its row is `steps` characters long. Phase sync stays off: every lane follows the song position, and the
cycles keep turning across scene changes until they all meet again, after the least common multiple of
the loop lengths.
"""

from preset_model import (
    BRIGHT, DELAY_PINGPONG, HALL, PER_STEP, T16D, T8D, T8T, Delay, Master, Preset, Ramp, Reverb,
    Scene, SlotTone, Strip, vary,
)

FOUR = "X... X... X... X..."
BACKBEAT = ".... X... .... X..."


def polyrhythm_1() -> Preset:
    # Triplets and quintuplets inside the bar, a bell on a 3-beat loop, toms in 5/8 and a splash every 7
    # sixteenths: 16, 12, 10 and 7 meet again after 1680 sixteenths, 105 bars.
    cycles = {"chat": (12, 16), "perc": (12, 12), "tom": (10, 10), "cymbal": (7, 7)}
    main = Scene("Three over four", {
        "kick": "X... .... X... ....",
        "snare": BACKBEAT,
        "chat": "XoxXoxXoxXox",
        "perc": "X.x.xx.x.x.x",
        "tom": "A..1..B.2.",
        "cymbal": "x......",
    }, cycles)
    fives = vary(main, "Five over four", geometry={"chat": (20, 16), "ohat": (5, 5)},
                 chat="Xoxox Xoxox Xoxox Xoxox",
                 ohat="..x..",
                 cymbal="x..o...")
    cross_break = vary(main, "Cross break", kick=None, geometry={"perc": (9, 12)},
                       snare=".... .... X... ....",
                       perc="X.xX.xX.x")
    triplet_fill = vary(main, "Triplet fill", tom=None, geometry={"snare": (24, 16)},
                        kick=FOUR,
                        snare="o.xo.xo.xo.xX.xX.xXxXxXx")
    return Preset(
        "6b8d3e91", "Polyrhythm 1", [main, fives, cross_break, triplet_fill], (8, 4, 2, 1),
        humanize=0.02, polymeter=True, phase_sync=False,
        kit={"kick": 2, "snare": 2, "clap": 2, "chat": 2, "ohat": 3, "tom": PER_STEP, "perc": 2, "cymbal": 4},
        mixer={
            "kick": Strip(0.76, 0.0, (2.0, -1.0, 0.0)),
            "snare": Strip(0.66, 0.0, (0.0, 1.0, 1.0), verb=0.2),
            "chat": Strip(0.56, 0.35, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.54, -0.35, (-6.0, 0.0, 0.5), delay=0.15),
            "tom": Strip(0.78, -0.4, (0.0, 1.0, 0.0), verb=0.18),
            "perc": Strip(0.62, 0.45, (-3.0, 1.5, 0.5), delay=0.25, verb=0.1),
            "cymbal": Strip(0.5, -0.15, (-5.0, 0.0, 0.0), verb=0.2),
        },
        master=Master(0.57, 0.3, (1.0, 0.0, 1.0), release=100.0, comp_mix=0.75),
        delay=Delay(DELAY_PINGPONG, T8D, feedback=0.35, tone=0.5, level=0.7),
        reverb=Reverb(BRIGHT, 0.5, 0.45, pre_ms=10.0, level=0.8),
        about="triplet hats (12 over 16), 12-step bell on a 3-beat loop, 5/8 toms, 7-step splash: 105-bar phrase; "
              "triplet snare fill",
    )


def polyrhythm_2() -> Preset:
    # The four toms stand a fourth apart (high G, mid D, low A, floor E), all in E minor pentatonic, and play
    # a 10-step melody; a per-step perc line (rim, cowbell, shaker, block) runs at 32nds over 7 sixteenths.
    # With the 16-step kit and the 11-step ride the whole texture repeats only after 385 bars.
    cycles = {"clap": (5, 10), "chat": (20, 16), "ohat": (12, 16), "tom": (10, 10), "perc": (14, 7),
              "cymbal": (11, 11)}
    main = Scene("Cycles", {
        "kick": "X... .... X... ..x.",
        "snare": BACKBEAT,
        "clap": "..x.x",
        "chat": "X.o.x X.o.x X.o.x X.o.x",
        "ohat": "..x..o..x..o",
        "tom": "A.2..3.1.4",
        "perc": "A.2.3.1.B..4.3",
        "cymbal": "X..o..o..o.",
    }, cycles)
    shift = vary(main, "Shift", geometry={"clap": (7, 7)},
                 kick="X... ..x. X... ....",
                 clap="...x..x",
                 tom="1..A.3..2.",
                 perc="1.3.A.2..4.3.B")
    melody = vary(main, "Melody break", kick=None, snare=None, chat=None)
    build = vary(main, "Build", geometry={"snare": (24, 16)},
                 kick=FOUR,
                 snare=Ramp("x..x..x..x..x.xx.xx.xxxx", 0.25, 1.0),
                 chat=Ramp("xxxxx xxxxx xxxxx xxxxx", 0.3, 0.9))
    return Preset(
        "5e8a72d4", "Polyrhythm 2", [main, shift, melody, build], (4, 4, 4, 2),
        humanize=0.03, polymeter=True, phase_sync=False,
        kit={"kick": 2, "snare": 2, "clap": 2, "chat": 2, "ohat": 3, "tom": PER_STEP, "perc": PER_STEP,
             "cymbal": 2},
        mixer={
            "kick": Strip(0.76, 0.0, (2.0, -1.0, 0.0)),
            "snare": Strip(0.64, 0.05, (0.0, 1.0, 1.0), verb=0.2),
            "clap": Strip(0.58, -0.2, (-2.0, 0.0, 1.0), delay=0.15, verb=0.25),
            "chat": Strip(0.54, 0.4, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.52, -0.4, (-6.0, 0.0, 0.5), delay=0.1),
            "tom": Strip(0.81, -0.3, (0.0, 1.0, 0.0), delay=0.1, verb=0.2),
            "perc": Strip(0.64, 0.3, (-3.0, 1.5, 1.0), delay=0.3, verb=0.15),
            "cymbal": Strip(0.5, 0.15, (-5.0, 0.0, 0.0), verb=0.25),
        },
        master=Master(0.54, 0.3, (1.0, 0.0, 1.0), release=100.0, comp_mix=0.75),
        delay=Delay(DELAY_PINGPONG, T16D, feedback=0.35, tone=0.55, level=0.7),
        reverb=Reverb(BRIGHT, 0.55, 0.5, pre_ms=12.0, level=0.8),
        slot_tones={
            ("kick", 2): SlotTone(pitch=-1.0, length=70.0, decay=40.0),
            ("tom", 1): SlotTone(length=60.0, decay=50.0),
            ("tom", 2): SlotTone(length=60.0, decay=50.0),
            ("tom", 3): SlotTone(length=60.0, decay=50.0),
            ("tom", 4): SlotTone(length=60.0, decay=50.0),
            ("perc", 2): SlotTone(pitch=-2.0, length=50.0, decay=60.0),
            ("perc", 3): SlotTone(length=60.0, decay=50.0),
            ("perc", 4): SlotTone(pitch=5.0),
            ("cymbal", 2): SlotTone(length=30.0, decay=60.0),
        },
        about="pentatonic toms (10), per-step perc at 32nds (14 over 7), 20-step hats, 12-step open hats, "
              "5-over-10 clap, 11-step ride: 385-bar phrase",
    )


def polyrhythm_3() -> Preset:
    # Loops of 16, 12, 7, 5, 3 and 13 sixteenths: together again only after 21840 sixteenths, 1365 bars.
    cycles = {"snare": (12, 12), "perc": (7, 7), "tom": (5, 5), "ohat": (3, 3), "cymbal": (13, 13)}
    main = Scene("Odd cycles", {
        "kick": "X... ..x. .x.. ....",
        "chat": "xoxo xoxo xoxo xoxo",
        "snare": "....X.....o.",
        "perc": "X.x.x..",
        "tom": "x..x.",
        "ohat": "..x",
        "cymbal": "X............",
    }, cycles)
    doubled = vary(main, "Doubled", geometry={"perc": (14, 7), "tom": (10, 5), "clap": (3, 9)},
                   kick="X... ..x. .x.. ..x.",
                   perc="X.xx.x.X.xx.x.",
                   tom="x..x.x..x.",
                   clap="..x")
    alone = vary(main, "Cycles alone", kick=None, chat=None, snare=None)
    fives = vary(main, "Fives", geometry={"snare": (20, 16)},
                 kick=FOUR,
                 snare="X.o.o X.o.o X.o.x X.xXx")
    return Preset(
        "21c96b3a", "Polyrhythm 3", [main, doubled, alone, fives], (6, 4, 4, 2),
        humanize=0.03, polymeter=True, phase_sync=False,
        kit={"kick": 2, "snare": 3, "clap": 1, "chat": 1, "ohat": 3, "tom": 2, "perc": 4, "cymbal": 4},
        mixer={
            "kick": Strip(0.76, 0.0, (2.0, -1.0, 0.0)),
            "snare": Strip(0.66, 0.1, (0.0, 1.0, 1.0), verb=0.2),
            "clap": Strip(0.58, -0.25, (-2.0, 0.0, 1.0), verb=0.2),
            "chat": Strip(0.54, 0.3, (-6.0, 0.0, 1.0)),
            "ohat": Strip(0.54, -0.35, (-6.0, 0.0, 0.5), delay=0.12),
            "tom": Strip(0.78, -0.2, (1.0, 0.0, 0.0), verb=0.15),
            "perc": Strip(0.62, 0.45, (-3.0, 1.5, 0.5), delay=0.3, verb=0.12),
            "cymbal": Strip(0.5, 0.2, (-5.0, 0.0, 0.0), verb=0.25),
        },
        master=Master(0.55, 0.35, (1.0, 0.0, 0.5), release=100.0, comp_mix=0.75),
        delay=Delay(DELAY_PINGPONG, T8T, feedback=0.4, tone=0.5, level=0.7),
        reverb=Reverb(HALL, 0.6, 0.5, pre_ms=15.0, level=0.8),
        about="16-step kit against snare 12, perc 7, tom 5, open hat 3 and splash 13: 1365-bar phrase; "
              "quintuplet snare",
    )
