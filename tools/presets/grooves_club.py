"""Four-on-the-floor and machine styles: Techno, House, Electro, Synth Wave, EBM, Industrial, Glitch.

Rows read "1e&a 2e&a 3e&a 4e&a" at 1/16; the legend is in preset_model. Club tracks are built in phrases of
eight bars, so these chains run long sections with short breaks and pickups between them.
"""

from preset_model import (
    DELAY_NORMAL, DELAY_PINGPONG, DELAY_TAPE, DISTORTION, FOLD, HALL, HARD, PER_STEP, PLATE, ROOM,
    SHIMMER, SOFT, T16D, T16T, T8D, T8T, Delay, Drive, Master, Preset, Ramp, Reverb, Scene, SlotTone,
    Strip, vary,
)

FOUR = "X... X... X... X..."
BACKBEAT = ".... X... .... X..."
OFFBEATS = "..X. ..X. ..X. ..X."


def techno_1() -> Preset:
    # Driven kick, dry clap, the noise open hat and a ride that plays per step with the crash for the drop.
    intro = Scene("Intro", {
        "kick": FOUR,
        "chat": "o.x. o.x. o.x. o.xo",
        "perc": "..o. .o.. ...o .o..",
        "tom": ".... ...o .... ..o.",
    })
    peak = vary(intro, "Peak",
                chat="xoxo xoxo xoxo xoxx",
                ohat=OFFBEATS,
                clap=".... x... .... x...",
                cymbal="2.2. 2.2. 2.2. 2.2.")
    breakdown = vary(intro, "Breakdown", kick=None, tom=None,
                     chat="o.o. o.o. o.o. o.o.",
                     clap=".... x... .... x..o",
                     perc="..o. .o.. ..o. .o.o",
                     cymbal="A... .... .... ....")
    riser = vary(intro, "Riser", tom=None, perc=None,
                 chat="xoxo xoxo xoxo xoxo",
                 clap="X... X... X... X...",
                 snare="o.o. o.o. x.x. X.X.")
    return Preset(
        "8875a11f", "Techno 1", [intro, peak, breakdown, riser], (8, 8, 4, 4),
        kit={"kick": 3, "snare": 2, "clap": 1, "chat": 1, "ohat": 3, "tom": 3, "perc": 1, "cymbal": PER_STEP},
        mixer={
            "kick": Strip(0.8, 0.0, (1.5, -2.0, 0.0), drive=0.15),
            "snare": Strip(0.6, 0.05, (0.0, 0.0, 1.5), verb=0.2),
            "clap": Strip(0.7, -0.06, (-2.0, 0.0, 1.0), delay=0.08, verb=0.25),
            "chat": Strip(0.58, 0.22, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.62, -0.2, (-6.0, -1.0, 1.0)),
            "tom": Strip(0.81, -0.35, (2.0, 0.0, -3.0), delay=0.2, verb=0.2),
            "perc": Strip(0.6, 0.4, (-3.0, 1.0, 0.0), delay=0.35, verb=0.15),
            "cymbal": Strip(0.52, 0.3, (-6.0, 0.0, 0.0), verb=0.1),
        },
        master=Master(0.59, 0.35, (1.0, -0.5, 0.5), release=80.0, comp_mix=0.8, drive=0.08),
        delay=Delay(DELAY_PINGPONG, T8D, feedback=0.35, tone=0.45, level=0.8),
        reverb=Reverb(PLATE, 0.45, 0.4, pre_ms=10.0, level=0.8),
        drive=Drive(SOFT, tone=0.85),
        about="peak-time techno in eight-bar phrases: rumbling intro, peak with noise hat and ride, "
              "crash into a kickless breakdown, clap-and-snare riser",
    )


