"""Sampled-break and bass-music styles: Hip Hop, Lo-fi, Trap, Breakbeat, Drum & Bass, Breakcore.

Rows read "1e&a 2e&a 3e&a 4e&a" at 1/16; legend in preset_model. Beats are loops with a change every few
bars; drum & bass and trap run long sections into a drop; breakcore cuts everything short.
"""

from preset_model import (
    DELAY_NORMAL, DELAY_PINGPONG, DELAY_TAPE, FUZZ, GATED, HALL, PER_STEP, PLATE, ROOM, SOFT, T16, T16D, T8,
    T8D, T8T, Delay, Drive, Master, Preset, Ramp, Reverb, Scene, Strip, vary,
)

BACKBEAT = ".... X... .... X..."


def hip_hop_1() -> Preset:
    # Three bars of the loop and a switch-up bar, twice: the second time with the clap layer and open hat.
    main = Scene("Boom bap", {
        "kick": "X... ...x ..X. ....",
        "snare": BACKBEAT,
        "chat": "x.o. x.ox x.o. x.o.",
    })
    switch_up = vary(main, "Switch-up",
                     kick="X.X. ...x ..X. ...x",
                     snare=".... X... .... X.oX",
                     cymbal="x... .... .... ....",
                     perc="..x. .... ..x. ....")
    hook = vary(main, "Hook",
                kick="X... ...x ..X. ..x.",
                snare=".... X... .... X..o",
                clap=".... x... .... x...",
                chat="x.o. x.ox x.o. x...",
                ohat=".... .... .... ..x.")
    stop = vary(main, "Stop",
                kick="X... ...x .... ....",
                snare=".... X... ..o. X.xX",
                chat="x.o. x.ox .... ....",
                perc=".... .... x.x. x...")
    return Preset(
        "c8935403", "Hip Hop 1", [main, switch_up, hook, stop], (3, 1, 3, 1),
        swing=0.36, humanize=0.06,
        kit={"kick": 2, "snare": 3, "clap": 1, "chat": 2, "ohat": 2, "tom": 1, "perc": 1, "cymbal": 1},
        mixer={
            "kick": Strip(0.82, 0.0, (2.5, -2.0, 0.5), drive=0.12),
            "snare": Strip(0.74, 0.04, (0.0, 1.5, 1.0), verb=0.15, drive=0.1),
            "clap": Strip(0.56, -0.12, (-2.0, 0.0, 1.0), verb=0.2),
            "chat": Strip(0.62, 0.28, (-6.0, 0.0, 0.0)),
            "ohat": Strip(0.56, 0.28, (-6.0, 0.0, -1.5), verb=0.05),
            "tom": Strip(0.74, -0.3),
            "perc": Strip(0.58, -0.4, (-3.0, 2.0, 0.0), delay=0.3),
            "cymbal": Strip(0.5, 0.2, (-5.0, 0.0, -2.0), verb=0.15),
        },
        master=Master(0.63, 0.4, (1.5, 0.0, -0.5), attack=15.0, release=120.0, comp_mix=0.75, drive=0.08),
        delay=Delay(DELAY_NORMAL, T8, feedback=0.25, tone=0.4, level=0.7),
        reverb=Reverb(ROOM, 0.35, 0.3, pre_ms=5.0, level=0.8),
        drive=Drive(SOFT, crush=0.1, tone=0.7, mix=0.6),
        about="swung boom bap with dusty drive: three-bar loop and a switch-up bar, hook with clap layer and "
              "open hat, stop bar",
    )


