"""Styles played on a drum kit: Rock, Funk, Reggae, Jazz, Pop, Disco, 80s, Latin, Afrobeat.

Rows read "1e&a 2e&a 3e&a 4e&a" at 1/16 (Jazz: two bars of swung eighths at 1/8); legend in preset_model.
Built-in toms run high to low: slot 1 high, 2 mid, 3 low, 4 floor, so a falling fill reads "A1B2 C3D4".
Perc slots: 1 rim shot, 2 cowbell, 3 shaker, 4 wood block. Cymbal slots: 1 crash, 2 ride, 3 china, 4 splash.
Songs are verses, choruses and the fills that join them, so these chains alternate sections with one-bar fills.
"""

from preset_model import (
    DELAY_NORMAL, DELAY_PINGPONG, DELAY_TAPE, GATED, PER_STEP, PLATE, RATE_8, ROOM, SOFT, T8D, T8T,
    Delay, Drive, Master, Preset, Reverb, Scene, SlotTone, Strip, vary,
)

FOUR = "X... X... X... X..."
BACKBEAT = ".... X... .... X..."
EIGHTS = "X.x. X.x. X.x. X.x."


def rock_1() -> Preset:
    # Verse, a fill into the chorus, the chorus on the ride with a crash, and a turnaround fill back.
    verse = Scene("Verse", {
        "kick": "X... .... X.x. ....",
        "snare": BACKBEAT,
        "chat": EIGHTS,
    })
    fill_in = vary(verse, "Fill into chorus",
                   kick="X... .... X... ....",
                   snare=".... X... ..xx ....",
                   chat="X.x. X.x. .... ....",
                   tom=".... .... .... A2C4")
    chorus = vary(verse, "Chorus", chat=None,
                  kick="X... ..x. X.x. ....",
                  cymbal="A.2. 2.2. 2.2. 2.2.")
    turnaround = vary(verse, "Turnaround", chat=None,
                      kick="X... .... X... ..x.",
                      snare=".... X... .... Xxxx",
                      ohat="x.x. x.x. x.x. x...",
                      cymbal=".... .... .... ..A.")
    return Preset(
        "db50a860", "Rock 1", [verse, fill_in, chorus, turnaround], (4, 1, 4, 1),
        humanize=0.03,
        kit={"kick": 4, "snare": 1, "clap": 4, "chat": 1, "ohat": 1, "tom": PER_STEP, "perc": 1,
             "cymbal": PER_STEP},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -2.0, 1.0), verb=0.04),
            "snare": Strip(0.72, 0.05, (0.0, 1.0, 1.5), verb=0.2),
            "chat": Strip(0.58, 0.3, (-6.0, 0.0, 1.0)),
            "ohat": Strip(0.58, 0.3, (-6.0, 0.0, 0.0), verb=0.05),
            "tom": Strip(0.83, -0.2, (1.0, 0.0, 0.0), verb=0.18),
            "cymbal": Strip(0.55, -0.3, (-4.0, 0.0, 0.0), verb=0.1),
        },
        master=Master(0.66, 0.3, (1.0, 0.0, 0.5), attack=20.0, release=150.0, comp_mix=0.7, drive=0.05),
        reverb=Reverb(ROOM, 0.45, 0.35, pre_ms=8.0, level=0.85),
        about="classic rock song form: four-bar verse on closed eighths, fill into a ride-and-crash chorus, "
              "open-hat turnaround",
    )