def techno_2() -> Preset:
    main = Scene("Hypnotic", {
        "kick": FOUR,
        "chat": "o.xo o.xo o.xo o.xo",
        "ohat": "..x. ..x. ..x. ..x.",
        "perc": "X..x ..x. .x.. x...",
        "tom": ".... ..o. .... .o..",
    })
    clap_ride = vary(main, "Clap and ride",
                     clap=BACKBEAT,
                     cymbal="X.o. x.o. X.o. x.o.",
                     perc="..X. .x.. x..x ..x.")
    dub = vary(main, "Dub break", kick=None, ohat=None,
               snare=".... .... X... ....",
               tom="..o. ..o. .o.. o.o.")
    drop_in = vary(main, "Drop in", tom=None,
                   kick="X... X... X... ....",
                   clap=".... .... .... x.xX",
                   chat="xoxo xoxo xoxo x...")
    return Preset(
        "57999842", "Techno 2", [main, clap_ride, dub, drop_in], (8, 4, 3, 1),
        kit={"kick": 1, "snare": 3, "clap": 1, "chat": 2, "ohat": 1, "tom": 3, "perc": 1, "cymbal": 2},
        mixer={
            "kick": Strip(0.8, 0.0, (2.5, -2.5, -1.0), drive=0.3),
            "snare": Strip(0.6, 0.1, (-2.0, 0.0, 1.0), delay=0.45, verb=0.5),
            "clap": Strip(0.66, -0.1, (-3.0, 0.0, 0.5), verb=0.3),
            "chat": Strip(0.58, 0.25, (-8.0, 0.0, 1.0)),
            "ohat": Strip(0.55, -0.25, (-8.0, -1.0, -1.5), delay=0.1),
            "tom": Strip(0.78, 0.0, (3.0, -2.0, -6.0), verb=0.45, drive=0.25),
            "perc": Strip(0.6, 0.35, (-4.0, 1.5, -1.0), delay=0.5, verb=0.2),
            "cymbal": Strip(0.52, -0.3, (-6.0, 0.0, -2.0), verb=0.15),
        },
        master=Master(0.51, 0.4, (1.5, -1.0, -0.5), attack=12.0, release=120.0, comp_mix=0.85, drive=0.1),
        delay=Delay(DELAY_PINGPONG, T8D, feedback=0.55, tone=0.35, level=0.85),
        reverb=Reverb(HALL, 0.75, 0.65, pre_ms=20.0, level=0.85),
        drive=Drive(SOFT, tone=0.7),
        about="dark rumble: driven boom kick, dotted rim motif into long ping-pong; clap and ride; dub break; "
              "a one-bar drop back in",
    )


def house_1() -> Preset:
    # A swung shaker under the open hat, bongos on the high and mid toms, the machine clap with a little room.
    intro = Scene("Intro", {
        "kick": FOUR,
        "ohat": "..x. ..x. ..x. ..x.",
        "perc": "xoxo xoxo xoxo xoxo",
    })
    groove = vary(intro, "Groove",
                  clap=".... X... .... X...",
                  chat="...o .... ...o ..o.",
                  tom="..2. .1.. ..2. 1.1.")
    piano_break = vary(intro, "Break", kick=None,
                       clap=".... X... .... X...",
                       tom="1.2. .12. 1.2. .1.2",
                       cymbal="x... .... .... ....")
    pickup = vary(intro, "Pickup",
                  kick="X... X... X... ....",
                  snare="...o ..o. .o.o xxxX",
                  clap=".... X... .... ....")
    return Preset(
        "2c82b9d7", "House 1", [intro, groove, piano_break, pickup], (4, 8, 3, 1),
        swing=0.28, humanize=0.04,
        kit={"kick": 2, "snare": 4, "clap": 2, "chat": 2, "ohat": 1, "tom": PER_STEP, "perc": 3, "cymbal": 1},
        mixer={
            "kick": Strip(0.78, 0.0, (2.0, -1.5, 0.0)),
            "snare": Strip(0.56, 0.08, (0.0, 0.0, 1.0), verb=0.2),
            "clap": Strip(0.7, -0.05, (-2.0, 1.0, 1.5), delay=0.05, verb=0.3),
            "chat": Strip(0.56, 0.25, (-6.0, 0.0, 2.0)),
            "ohat": Strip(0.6, -0.22, (-6.0, 0.0, 1.5)),
            "tom": Strip(0.76, -0.4, (-2.0, 1.0, 0.0), verb=0.15),
            "perc": Strip(0.6, 0.4, (-4.0, 0.0, 1.0)),
            "cymbal": Strip(0.5, 0.3, (-6.0, 0.0, 1.0), verb=0.2),
        },
        master=Master(0.60, 0.3, (1.0, 0.0, 1.0), release=90.0, comp_mix=0.8),
        delay=Delay(DELAY_NORMAL, T8D, feedback=0.3, tone=0.5, level=0.8),
        reverb=Reverb(PLATE, 0.5, 0.45, pre_ms=12.0, level=0.8),
        about="swung classic house: shaker and open-hat intro, bongo groove, kickless break with crash, "
              "piccolo pickup",
    )


