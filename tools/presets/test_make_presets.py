#!/usr/bin/env python3
"""The generator's own checks refuse broken presets and broken files instead of writing them."""

import sys

sys.dont_write_bytecode = True

import copy
import dataclasses
import unittest

import json_layout
import make_presets
from catalogue import CATALOGUE
from library_checks import check_library, shared_hits
from preset_model import PresetError, Ramp, Scene, Strip, check_preset, vary


def composed(name):
    return next(composer() for _, preset_name, composer in CATALOGUE if preset_name == name)


class BrokenPresetsAreRefused(unittest.TestCase):
    def assertRefused(self, preset, words):
        with self.assertRaises(PresetError) as caught:
            check_preset(preset)
        self.assertIn(words, str(caught.exception))

    def test_faults_in_the_source_are_named(self):
        funk = composed("Funk")
        trap = composed("Trap")
        cases = [
            ("row a step short", dataclasses.replace(
                funk, scenes=[vary(funk.scenes[0], "x", kick="X... .... X... ...")] + funk.scenes[1:]),
             "row has 15 steps"),
            ("slot letter in a plain lane", dataclasses.replace(
                funk, scenes=[vary(funk.scenes[0], "x", kick="A... .... X... ....")] + funk.scenes[1:]),
             "is not X, x, o"),
            ("dynamic in a per-step lane", dataclasses.replace(
                funk, kit={**funk.kit, "kick": "*"}), "is not a slot hit"),
            ("more steps than twice the loop", dataclasses.replace(
                trap, scenes=[Scene("x", {"chat": "x" * 32}, {"chat": (32, 12)})] + trap.scenes[1:]),
             "out of range"),
            ("wide row of 28 steps", dataclasses.replace(
                trap, scenes=[Scene("x", {"chat": "x" * 28}, {"chat": (28, 16)})] + trap.scenes[1:]),
             "20, 24 or 32"),
            ("geometry without polymeter", dataclasses.replace(
                funk, scenes=[Scene("x", {"kick": "x" * 12}, {"kick": (12, 12)})] + funk.scenes[1:]),
             "no polymeter"),
            ("volume above the range", dataclasses.replace(funk, mixer={**funk.mixer, "kick": Strip(1.2)}),
             "drumkickvol"),
            ("swing off its grid", dataclasses.replace(funk, swing=0.125), "drumswing"),
            ("three chain entries", dataclasses.replace(funk, chain=(4, 2, 1)), "chain"),
            ("nine bars", dataclasses.replace(funk, chain=(9, 2, 1, 1)), "chain"),
            ("unknown lane", dataclasses.replace(
                funk, scenes=[vary(funk.scenes[0], "x", bongo="x" * 16)] + funk.scenes[1:]), "unknown lane"),
            ("silent scene", dataclasses.replace(funk, scenes=[Scene("x", {})] + funk.scenes[1:]), "silent"),
            ("id not hex", dataclasses.replace(funk, pid="Funk0001"), "hex"),
            ("ramp of the wrong length", dataclasses.replace(
                funk, scenes=[vary(funk.scenes[0], "x", snare=Ramp("xxxx", 0.2, 1.0))] + funk.scenes[1:]),
             "row has 4 steps"),
        ]
        for label, preset, words in cases:
            with self.subTest(label):
                self.assertRefused(preset, words)