def rock_2() -> Preset:
    # Hard rock: a floor-tom intro, a galloping verse on the ride, a crash-and-china chorus, a tom fill.
    intro = Scene("Floor-tom intro", {
        "kick": "X... .... X... ....",
        "tom": "D.4. D.4. D.4. D.44",
        "cymbal": "A... .... .... ....",
    })
    verse = Scene("Gallop verse", {
        "kick": "X..x X... X..x X...",
        "snare": ".... X... .... X..o",
        "cymbal": "2.2. 2.2. 2.2. 2.2.",
    })
    chorus = vary(verse, "Chorus",
                  kick="X.x. X.x. X.x. X.x.",
                  snare=BACKBEAT,
                  cymbal="A... C... A... C...")
    fill = vary(verse, "Fill", cymbal=None,
                kick="X... .... .... ....",
                snare="XxXx .... .... ....",
                tom=".... A1A1 B2B2 D4D4")
    return Preset(
        "6bd71747", "Rock 2", [intro, verse, chorus, fill], (2, 8, 4, 1),
        humanize=0.03,
        kit={"kick": 1, "snare": 3, "clap": 4, "chat": 2, "ohat": 4, "tom": PER_STEP, "perc": 1,
             "cymbal": PER_STEP},
        mixer={
            "kick": Strip(0.8, 0.0, (2.5, -3.0, 2.0), verb=0.05, drive=0.1),
            "snare": Strip(0.74, 0.04, (0.5, 1.0, 2.0), verb=0.24, drive=0.08),
            "clap": Strip(0.6, -0.1),
            "chat": Strip(0.6, 0.32, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.6, 0.32, (-6.0, 0.0, 0.5), verb=0.06),
            "tom": Strip(0.86, -0.22, (1.5, -1.0, 0.5), verb=0.2),
            "perc": Strip(0.55, 0.4),
            "cymbal": Strip(0.56, -0.35, (-4.0, 0.0, 0.5), verb=0.12),
        },
        master=Master(0.49, 0.4, (1.0, -0.5, 1.0), attack=15.0, release=120.0, comp_mix=0.7, drive=0.08),
        reverb=Reverb(ROOM, 0.5, 0.4, pre_ms=10.0, level=0.9),
        drive=Drive(SOFT, tone=0.8, mix=0.6),
        # The long boom shortened and tuned up into a rock kick; the toms tightened, the floor tom a little
        # lower so that the fill falls in wider steps.
        slot_tones={
            ("kick", 1): SlotTone(pitch=2.0, volume=1.5, length=40.0, decay=55.0),
            ("snare", 3): SlotTone(pitch=1.0, length=70.0, decay=40.0),
            ("tom", 1): SlotTone(length=70.0, decay=50.0),
            ("tom", 2): SlotTone(length=70.0, decay=50.0),
            ("tom", 4): SlotTone(pitch=-1.0, length=60.0, decay=50.0),
            ("cymbal", 1): SlotTone(decay=30.0),
        },
        about="hard rock on a tuned, shortened kick: floor-tom intro, galloping ride verse, crash-and-china "
              "chorus on driving eighths, tom fill",
    )


def rock_3() -> Preset:
    main = Scene("Half-time", {
        "kick": "X... ..x. ..x. ....",
        "snare": ".... .... X... ....",
        "cymbal": "B.2. 2.2. B.2. 2.2.",
    })
    toms = vary(main, "Floor toms", cymbal=None,
                kick="X... ..x. X... ..x.",
                tom="D.4. ..4. D.4. .44.")
    fill = vary(main, "Fill", cymbal=None,
                kick="X... X... X... X...",
                tom="A1B2 C3D4 .... ....",
                snare=".... .... x.xx X.XX")
    hits = vary(main, "Hits",
                kick="X... ..X. .... X...",
                snare="X... ..X. .... X...",
                cymbal="A... ..C. .... A...")
    return Preset(
        "01b5fc95", "Rock 3", [main, toms, fill, hits], (4, 4, 1, 2),
        humanize=0.03,
        kit={"kick": 4, "snare": 3, "clap": 4, "chat": 4, "ohat": 2, "tom": PER_STEP, "perc": 1, "cymbal": PER_STEP},
        mixer={
            "kick": Strip(0.8, 0.0, (2.5, -2.0, 1.0), drive=0.2),
            "snare": Strip(0.74, 0.0, (0.0, 1.5, 1.0), verb=0.3, drive=0.1),
            "tom": Strip(0.86, -0.25, (2.0, -1.0, 0.0), verb=0.22),
            "cymbal": Strip(0.55, 0.35, (-4.0, 0.0, 0.0), verb=0.12),
        },
        master=Master(0.53, 0.45, (1.5, -0.5, 0.0), attack=20.0, release=160.0, comp_mix=0.7, drive=0.12),
        reverb=Reverb(ROOM, 0.6, 0.45, pre_ms=12.0, level=0.9),
        drive=Drive(SOFT, tone=0.75, mix=0.7),
        about="heavy half-time on the ride; floor-tom groove; falling tom and snare fill; crash and china hits",
    )