def hip_hop_2() -> Preset:
    main = Scene("Bounce", {
        "kick": "X... ..X. ..X. ....",
        "clap": BACKBEAT,
        "chat": "x.x. x.x. x.x. x.xx",
        "perc": ".... .... ...x ....",
    })
    variation = vary(main, "Variation",
                     kick="X... ..X. .X.. ..x.",
                     snare=BACKBEAT,
                     chat="x.x. x.x. x.x. x...",
                     ohat=".... .... .... ..x.")
    stop = vary(main, "Stop", chat=None,
                kick="X... .... .... ....",
                clap=".... X... .... ....",
                snare=".... .... .... .oxX",
                perc=".... .... x.x. xxx.")
    double_time = vary(main, "Double-time hats",
                       clap=".... X... .... X.x.",
                       chat="xoxo xoxo xoxo xoXo")
    return Preset(
        "e926f751", "Hip Hop 2", [main, variation, stop, double_time], (4, 4, 1, 3),
        swing=0.25, humanize=0.04,
        kit={"kick": 1, "snare": 2, "clap": 2, "chat": 1, "ohat": 3, "tom": 1, "perc": 1, "cymbal": 1},
        mixer={
            "kick": Strip(0.78, 0.0, (3.0, -1.5, 0.0), drive=0.12),
            "snare": Strip(0.6, 0.06, (0.0, 1.0, 1.0), verb=0.15),
            "clap": Strip(0.72, -0.06, (-2.0, 0.5, 1.5), verb=0.2),
            "chat": Strip(0.58, 0.3, (-6.0, 0.0, 1.0)),
            "ohat": Strip(0.56, 0.3, (-6.0, 0.0, 0.0)),
            "perc": Strip(0.58, -0.4, (-3.0, 1.0, 1.0), delay=0.35),
        },
        master=Master(0.55, 0.4, (2.0, -0.5, 0.5), attack=12.0, release=100.0, comp_mix=0.8),
        delay=Delay(DELAY_NORMAL, T8, feedback=0.3, tone=0.45, level=0.75),
        reverb=Reverb(ROOM, 0.3, 0.3, pre_ms=5.0, level=0.8),
        about="808 bounce with clap backbeat; variation with snare layer; stop-time bar; three bars of "
              "double-time hats",
    )


def lo_fi() -> Preset:
    main = Scene("Lazy", {
        "kick": "X... ..x. ..x. ....",
        "snare": ".... x..o .... x...",
        "chat": "x.o. x.o. x.o. x.o.",
    })
    variation = vary(main, "Variation",
                     kick="X... ..x. .x.. ..x.",
                     chat="x.ox x.o. x.ox x...",
                     ohat=".... .... .... ..o.")
    half = vary(main, "Half-time",
                kick="X... .... .... ....",
                snare=".... .... x... ....")
    outro = vary(main, "Tape outro", chat=None,
                 kick="X... .... ..x. ....",
                 snare=".... x... .... ....",
                 tom=".... .... .... .o.o",
                 cymbal="o... .... .... ....")
    return Preset(
        "5cf02b88", "Lo-fi", [main, variation, half, outro], (6, 2, 4, 2),
        swing=0.45, humanize=0.08,
        kit={"kick": 4, "snare": 1, "clap": 4, "chat": 2, "ohat": 2, "tom": 3, "perc": 1, "cymbal": 2},
        mixer={
            "kick": Strip(0.8, 0.0, (2.5, -1.0, -2.0)),
            "snare": Strip(0.68, 0.08, (-1.0, 1.0, -1.0), delay=0.12, verb=0.2, drive=0.15),
            "chat": Strip(0.58, 0.25, (-6.0, 0.0, -2.0)),
            "ohat": Strip(0.52, 0.25, (-6.0, 0.0, -2.0)),
            "tom": Strip(0.74, -0.3, (0.0, 0.0, -2.0), verb=0.2),
            "cymbal": Strip(0.5, -0.2, (-4.0, 0.0, -3.0), verb=0.25),
        },
        master=Master(0.71, 0.35, (1.5, 0.0, -4.0), attack=20.0, release=160.0, comp_mix=0.7, drive=0.2),
        delay=Delay(DELAY_TAPE, T8, feedback=0.35, tone=0.3, level=0.7),
        reverb=Reverb(ROOM, 0.35, 0.4, pre_ms=10.0, level=0.8),
        drive=Drive(SOFT, crush=0.3, tone=0.4, mix=0.6),
        about="lazy, heavily swung beat through crushed, darkened drive; six-bar loop, two-bar variation, "
              "four bars half-time, tape outro",
    )