def house_2() -> Preset:
    # Perc plays per step: the shaker (3) on the sixteenths, the rim shot (1) answering between.
    main = Scene("Deep groove", {
        "kick": "X... X... X... X..o",
        "clap": BACKBEAT,
        "ohat": OFFBEATS,
        "chat": "...o .... ...o ....",
        "perc": "c3c1 c3c3 c3c1 c3ca",
    })
    bongos = vary(main, "Bongos",
                  tom="2..1 ..2. .1.. 2.1.",
                  perc="c3c. c3c. c3c. c3c.")
    breakdown = vary(main, "Breakdown", kick=None,
                     cymbal="x... .... .... ....")
    lift = vary(main, "Lift",
                clap="X... X... X... X.XX",
                snare=Ramp(".o.o .o.o .x.x xxxx", 0.2, 0.85))
    return Preset(
        "12c0298b", "House 2", [main, bongos, breakdown, lift], (8, 8, 4, 1),
        swing=0.35, humanize=0.04,
        kit={"kick": 4, "snare": 2, "clap": 3, "chat": 1, "ohat": 3, "tom": PER_STEP, "perc": PER_STEP,
             "cymbal": 1},
        mixer={
            "kick": Strip(0.8, 0.0, (2.5, -2.0, -1.0)),
            "snare": Strip(0.55, 0.1, (-3.0, 0.0, 1.0), verb=0.2),
            "clap": Strip(0.64, 0.05, (-2.0, 0.0, 0.5), verb=0.2),
            "chat": Strip(0.5, 0.3, (-6.0, 0.0, 0.0)),
            "ohat": Strip(0.58, -0.2, (-6.0, -1.0, 0.0), delay=0.08),
            "tom": Strip(0.74, -0.45, (-2.0, 1.0, 0.0), verb=0.15),
            "perc": Strip(0.6, 0.45, (-3.0, 1.0, 0.0), delay=0.25, verb=0.12),
            "cymbal": Strip(0.5, 0.25, (-6.0, 0.0, -1.0), verb=0.2),
        },
        master=Master(0.63, 0.3, (1.5, -1.0, 0.0), release=110.0, comp_mix=0.75),
        delay=Delay(DELAY_NORMAL, T8D, feedback=0.35, tone=0.4, level=0.8),
        reverb=Reverb(ROOM, 0.5, 0.5, pre_ms=8.0, level=0.85),
        about="deep, heavily swung: shaker sixteenths with rim answers, crowd clap, short offbeat hat; bongo "
              "toms; four-bar breakdown with crash; one-bar lift",
    )


def electro() -> Preset:
    main = Scene("Main groove", {
        "kick": "X... ...X ..X. ....",
        "clap": BACKBEAT,
        "chat": "x.X. x.X. x.X. x.Xx",
        "perc": "..x. ..x. x... .x..",
    })
    toms = vary(main, "Toms",
                kick="X... ...X ..X. ..x.",
                tom=".... ..A. .2.. 3.4.")
    breakdown = vary(main, "Breakdown", perc=None,
                     kick="X... .... .... ....",
                     chat="x.x. x.x. x.x. x.x.",
                     snare=".... .... ..xx XxXX")
    cowbell_break = vary(main, "Cowbell break", chat=None, clap=None,
                         kick="X..X ..X. X..X ..X.",
                         perc="x.xx .xx. x.xx .xX.",
                         snare=".... X... .... X.x.")
    return Preset(
        "4d9b7e16", "Electro", [main, toms, breakdown, cowbell_break], (8, 4, 2, 2),
        kit={"kick": 1, "snare": 2, "clap": 1, "chat": 1, "ohat": 1, "tom": PER_STEP, "perc": 2, "cymbal": 1},
        mixer={
            "kick": Strip(0.78, 0.0, (2.0, -1.0, 0.0), drive=0.1),
            "snare": Strip(0.62, 0.1, (0.0, 0.0, 1.0), verb=0.15, drive=0.2),
            "clap": Strip(0.7, -0.08, (-2.0, 0.0, 1.0), delay=0.12, verb=0.2),
            "chat": Strip(0.58, 0.3, (-6.0, 0.0, 2.0), delay=0.05),
            "ohat": Strip(0.58, -0.3, (-6.0, 0.0, 1.0)),
            "tom": Strip(0.78, -0.25, (1.0, 0.0, -1.0), delay=0.15, verb=0.15),
            "perc": Strip(0.58, 0.4, (-3.0, 2.0, 0.0), delay=0.3),
            "cymbal": Strip(0.5, 0.2, (-6.0, 0.0, 0.0)),
        },
        master=Master(0.56, 0.4, (1.0, 0.0, 1.0), release=80.0, comp_mix=0.8),
        delay=Delay(DELAY_PINGPONG, T16D, feedback=0.4, tone=0.6, level=0.8),
        reverb=Reverb(ROOM, 0.4, 0.35, level=0.8),
        drive=Drive(HARD, tone=0.8, mix=0.6),
        about="electro: syncopated boom kick, accented 16th hats, cowbell; falling tom line; break with snare "
              "pickup; cowbell break over a broken kick",
    )