def funk() -> Preset:
    main = Scene("Pocket", {
        "kick": "X.x. ..x. ..X. .x..",
        "snare": ".o.. X..o .oo. X..o",
        "chat": "X.x. X.x. X.x. X...",
        "ohat": ".... .... .... ..x.",
    })
    cowbell = vary(main, "Cowbell", chat=None, ohat=None,
                   kick="X.x. ..x. .xX. .x..",
                   snare=".o.o X.o. o.o. X.oo",
                   perc="x.x. X.x. x.x. X.x.")
    breakdown = vary(main, "Breakdown", ohat=None,
                     kick="X... ..x. X... ....",
                     snare=BACKBEAT,
                     chat="xoxo xoxo xoxo xoxo")
    fill = vary(main, "Fill", ohat=None,
                chat="X.x. X.x. .... ....",
                snare=".o.. X..o x.x. x.xX",
                tom=".... .... .x.x .x..")
    return Preset(
        "995f1d09", "Funk", [main, cowbell, breakdown, fill], (4, 3, 2, 1),
        swing=0.16, humanize=0.05,
        kit={"kick": 4, "snare": 4, "clap": 4, "chat": 1, "ohat": 1, "tom": 1, "perc": 2, "cymbal": 2},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -1.5, 1.0)),
            "snare": Strip(0.72, 0.05, (0.0, 1.0, 2.0), verb=0.12),
            "chat": Strip(0.6, 0.3, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.58, 0.3, (-6.0, 0.0, 0.5)),
            "tom": Strip(0.78, -0.25, (1.0, 0.0, 0.0), verb=0.1),
            "perc": Strip(0.56, -0.3, (-4.0, 1.0, 0.0)),
        },
        master=Master(0.61, 0.4, (1.0, 0.0, 1.0), attack=15.0, release=120.0, comp_mix=0.7, drive=0.06),
        reverb=Reverb(ROOM, 0.35, 0.3, pre_ms=5.0, level=0.8),
        about="ghost-note funk, lightly swung; cowbell section; two-bar breakdown on 16th hats; linear fill",
    )


def reggae() -> Preset:
    # The rim shot marks the drop on beat 3 and feeds the tape echo.
    main = Scene("One drop", {
        "kick": ".... .... X... ....",
        "perc": ".... .... X... ....",
        "chat": "x.x. x.xo o.x. x..o",
        "ohat": ".... .... .... ..x.",
    })
    steppers = vary(main, "Steppers",
                    kick=FOUR,
                    perc="..x. ..x. X.x. ..x.")
    fill = vary(main, "Tom roll", ohat=None,
                chat="x.x. x.xo .... ....",
                snare=".... .... .... .oo.",
                tom=".... .... .... 12B4")
    dub = vary(main, "Dub outro", chat=None,
               perc="..x. .... X.x. ....",
               cymbal="X... .... .... ....")
    return Preset(
        "466bcc93", "Reggae", [main, steppers, fill, dub], (8, 4, 1, 3),
        swing=0.3, humanize=0.04,
        kit={"kick": 4, "snare": 1, "clap": 4, "chat": 1, "ohat": 1, "tom": PER_STEP, "perc": 1, "cymbal": 1},
        mixer={
            "kick": Strip(0.68, 0.0, (1.5, -2.0, -2.0)),
            "snare": Strip(0.62, 0.08, (-2.0, 1.0, 1.0), verb=0.2),
            "chat": Strip(0.64, 0.3, (-6.0, 0.0, 0.0)),
            "ohat": Strip(0.55, 0.3, (-6.0, 0.0, -1.0), delay=0.15),
            "tom": Strip(0.64, -0.3, (1.0, 0.0, -1.0), verb=0.15),
            "perc": Strip(0.58, -0.15, (-3.0, 2.0, 0.0), delay=0.5, verb=0.15),
            "cymbal": Strip(0.5, -0.25, (-5.0, 0.0, -1.0), delay=0.2, verb=0.2),
        },
        master=Master(0.86, 0.3, (2.0, -0.5, -1.0), attack=15.0, release=150.0, comp_mix=0.7),
        delay=Delay(DELAY_TAPE, T8D, feedback=0.6, tone=0.35, level=0.8),
        reverb=Reverb(PLATE, 0.5, 0.5, pre_ms=15.0, level=0.8),
        about="one drop: kick and tape-echoed rim on beat 3, swung hats, eight bars at a time; steppers; "
              "tom roll; three-bar dub outro",
    )


