#!/usr/bin/env python3
"""tools/mutate's mistake generator on a small script, and its restoring.

Run by CTest as mutate_generator; no build or test run is involved."""
import importlib.machinery
import importlib.util
import os
import random
import re
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader("mutate", os.path.join(ROOT, "tools", "mutate"))
_spec = importlib.util.spec_from_loader("mutate", _loader)
mutate = importlib.util.module_from_spec(_spec)
sys.modules["mutate"] = mutate  # dataclasses look their module up
_loader.exec_module(mutate)

SAMPLE = r'''#include "scripts/routine/sample.h"
// A comment with 0.9, {1, 2, 3, 4} and "文字" is no literal.
namespace orvo {
constexpr Rect kPanel{108, -10, 1206, 681};
constexpr int kKeyQ = 81;
constexpr int kClickBelow = 20;
constexpr int kClaims = 3;
constexpr const char* kButtons = R"(日常活动\\领取.bmp|日常活动\\领取1.bmp)";
void run(const RowContext& row) {
  on_hit(run, image(kPanel, "确定.bmp", kLoose, 0.9, 3), {pause(100, 300), offset(-20, 15), click(), wait(3000),
         key(kKeyQ), key(66), S("已经点击画师")});
  find_text(row, kPanel, "南郊", "ffc800-303030", 0.8);
  find_image(row, kPanel, kButtons, "505050", 0.7, 1);
  log("plain ascii text");
}
}  // namespace orvo
'''


def sites_of(text, seed=1):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False, encoding="utf-8") as f:
        f.write(text)
    try:
        return mutate.catalogue(f.name, random.Random(seed))
    finally:
        os.remove(f.name)


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def by_text(sites):
    return {(s.kind, s.text): s for s in sites}


class Generator(unittest.TestCase):
    def test_each_kind_is_recognised_by_its_shape(self):
        found = {(s.kind, s.text) for s in sites_of(SAMPLE)}
        expected = {
            ("rect", "108"), ("rect", "-10"), ("rect", "1206"), ("rect", "681"),
            ("key", "81"), ("key", "66"),
            ("offset", "20"), ("offset", "-20"), ("offset", "15"),
            ("count", "3"),
            ("template", 'R"(日常活动\\\\领取.bmp|日常活动\\\\领取1.bmp)"'), ("template", '"确定.bmp"'),
            ("similarity", "0.9"), ("similarity", "0.8"), ("similarity", "0.7"),
            ("direction", "3"), ("direction", "1"),
            ("pause", "100, 300"), ("pause", "3000"),
            ("colour", "kLoose"), ("colour", '"ffc800-303030"'), ("colour", '"505050"'),
            ("text", '"已经点击画师"'), ("text", '"南郊"'),
        }
        self.assertTrue(expected <= found, sorted(expected - found))
        # Nothing from the comment, the include or a plain ASCII log text.
        texts = " ".join(t for _, t in found)
        self.assertNotIn("plain", texts)
        self.assertNotIn("sample.h", texts)
        self.assertNotIn("{1, 2", texts)
        self.assertFalse([s for s in sites_of(SAMPLE) if s.line == 2])

    def test_the_mistakes_are_the_ones_a_person_makes(self):
        for seed in range(40):
            sites = by_text(sites_of(SAMPLE, seed))
            for s in sites.values():
                for new in s.replacements:
                    self.assertNotEqual(new, s.text)
                    if s.kind == "rect":
                        self.assertTrue(10 <= abs(int(new) - int(s.text)) <= 100, (s.text, new))
                    elif s.kind == "offset":
                        self.assertTrue(int(new) == -int(s.text) or 10 <= abs(int(new) - int(s.text)) <= 100)
                    elif s.kind == "key":
                        self.assertEqual(abs(int(new) - int(s.text)), 1)
                    elif s.kind == "count":
                        self.assertEqual(abs(int(new) - int(s.text)), 1)
                    elif s.kind == "direction":
                        self.assertIn(int(new), {0, 1, 2, 3})
            self.assertEqual(set(sites["similarity", "0.9"].replacements), {"0.7", "0.8"})
            self.assertEqual(set(sites["similarity", "0.7"].replacements), {"0.8", "0.9"})
            # Both bounds of a random pause change together.
            self.assertEqual(set(sites["pause", "100, 300"].replacements), {"200, 600", "50, 150"})
            self.assertEqual(set(sites["pause", "3000"].replacements), {"6000", "1500"})
            self.assertEqual(sites["colour", "kLoose"].replacements, ["kExact"])
            # One character of one name, never a separator or the extension.
            for key in (("template", 'R"(日常活动\\\\领取.bmp|日常活动\\\\领取1.bmp)"'), ("text", '"已经点击画师"')):
                old, new = key[1], sites[key].replacements[0]
                self.assertEqual(len(old), len(new))
                self.assertEqual(sum(a != b for a, b in zip(old, new)), 1)
                changed = next(i for i, (a, b) in enumerate(zip(old, new)) if a != b)
                self.assertNotIn(old[changed], '\\|."()R')
                self.assertNotIn(new[changed], '\\|."')
            colour = sites["colour", '"ffc800-303030"'].replacements[0]
            self.assertRegex(colour, r'^"[0-9a-f]{6}-[0-9a-f]{6}"$')

    def test_a_replacement_lands_exactly_on_its_literal(self):
        for s in sites_of(SAMPLE):
            self.assertEqual(SAMPLE[s.start:s.end], s.text)
            self.assertEqual(SAMPLE.count("\n", 0, s.start) + 1, s.line)

    def test_the_sample_depends_only_on_the_seed(self):
        def listed(seed):
            rng = random.Random(seed)
            return [(s.text, new) for s, new in mutate.sample(sites_of(SAMPLE, seed), 10, rng)]

        self.assertEqual(listed(5), listed(5))
        self.assertNotEqual(listed(5), listed(6))
        self.assertEqual(len(listed(5)), 10)