def trap() -> Preset:
    # The hats run at 32nd notes (32 steps over the bar) and as 16th triplets (24 steps) for the rolls.
    main = Scene("Half-time", {
        "kick": "X... ...x ..X. ....",
        "clap": ".... .... X... ....",
        "snare": ".... .... X... ....",
        "chat": "X...x...X...x...X...x...X.x.xxxx",
        "perc": ".... .... .... .x..",
    }, {"chat": (32, 16)})
    triplets = vary(main, "Triplet rolls", geometry={"chat": (24, 16)},
                    kick="X... ..x. ..X. .x..",
                    chat="X.x.x.X.x.x.xxxxxxX.x.x.",
                    perc="..x. .... .... x...")
    breakdown = vary(main, "808 drop", kick=None, perc=None, geometry={"chat": (16, 16)},
                     chat="x... x... x... x...",
                     ohat="..x. .... ..x. ....")
    roll_up = vary(main, "Roll up", geometry={"snare": (32, 16)},
                   kick="X... .... X... ....",
                   snare=Ramp("x...x...x.x.x.x.xxxxxxxxxxxxxxxx", 0.3, 1.0))
    return Preset(
        "7e41d9a3", "Trap", [main, triplets, breakdown, roll_up], (8, 8, 2, 1),
        polymeter=True, phase_sync=True,
        kit={"kick": 1, "snare": 2, "clap": 2, "chat": 1, "ohat": 1, "tom": 1, "perc": 1, "cymbal": 1},
        mixer={
            "kick": Strip(0.8, 0.0, (3.0, -1.0, 0.0), drive=0.1),
            "snare": Strip(0.6, 0.05, (-1.0, 0.5, 1.5), verb=0.15),
            "clap": Strip(0.72, -0.05, (-2.0, 0.0, 2.0), verb=0.2),
            "chat": Strip(0.56, 0.3, (-6.0, 0.0, 2.0)),
            "ohat": Strip(0.56, -0.3, (-6.0, 0.0, 1.0), verb=0.1),
            "perc": Strip(0.58, -0.4, (-3.0, 1.0, 1.0), delay=0.35, verb=0.15),
        },
        master=Master(0.56, 0.45, (2.0, -1.0, 1.0), attack=10.0, release=90.0, comp_mix=0.8),
        delay=Delay(DELAY_PINGPONG, T8T, feedback=0.4, tone=0.5, level=0.7),
        reverb=Reverb(HALL, 0.6, 0.5, pre_ms=20.0, level=0.8),
        about="half-time 808 with 32nd hat rolls; 16th-triplet rolls (24 steps); two-bar 808 drop; 32nd "
              "snare roll-up",
    )


def breakbeat() -> Preset:
    main = Scene("Break", {
        "kick": "X... ..X. ..X. ....",
        "snare": ".... X..o .o.. X...",
        "chat": "x.xo x.x. x.xo x...",
        "ohat": ".... .... .... ..x.",
    })
    ride = vary(main, "Ride break", chat=None,
                kick="X.X. ..x. ..X. .x..",
                snare=".o.. X..o .o.x X.o.",
                cymbal="x.x. x.x. x.x. x.x.")
    fill = vary(main, "Fill", ohat=None,
                snare=".... X... .X.X X.XX",
                tom=".... .... x... .x..")
    chopped = vary(main, "Chopped", ohat=None,
                   kick="X... ..X. X... ..X.",
                   snare=".... Xo.. ..Xo X.o.",
                   chat="x.x. x.x. ..x. x.x.")
    return Preset(
        "a42378c2", "Breakbeat", [main, ride, fill, chopped], (4, 2, 1, 2),
        swing=0.08, humanize=0.04,
        kit={"kick": 2, "snare": 1, "clap": 2, "chat": 3, "ohat": 1, "tom": 2, "perc": 1, "cymbal": 2},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -1.5, 0.5)),
            "snare": Strip(0.72, 0.05, (0.0, 1.0, 1.5), verb=0.15, drive=0.15),
            "chat": Strip(0.58, 0.3, (-6.0, 0.0, 1.0)),
            "ohat": Strip(0.56, 0.3, (-6.0, 0.0, 0.0), delay=0.15),
            "tom": Strip(0.78, -0.3, (1.0, 0.0, 0.0), verb=0.12),
            "cymbal": Strip(0.52, -0.3, (-4.0, 0.0, 0.5), delay=0.1),
        },
        master=Master(0.62, 0.45, (1.0, 0.0, 1.0), attack=10.0, release=90.0, comp_mix=0.75, drive=0.06),
        delay=Delay(DELAY_PINGPONG, T16D, feedback=0.3, tone=0.5, level=0.7),
        reverb=Reverb(ROOM, 0.4, 0.35, pre_ms=5.0, level=0.8),
        drive=Drive(SOFT, tone=0.8),
        about="broken kick with snare ghosts; ride section; snare fill; two bars of the break chopped",
    )