def jazz() -> Preset:
    # At 1/8 every row is two bars of eighths: "1&2& 3&4&" twice; swing 0.66 gives the triplet feel.
    # The cymbal plays per step: ride (2), with the crash (1) for the accents of the trades and the shout.
    # Four sections of eight bars: a 32-bar chorus.
    main = Scene("Ride swing", {
        "cymbal": "2.Bb 2.Bb 2.Bb 2.Bb",
        "chat": "..x. ..x. ..x. ..x.",
        "kick": "o.o. o.o. o.o. o.o.",
        "snare": ".... .o.. ..o. ...x",
    })
    comping = vary(main, "Comping",
                   kick="o.o. o.oX o.o. o.o.",
                   snare=".o.. ..o. .o.o ..x.")
    trade = vary(main, "Trading fours", chat=None,
                 cymbal="A... .... .... ....",
                 snare="..ox .ox. x..x x.X.",
                 tom=".... x..x .x.. ...X")
    shout = vary(main, "Shout chorus",
                 cymbal="A.Bb 2.Bb 2.Bb 2.BA",
                 kick="o.o. o.oX o.o. o.oX",
                 snare=".... ...X .... ...X")
    return Preset(
        "b9d24eb6", "Jazz", [main, comping, trade, shout], (8, 8, 8, 8),
        rate=RATE_8, swing=0.66, humanize=0.07,
        kit={"kick": 4, "snare": 1, "clap": 4, "chat": 1, "ohat": 2, "tom": 3, "perc": 1, "cymbal": PER_STEP},
        mixer={
            "kick": Strip(0.78, 0.0, (2.0, 0.0, -1.0), verb=0.08),
            "snare": Strip(0.66, 0.1, (-1.0, 0.5, 1.0), verb=0.18),
            "chat": Strip(0.56, 0.35, (-6.0, 0.0, 0.0), verb=0.05),
            "tom": Strip(0.81, -0.2, (0.0, 0.0, 0.0), verb=0.15),
            "cymbal": Strip(0.6, -0.3, (-3.0, 0.0, 0.0), verb=0.15),
        },
        master=Master(0.75, 0.15, (1.0, 0.0, 0.0), attack=25.0, release=200.0, ratio=3.0, comp_mix=0.6),
        reverb=Reverb(ROOM, 0.5, 0.45, pre_ms=10.0, level=0.8),
        about="a 32-bar chorus of swung ride with feathered kick and hat on 2 and 4; comping; traded fours; "
              "shout-chorus hits",
    )


def pop() -> Preset:
    main = Scene("Verse", {
        "kick": "X... ..x. X... ....",
        "snare": BACKBEAT,
        "clap": BACKBEAT,
        "chat": "x.x. x.x. x.x. x.x.",
        "perc": ".o.o .o.o .o.o .o.o",
    })
    chorus = vary(main, "Chorus",
                  kick="X... ..x. X.x. ....",
                  chat="x... x... x... x...",
                  ohat="..x. ..x. ..x. ..x.",
                  cymbal="X... .... .... ....")
    drop = vary(main, "Drop", kick=None, chat=None,
                snare=".... .... .... xxXX")
    pre_chorus = vary(main, "Pre-chorus", perc=None,
                      kick="X... X... X... X...",
                      snare=".... x... x.x. xxXX",
                      clap="X... X... X... X.X.")
    return Preset(
        "9e57d20c", "Pop", [main, chorus, drop, pre_chorus], (8, 8, 2, 2),
        humanize=0.02,
        kit={"kick": 2, "snare": 2, "clap": 4, "chat": 2, "ohat": 1, "tom": 2, "perc": 3, "cymbal": 1},
        mixer={
            "kick": Strip(0.78, 0.0, (2.0, -2.0, 0.5)),
            "snare": Strip(0.66, 0.0, (0.0, 0.5, 1.5), verb=0.2),
            "clap": Strip(0.64, -0.1, (-2.0, 0.0, 2.0), verb=0.25),
            "chat": Strip(0.58, 0.28, (-6.0, 0.0, 2.0)),
            "ohat": Strip(0.56, -0.28, (-6.0, 0.0, 1.0)),
            "perc": Strip(0.52, 0.45, (-6.0, 0.0, 1.0), delay=0.2),
            "cymbal": Strip(0.52, -0.2, (-4.0, 0.0, 1.0), verb=0.2),
        },
        master=Master(0.67, 0.4, (1.0, -0.5, 1.5), release=100.0, comp_mix=0.8),
        delay=Delay(DELAY_NORMAL, T8D, feedback=0.3, tone=0.55, level=0.7),
        reverb=Reverb(PLATE, 0.5, 0.45, pre_ms=15.0, level=0.85),
        about="eight-bar verse with snare-clap backbeat and soft shaker; eight-bar crash chorus; two-bar drop; "
              "pre-chorus lift",
    )