class Restoring(unittest.TestCase):
    def test_a_file_left_mutated_by_a_killed_run_is_restored_by_the_next(self):
        with tempfile.TemporaryDirectory() as build:
            path = os.path.join(build, "x.cpp")
            with open(path, "wb") as f:
                f.write("int a = 1;  // 原文\n".encode())
            journal = mutate.Journal(build)
            journal.put(path, read(path), b"int a = 2;\n")
            self.assertEqual(read(path), b"int a = 2;\n")
            mutate.Journal(build).recover()  # as a new run starts
            self.assertEqual(read(path).decode(), "int a = 1;  // 原文\n")
            self.assertFalse(os.path.exists(journal.path))


class Summary(unittest.TestCase):
    def test_scores_by_folder_and_kind_and_lists_survivors(self):
        def outcome(folder, kind, result, line):
            site = mutate.Site(os.path.join(mutate.ROOT, folder, "a.cpp"), line, kind, 0, 1, "0.9", ["0.8"])
            return mutate.Outcome(site, "0.8", result)

        text = mutate.summary([outcome("scripts/routine", "similarity", "killed", 1),
                               outcome("scripts/routine", "similarity", "survived", 7),
                               outcome("scripts/field", "rect", "killed", 2),
                               outcome("scripts/field", "rect", "compile error", 3)])
        self.assertIn("score: 66.7% (2 of 3)", text)
        self.assertRegex(text, r"scripts/routine\s+1\s+1\s+50%")
        self.assertRegex(text, r"scripts/field\s+1\s+0\s+100%\s+1")
        self.assertRegex(text, r"similarity\s+1\s+1\s+50%")
        self.assertIn("scripts/routine/a.cpp:7: similarity: 0.9 -> 0.8", text)


if __name__ == "__main__":
    unittest.main()