def synth_wave() -> Preset:
    main = Scene("Drive", {
        "kick": FOUR,
        "snare": BACKBEAT,
        "chat": "xoxo xoxo xoxo xoxo",
    })
    chorus = vary(main, "Chorus",
                  clap=BACKBEAT,
                  ohat="..x. ..x. ..x. ..x.",
                  chat="x.o. x.o. x.o. x.o.",
                  cymbal="X... .... .... ....")
    fill = vary(main, "Gated tom fill", chat=None,
                snare=".... X... .... ....",
                tom="..A. .A.. B.B. CCDD")
    bridge = vary(main, "Bridge", chat=None,
                  kick="X... .... X... ....",
                  snare=".... X... .... X..x",
                  ohat="x.x. x.x. x.x. x.x.")
    return Preset(
        "3fa9c1b5", "Synth Wave", [main, chorus, fill, bridge], (8, 8, 1, 3),
        kit={"kick": 2, "snare": 3, "clap": 2, "chat": 2, "ohat": 2, "tom": PER_STEP, "perc": 2, "cymbal": 1},
        mixer={
            "kick": Strip(0.76, 0.0, (1.5, -1.0, 0.0)),
            "snare": Strip(0.7, 0.0, (0.0, 1.0, 2.0), delay=0.1, verb=0.42),
            "clap": Strip(0.6, -0.12, (-2.0, 0.0, 1.5), verb=0.35),
            "chat": Strip(0.56, 0.3, (-6.0, 0.0, 2.0), delay=0.12),
            "ohat": Strip(0.56, -0.3, (-6.0, 0.0, 1.5), delay=0.18),
            "tom": Strip(0.81, 0.0, (1.0, 0.0, 0.0), verb=0.35),
            "perc": Strip(0.55, 0.35),
            "cymbal": Strip(0.52, 0.2, (-4.0, 0.0, 1.0), verb=0.3),
        },
        master=Master(0.61, 0.35, (0.5, -0.5, 1.5), release=120.0, comp_mix=0.8),
        delay=Delay(DELAY_PINGPONG, T8D, feedback=0.45, tone=0.55, level=0.75),
        reverb=Reverb(HALL, 0.8, 0.7, pre_ms=30.0, level=0.9),
        about="driving 4/4 with big hall snare; chorus with crash and open hats; one-bar tom fill; "
              "half-time bridge on open hats",
    )