def disco() -> Preset:
    main = Scene("Floor", {
        "kick": FOUR,
        "snare": BACKBEAT,
        "chat": "xo.o xo.o xo.o xo.o",
        "ohat": "..X. ..X. ..X. ..X.",
        "perc": ".... x... .... x...",
    })
    strings = vary(main, "Strings up",
                   clap=BACKBEAT,
                   perc="oxox oxox oxox oxox",
                   cymbal="X... .... .... ....")
    fill = vary(main, "Tom run", perc=None,
                snare=".... X... .... ....",
                ohat="..X. ..X. .... ....",
                chat="xo.o xo.o .... ....",
                tom=".... .... A.B. C.D.")
    octaves = vary(main, "Octave hats", perc=None,
                   chat=None,
                   ohat="x.X. x.X. x.X. x.X.",
                   snare=".... X... .... X.x.")
    return Preset(
        "bc2c8341", "Disco", [main, strings, fill, octaves], (8, 8, 1, 1),
        humanize=0.03,
        kit={"kick": 2, "snare": 1, "clap": 2, "chat": 2, "ohat": 1, "tom": PER_STEP, "perc": 3, "cymbal": 1},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -1.5, 0.0)),
            "snare": Strip(0.68, 0.05, (0.0, 1.0, 1.5), verb=0.2),
            "clap": Strip(0.6, -0.1, (-2.0, 0.0, 1.5), delay=0.15, verb=0.2),
            "chat": Strip(0.56, 0.3, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.58, 0.3, (-6.0, 0.0, 1.0)),
            "tom": Strip(0.81, -0.25, (1.0, 0.0, 0.0), verb=0.2),
            "perc": Strip(0.55, -0.4, (-5.0, 0.0, 2.0)),
            "cymbal": Strip(0.52, -0.2, (-4.0, 0.0, 0.5), verb=0.15),
        },
        master=Master(0.61, 0.35, (1.0, 0.0, 1.5), release=100.0, comp_mix=0.75),
        delay=Delay(DELAY_PINGPONG, T8D, feedback=0.3, tone=0.5, level=0.7),
        reverb=Reverb(PLATE, 0.5, 0.4, pre_ms=10.0, level=0.8),
        about="four-on-the-floor with open-hat offbeats and shaker on 2 and 4; crash section; one-bar tom "
              "run; a bar of open-hat octaves",
    )


def eighties() -> Preset:
    main = Scene("Verse", {
        "kick": "X... ..x. X... ....",
        "snare": BACKBEAT,
        "chat": "x.x. x.x. x.x. x.x.",
    })
    chorus = vary(main, "Chorus",
                  kick="X... ..x. X.x. ....",
                  clap=BACKBEAT,
                  chat="x.x. x.x. x.x. x...",
                  ohat=".... .... .... ..x.")
    fill = vary(main, "Tom fill", chat=None,
                kick="X... .... .... ....",
                snare=".... X... .... ....",
                tom=".... A.1. B.2. C3D4")
    crash_bars = vary(main, "Crash bars",
                      kick="X... ..X. ..X. ....",
                      snare=".... X... .... X.X.",
                      cymbal="X... .... .... ....")
    return Preset(
        "d81a4f27", "80s", [main, chorus, fill, crash_bars], (8, 8, 1, 2),
        kit={"kick": 2, "snare": 3, "clap": 2, "chat": 2, "ohat": 1, "tom": PER_STEP, "perc": 1, "cymbal": 1},
        mixer={
            "kick": Strip(0.78, 0.0, (2.0, -2.0, 1.0), verb=0.1),
            "snare": Strip(0.7, 0.0, (0.0, 1.5, 2.0), verb=0.5),
            "clap": Strip(0.6, -0.1, (-2.0, 0.0, 1.5), verb=0.35),
            "chat": Strip(0.56, 0.3, (-6.0, 0.0, 1.5)),
            "ohat": Strip(0.55, 0.3, (-6.0, 0.0, 0.5)),
            "tom": Strip(0.86, -0.2, (1.5, 0.0, 0.0), verb=0.4),
            "cymbal": Strip(0.52, -0.25, (-4.0, 0.0, 0.0), verb=0.15),
        },
        master=Master(0.58, 0.5, (1.0, 0.0, 1.0), attack=5.0, release=80.0, comp_mix=0.75),
        reverb=Reverb(GATED, 0.8, 0.45, pre_ms=5.0, gate_ms=220.0, level=0.9),
        about="gated-reverb snare and toms: verse, chorus with clap, big one-bar tom fill, two crash bars",
    )