def drum_and_bass() -> Preset:
    main = Scene("Two-step", {
        "kick": "X... .... ..X. ....",
        "snare": BACKBEAT,
        "chat": "x.xo x.x. x.xo x.x.",
        "cymbal": "..x. ..x. ..x. ..x.",
    })
    rollers = vary(main, "Rollers",
                   kick="X... .... ..x. .x..",
                   snare=".... X..o .o.. X..o",
                   chat="xoxo xoxo xoxo xoxo")
    breakdown = vary(main, "Breakdown", kick=None,
                     ohat="..x. .... ..x. ....")
    drop = vary(main, "Drop", cymbal=None, chat=None,
                kick="X... .... X.X. ....",
                snare=".... X..x .... X.xx",
                ohat="..x. ..x. ..x. ..x.")
    return Preset(
        "ca30e3ca", "Drum & Bass", [main, rollers, breakdown, drop], (8, 8, 4, 2),
        humanize=0.03,
        kit={"kick": 2, "snare": 4, "clap": 2, "chat": 4, "ohat": 3, "tom": 2, "perc": 1, "cymbal": 2},
        mixer={
            "kick": Strip(0.82, 0.0, (2.5, -1.5, 0.5), drive=0.1),
            "snare": Strip(0.74, 0.0, (0.0, 1.5, 2.0), verb=0.18),
            "chat": Strip(0.56, 0.3, (-6.0, 0.0, 2.0)),
            "ohat": Strip(0.56, -0.3, (-6.0, 0.0, 1.0), delay=0.2),
            "cymbal": Strip(0.52, -0.3, (-5.0, 0.0, 1.0), delay=0.12),
        },
        master=Master(0.61, 0.5, (1.5, -1.0, 1.0), attack=5.0, release=60.0, comp_mix=0.8),
        delay=Delay(DELAY_PINGPONG, T8D, feedback=0.35, tone=0.55, level=0.7),
        reverb=Reverb(PLATE, 0.45, 0.4, pre_ms=10.0, level=0.8),
        about="two-step with offbeat ride in eight-bar sections; rolling ghost-note variation; four-bar "
              "breakdown; two-bar drop on open hats",
    )


def breakcore() -> Preset:
    main = Scene("Chopped break", {
        "kick": "X.x. ..X. .x.. X.x.",
        "snare": ".... A.c1 .4.b A.2.",
        "chat": "xoxo xoxo xoxo xoxo",
        "cymbal": "X... .... .... ....",
    })
    stutter = vary(main, "Stutter", cymbal=None,
                   kick="X... X.x. ..X. x.x.",
                   snare="..D. A.44 .3.A ..12",
                   perc="x..x ..x. x..x ..x.")
    rush = vary(main, "Snare rush", chat=None, cymbal=None,
                kick="X... .... X... ....",
                snare=Ramp("1111 1111 2222 3344", 0.35, 1.0))
    blast = vary(main, "Blast",
                 kick="XxXx XxXx XxXx XxXx",
                 snare="A.D. A.D. A.D. C.B.")
    return Preset(
        "9c15e7b4", "Breakcore", [main, stutter, rush, blast], (2, 2, 1, 1),
        kit={"kick": 3, "snare": PER_STEP, "clap": 3, "chat": 3, "ohat": 3, "tom": 3, "perc": 1, "cymbal": 3},
        mixer={
            "kick": Strip(0.78, 0.0, (2.0, -1.0, 0.0), drive=0.3),
            "snare": Strip(0.72, 0.05, (0.0, 1.0, 1.5), verb=0.25, drive=0.35),
            "chat": Strip(0.55, 0.35, (-6.0, 0.0, 1.0), drive=0.2),
            "perc": Strip(0.58, -0.4, (-3.0, 1.0, 0.0), delay=0.3, drive=0.2),
            "cymbal": Strip(0.5, -0.3, (-4.0, 0.0, 0.0), verb=0.2),
        },
        master=Master(0.55, 0.55, (1.0, 0.5, 0.5), attack=3.0, release=60.0, ratio=6.0, comp_mix=0.8, drive=0.15),
        delay=Delay(DELAY_PINGPONG, T16, feedback=0.35, tone=0.6, level=0.7),
        reverb=Reverb(GATED, 0.7, 0.4, gate_ms=120.0, level=0.85),
        drive=Drive(FUZZ, crush=0.2, tone=0.65, mix=0.6),
        about="fuzzed chopped break with per-step snare variants, cut into two-bar and one-bar pieces; "
              "stutter; snare rush; blast",
    )