def ebm() -> Preset:
    main = Scene("March", {
        "kick": FOUR,
        "snare": BACKBEAT,
        "clap": BACKBEAT,
        "chat": "..x. ..x. ..x. ..X.",
        "perc": "...x ..x. ...x .xx.",
    })
    variation = vary(main, "Push",
                     kick="X... X... X... X.x.",
                     chat="..x. ..x. ..x. ....",
                     ohat=".... .... .... ..x.",
                     tom="..x. .... ..x. ....")
    breakdown = vary(main, "Echo break", kick=None, clap=None,
                     chat="xoxo xoxo xoxo xoxo")
    stomp = vary(main, "Stomp",
                 kick="X.X. X.X. X.X. X.X.",
                 snare=".... X... X... X.X.",
                 clap=".... X... ..X. X...")
    return Preset(
        "2fa60d83", "EBM", [main, variation, breakdown, stomp], (4, 4, 2, 2),
        kit={"kick": 1, "snare": 2, "clap": 2, "chat": 2, "ohat": 3, "tom": 2, "perc": 2, "cymbal": 3},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -2.0, 1.0), drive=0.25),
            "snare": Strip(0.7, 0.12, (-1.0, 1.5, 2.0), delay=0.28, verb=0.3, drive=0.3),
            "clap": Strip(0.6, -0.15, (-3.0, 0.0, 1.0), verb=0.35),
            "chat": Strip(0.6, 0.35, (-6.0, 0.0, 2.5), delay=0.1),
            "ohat": Strip(0.56, -0.35, (-6.0, 0.0, 1.0)),
            "tom": Strip(0.76, -0.45, (0.0, 1.0, 0.0), delay=0.2, drive=0.2),
            "perc": Strip(0.62, 0.5, (-4.0, 2.0, 1.0), delay=0.4, verb=0.15, drive=0.15),
            "cymbal": Strip(0.5, -0.2, (-6.0, 0.0, 0.0), verb=0.2),
        },
        master=Master(0.49, 0.5, (1.0, -1.0, 1.0), attack=8.0, release=90.0, ratio=5.0, comp_mix=0.85, drive=0.15),
        delay=Delay(DELAY_NORMAL, T8D, feedback=0.3, tone=0.55, level=0.8),
        reverb=Reverb(PLATE, 0.55, 0.45, pre_ms=15.0, level=0.85),
        drive=Drive(HARD, tone=0.75, mix=0.7),
        slot_tones={
            ("kick", 1): SlotTone(pitch=-2.0, volume=1.5, length=35.0, decay=50.0),
            ("snare", 2): SlotTone(pitch=-1.0, length=70.0, decay=40.0),
            ("clap", 2): SlotTone(volume=-1.5, decay=20.0),
            ("chat", 2): SlotTone(length=60.0, decay=50.0),
            ("perc", 2): SlotTone(pitch=5.0, length=35.0, decay=60.0),
        },
        about="marching 4/4 with layered snare and clap, shortened boom kick, clipped cowbell echoes; push; "
              "echo break; eighth-note stomp",
    )


def industrial() -> Preset:
    # Machines of 12, 10 and 7 sixteenths against the 4/4 kick: the whole phrase returns after 105 bars.
    cycles = {"perc": (12, 12), "tom": (10, 10), "cymbal": (7, 7)}
    main = Scene("Machines", {
        "kick": "X... X..x X... X.x.",
        "snare": BACKBEAT,
        "clap": ".... X... .... X..o",
        "chat": "xoxo xoxo xoxo xoxo",
        "perc": "X..x .x.. x.x.",
        "tom": "X..x ..x. x.",
        "cymbal": "X......",
    }, cycles)
    gears = vary(main, "Gears",
                 kick="X..x X... X..x X.X.",
                 chat="x.x. x.x. x.x. x.x.",
                 perc="X.x. .xx. x..x",
                 ohat=".... ..x. .... ..x.")
    breakdown = vary(main, "Machine break", kick=None, clap=None, chat=None,
                     snare=".... .... X... ....")
    hammer = vary(main, "Hammer",
                  kick="XxXx X... XxXx X...",
                  snare="..X. X... ..X. X.XX")
    return Preset(
        "b7e41c09", "Industrial", [main, gears, breakdown, hammer], (6, 6, 2, 2),
        polymeter=True, phase_sync=False,
        kit={"kick": 3, "snare": 3, "clap": 3, "chat": 3, "ohat": 3, "tom": 3, "perc": 2, "cymbal": 3},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -1.5, 0.0), drive=0.35),
            "snare": Strip(0.7, 0.1, (-1.0, 2.0, 1.0), verb=0.3, drive=0.4),
            "clap": Strip(0.6, -0.1, (-3.0, 1.0, 0.0), verb=0.3),
            "chat": Strip(0.54, 0.3, (-8.0, 0.0, 1.0), drive=0.2),
            "ohat": Strip(0.54, -0.3, (-8.0, 0.0, 0.0)),
            "tom": Strip(0.78, -0.4, (2.0, 0.0, -3.0), verb=0.25, drive=0.3),
            "perc": Strip(0.62, 0.45, (-4.0, 3.0, 0.0), delay=0.35, verb=0.2, drive=0.3),
            "cymbal": Strip(0.5, -0.1, (-6.0, 0.0, -2.0), verb=0.35),
        },
        master=Master(0.50, 0.55, (1.0, 0.5, -1.0), attack=6.0, release=100.0, ratio=6.0, comp_mix=0.8, drive=0.2),
        delay=Delay(DELAY_TAPE, T8T, feedback=0.45, tone=0.4, level=0.8),
        reverb=Reverb(HALL, 0.85, 0.6, pre_ms=25.0, level=0.8),
        drive=Drive(DISTORTION, crush=0.2, tone=0.6, mix=0.7),
        slot_tones={
            ("kick", 3): SlotTone(pitch=-3.0, length=75.0, decay=30.0),
            ("snare", 3): SlotTone(pitch=-3.0, decay=20.0),
            ("clap", 3): SlotTone(pitch=-4.0, length=60.0, decay=40.0),
            ("tom", 3): SlotTone(pitch=-5.0, length=60.0, decay=50.0),
            ("perc", 2): SlotTone(pitch=7.0, length=30.0, decay=70.0),
            ("cymbal", 3): SlotTone(start=15.0, length=25.0, decay=80.0),
        },
        about="distorted 4/4 against perc, tom and noise cycles of 12, 10 and 7 sixteenths (105-bar phrase); "
              "hammering kick-and-snare section",
    )