def latin_1() -> Preset:
    # Son clave 3-2 folded into one bar of sixteenths on the wood block (perc 4), the cowbell (perc 2)
    # joining it in the mambo; congas on the toms: slaps and heel-toe on the high tom (1), open tones on
    # the mid (2).
    main = Scene("Son clave", {
        "perc": "D..4 ..4. ..4. 4...",
        "tom": "a.a. 1.a. a.a. B.B.",
        "chat": "x.xx .x.x x.xx .x.x",
        "kick": ".... ..x. .... X...",
    })
    mambo = vary(main, "Mambo bell",
                 perc="D.2. 2.4. 2.4. 4.2.",
                 cymbal="2... 2... 2... 2...",
                 kick="x... ..x. x... X...")
    fill = vary(main, "Timbale fill", chat=None,
                snare=".... .... XxXx xXxX",
                tom="A1B2 .... .... ....")
    hits = vary(main, "Clave hits", chat=None, tom=None,
                kick="X..x ..x. ..x. x...",
                snare="X..x ..x. ..x. x...",
                cymbal="A... .... .... ....")
    return Preset(
        "289fe657", "Latin 1", [main, mambo, fill, hits], (4, 8, 1, 2),
        humanize=0.04,
        kit={"kick": 4, "snare": 4, "clap": 4, "chat": 4, "ohat": 2, "tom": PER_STEP, "perc": PER_STEP,
             "cymbal": PER_STEP},
        mixer={
            "kick": Strip(0.78, 0.0, (2.5, -1.0, 0.0)),
            "snare": Strip(0.62, 0.1, (0.0, 1.0, 1.5), verb=0.12),
            "chat": Strip(0.56, 0.3, (-6.0, 1.0, 0.5)),
            "tom": Strip(0.86, -0.35, (0.0, 1.0, 0.5), verb=0.12),
            "perc": Strip(0.66, 0.4, (-3.0, 2.0, 0.0), verb=0.15),
            "cymbal": Strip(0.52, -0.15, (-4.0, 0.0, 0.0), verb=0.1),
        },
        master=Master(0.56, 0.3, (1.0, 0.5, 1.0), attack=15.0, release=120.0, comp_mix=0.7),
        reverb=Reverb(ROOM, 0.4, 0.35, pre_ms=6.0, level=0.85),
        about="son clave 3-2 on wood block, conga tumbao on toms, cascara hats; eight-bar mambo with cowbell "
              "and ride; timbale fill; clave unison hits",
    )