class RepetitiveLibrariesAreRefused(unittest.TestCase):
    """The library as a whole: forms, fills, rolls and near-copies."""

    def setUp(self):
        self.library = make_presets.compose()

    def replaced(self, name, **changes):
        return [dataclasses.replace(p, **changes) if p.name == name else p for p in self.library]

    def preset(self, name):
        return next(p for p in self.library if p.name == name)

    def assertRefused(self, library, words):
        with self.assertRaises(PresetError) as caught:
            check_library(library)
        self.assertIn(words, str(caught.exception))

    def test_the_composed_library_passes(self):
        check_library(self.library)

    def test_a_chain_shared_by_three_presets_is_refused(self):
        chain = self.preset("Funk").chain
        library = [dataclasses.replace(p, chain=chain) if p.name in ("Disco", "Pop") else p for p in self.library]
        self.assertRefused(library, f"3 presets share the chain {tuple(chain)}")

    def test_a_fill_copied_into_another_preset_is_refused(self):
        rock_3 = self.preset("Rock 3")
        disco = self.preset("Disco")
        fill = vary(disco.scenes[2], "Tom run", tom=rock_3.scenes[2].rows["tom"])
        library = self.replaced("Disco", scenes=disco.scenes[:2] + [fill] + disco.scenes[3:])
        self.assertRefused(library, "the tom row 11223344........ recurs in Disco, Rock 3")

    def test_one_more_rising_roll_is_refused(self):
        pop = self.preset("Pop")
        roll = vary(pop.scenes[3], "Build", snare=Ramp("x.xx x.xx xxxx xxxx", 0.3, 1.0))
        library = self.replaced("Pop", scenes=pop.scenes[:3] + [roll])
        self.assertRefused(library, "6 presets build with a rising roll")

    def test_a_near_copy_of_another_preset_is_refused(self):
        # Techno 1's kick, hats, perc and cymbal under House 1's name; its fill lanes are left out, so that
        # only the likeness itself is refused.
        techno = self.preset("Techno 1")
        copied = [vary(scene, scene.title, snare=None, clap=None, tom=None) for scene in techno.scenes]
        library = self.replaced("House 1", scenes=copied, kit=techno.kit)
        self.assertRefused(library, '"Techno 1" and "House 1" share')

    def test_the_old_look_alikes_now_share_little(self):
        for a, b in (("Techno 1", "House 1"), ("Rock 1", "Rock 2")):
            with self.subTest(f"{a} / {b}"):
                self.assertLess(shared_hits(self.preset(a), self.preset(b)), 0.3)


class BrokenFilesAreRefused(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.document, cls.text = make_presets.build_document(make_presets.compose())

    def assertRefused(self, change, words):
        document = copy.deepcopy(self.document)
        change(document["presets"])
        with self.assertRaises(PresetError) as caught:
            make_presets.check_document(document, json_layout.to_text(document))
        self.assertIn(words, str(caught.exception))

    def test_faults_in_the_document_are_named(self):
        def set_key(index, key, value):
            return lambda presets: presets[index].__setitem__(key, value)

        cases = [
            ("duplicate id", set_key(3, "id", "8875a11f"), "ids are not unique"),
            ("sample paths carried", set_key(5, "samplePaths", [[""] * 4] * 8), "keys"),
            ("a preset missing", lambda presets: presets.pop(), "33"),
            ("chain scene out of order", lambda presets: presets[4]["chain"].reverse(), "chain entry"),
            ("velocity out of range", lambda presets: presets[4]["velocities"][0].__setitem__(
                0, ",".join(["1.200"] * 16)), "bad value"),
            ("short pattern row", lambda presets: presets[4]["patterns"][0].__setitem__(
                0, ",".join(["0"] * 15)), "wants 16"),
            ("slot value in a plain lane", lambda presets: presets[4]["patterns"][0].__setitem__(
                0, ",".join(["3"] + ["0"] * 15)), "bad value"),
            ("arranger off", lambda presets: presets[6]["params"].__setitem__("drumarrangeron", False), "arranger"),
            ("Default plays a snare", lambda presets: presets[0]["patterns"][0].__setitem__(
                1, ",".join(["1"] + ["0"] * 15)), "only the kick"),
        ]
        for label, change, words in cases:
            with self.subTest(label):
                self.assertRefused(change, words)

    def test_the_composed_file_passes_and_is_plain_ascii_with_crlf(self):
        self.assertEqual(len(self.document["presets"]), 33)
        self.assertTrue(self.text.isascii())
        self.assertNotIn("\n", self.text.replace("\r\n", ""))
        self.assertFalse(self.text.endswith("\n"))

    def test_composing_twice_gives_the_same_bytes(self):
        _, again = make_presets.build_document(make_presets.compose())
        self.assertEqual(again, self.text)


if __name__ == "__main__":
    unittest.main(verbosity=1)