def glitch() -> Preset:
    main = Scene("Stutter", {
        "kick": "X..x ..X. .x.. X...",
        "snare": ".... A... ..b. 1.c2",
        "chat": "1.2a 1.3. 1a2. 4..a",
        "perc": "..B. ...1 .C.. 2..d",
    })
    scatter = vary(main, "Scatter",
                   kick="X... .xX. ..x. X.x.",
                   chat="1a.2 .13. a1.4 .2a.",
                   ohat=".... ..x. .... ....",
                   perc=".C.. 2..B ...1 .d..")
    stutter = vary(main, "Pitch roll", chat=None, perc=None,
                   kick="X... .... X... ....",
                   snare=Ramp("1111 2222 3333 4444", 0.3, 1.0))
    skip = vary(main, "Skip",
                kick="X.X. .... X..X ....",
                perc="1a1a 2b2b .... 4d4D")
    return Preset(
        "8c3f5a72", "Glitch", [main, scatter, stutter, skip], (3, 3, 1, 2),
        kit={"kick": 2, "snare": PER_STEP, "clap": 2, "chat": PER_STEP, "ohat": 2, "tom": 2, "perc": PER_STEP,
             "cymbal": 3},
        mixer={
            "kick": Strip(0.76, 0.0, (1.5, -1.0, 0.0)),
            "snare": Strip(0.66, 0.1, (-1.0, 0.0, 1.0), delay=0.2, verb=0.2),
            "clap": Strip(0.6, -0.2),
            "chat": Strip(0.58, 0.4, (-5.0, 0.0, 2.0), delay=0.25, drive=0.2),
            "ohat": Strip(0.55, -0.4, (-6.0, 0.0, 0.0), delay=0.3),
            "tom": Strip(0.74, -0.3),
            "perc": Strip(0.62, -0.35, (-3.0, 1.0, 1.0), delay=0.35, verb=0.25, drive=0.25),
            "cymbal": Strip(0.5, 0.2, (-6.0, 0.0, 0.0), verb=0.3),
        },
        master=Master(0.65, 0.4, (0.5, 0.0, 1.0), release=70.0, comp_mix=0.8, drive=0.05),
        delay=Delay(DELAY_PINGPONG, T16T, feedback=0.45, tone=0.6, level=0.9),
        reverb=Reverb(SHIMMER, 0.6, 0.55, pre_ms=10.0, shimmer=0.35, level=0.75),
        drive=Drive(FOLD, crush=0.35, tone=0.7, mix=0.6),
        slot_tones={
            ("kick", 2): SlotTone(length=60.0, decay=40.0),
            ("snare", 1): SlotTone(length=60.0, decay=40.0),
            ("snare", 2): SlotTone(pitch=7.0, length=35.0, decay=50.0),
            ("snare", 3): SlotTone(pitch=-5.0, length=50.0, decay=50.0),
            ("snare", 4): SlotTone(pitch=12.0, start=10.0, length=20.0, decay=60.0),
            ("chat", 1): SlotTone(length=40.0, decay=40.0),
            ("chat", 2): SlotTone(pitch=12.0, length=20.0, decay=50.0),
            ("chat", 3): SlotTone(pitch=-7.0, length=60.0, decay=40.0),
            ("chat", 4): SlotTone(pitch=5.0, length=15.0, decay=50.0),
            ("perc", 1): SlotTone(length=50.0, decay=50.0),
            ("perc", 2): SlotTone(pitch=5.0, length=30.0, decay=60.0),
            ("perc", 3): SlotTone(pitch=-12.0, length=45.0, decay=50.0),
            ("perc", 4): SlotTone(pitch=19.0, start=5.0, length=20.0, decay=70.0),
        },
        about="per-step pitched slots on snare, hat and perc in odd three-bar sections; scatter; pitch-stepping "
              "roll; skipping perc pairs",
    )