def latin_2() -> Preset:
    # Bossa cross-stick on the rim shot (perc 1); in the samba the wood block (4) and shaker (3) take over.
    main = Scene("Bossa", {
        "kick": "X..x X..x X..x X..x",
        "perc": "A..1 ..1. ..1. .1..",
        "chat": "x.x. x.x. x.x. x.x.",
    })
    samba = vary(main, "Samba",
                 kick="x..x X..x x..x X..x",
                 snare="x.xx .x.x x.xx .x.x",
                 chat="Xoxo Xoxo Xoxo Xoxo",
                 perc="D.3c 4c3. D.3c 4c3.")
    batucada = vary(main, "Batucada", chat=None,
                    snare="xoxx oxox xoxx XxXx",
                    tom=".... .... x.x. x.X.")
    call = vary(main, "Call", chat=None, perc=None,
                kick="X..X ..X. X..X ..X.",
                snare="X..X ..X. X..X ..X.",
                tom="X..X ..X. X..X ..X.",
                cymbal="X... .... .... ....")
    return Preset(
        "b221265e", "Latin 2", [main, samba, batucada, call], (8, 6, 1, 1),
        swing=0.1, humanize=0.04,
        kit={"kick": 4, "snare": 4, "clap": 4, "chat": 4, "ohat": 2, "tom": 4, "perc": PER_STEP, "cymbal": 1},
        mixer={
            "kick": Strip(0.76, 0.0, (2.5, -1.0, -1.0)),
            "snare": Strip(0.58, 0.15, (-2.0, 1.5, 1.0), verb=0.1),
            "chat": Strip(0.54, 0.3, (-6.0, 0.0, 1.0)),
            "tom": Strip(0.81, -0.3, (1.0, 0.0, 0.0), verb=0.12),
            "perc": Strip(0.62, -0.35, (-3.0, 1.0, 1.0), verb=0.1),
            "cymbal": Strip(0.52, 0.2, (-4.0, 0.0, 0.0), verb=0.12),
        },
        master=Master(0.60, 0.3, (1.0, 0.0, 0.5), attack=15.0, release=120.0, comp_mix=0.7),
        reverb=Reverb(ROOM, 0.4, 0.4, pre_ms=6.0, level=0.8),
        about="eight bars of bossa (surdo-like kick, cross-stick clave) into six of samba with piccolo "
              "tamborim, block and shaker; a bar of batucada; unison call",
    )


def afrobeat() -> Preset:
    # The shaker (perc 3) plays 12 steps across the bar, three per beat, against the sixteenths; in the
    # variation the cowbell (perc 2) rings a 12-step bell on a 3-beat loop that meets the bar every third
    # bar. Congas on the toms: high (1) and mid (2).
    main = Scene("Groove", {
        "kick": "X... ..x. .X.. ..x.",
        "snare": "..o. X..o .o.. X.o.",
        "chat": "x..o x.xo x..o x.xo",
        "ohat": "..x. .... ..x. ....",
        "perc": "Cc3Cc3Cc3Cc3",
        "tom": ".... ..1a .2.. 1.2.",
    }, {"perc": (12, 16)})
    bell = vary(main, "Bell cross", geometry={"perc": (12, 12)},
                perc="B.2.22.2.2.2",
                cymbal="x.x. x.x. x.x. x.x.")
    breakdown = vary(main, "Conga break", snare=None, chat=None, ohat=None,
                     kick="X... .... .... ....",
                     tom="a.1a .2.1 a.1a B.2.")
    horns = vary(main, "Horn hits", ohat=None, tom=None,
                 kick="X... .... X... ..X.",
                 snare=".o.o .o.o X.X. X.XX",
                 perc="C.3C.3C.3CCC")
    return Preset(
        "116f2ebd", "Afrobeat", [main, bell, breakdown, horns], (8, 6, 2, 1),
        swing=0.12, humanize=0.05, polymeter=True, phase_sync=True,
        kit={"kick": 4, "snare": 4, "clap": 4, "chat": 3, "ohat": 1, "tom": PER_STEP, "perc": PER_STEP,
             "cymbal": 2},
        mixer={
            "kick": Strip(0.8, 0.0, (2.0, -1.5, 0.0)),
            "snare": Strip(0.64, 0.1, (0.0, 1.0, 1.5), verb=0.12),
            "chat": Strip(0.56, 0.3, (-6.0, 0.0, 1.0)),
            "ohat": Strip(0.55, 0.3, (-6.0, 0.0, 0.0)),
            "tom": Strip(0.83, -0.35, (0.0, 1.0, 0.0), verb=0.12),
            "perc": Strip(0.6, 0.45, (-4.0, 0.0, 2.0), verb=0.08),
            "cymbal": Strip(0.5, -0.2, (-4.0, 1.0, 0.0), verb=0.1),
        },
        master=Master(0.56, 0.35, (1.0, 0.0, 1.0), attack=15.0, release=120.0, comp_mix=0.7),
        delay=Delay(DELAY_NORMAL, T8T, feedback=0.25, tone=0.5, level=0.6),
        reverb=Reverb(ROOM, 0.45, 0.4, pre_ms=8.0, level=0.85),
        about="busy kit groove over a 12-step shaker (3 per beat); 12-step cowbell on a 3-beat loop; "
              "conga break; horn-section hits",
    )
