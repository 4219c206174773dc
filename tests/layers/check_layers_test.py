#!/usr/bin/env python3
"""scripts/check-layers over small trees laid out under the project's own layers.txt."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "scripts", "check-layers")

# (file, the header it includes, what the check says of it: None where it may)
CASES = [
    ("playboard/Board.cpp", "login/Login.h", None),
    ("round/Game.cpp", "playboard/Board.h", None),
    ("login/Login.cpp", "playboard/Board.h", "login may not include playboard"),
    ("round/Game.cpp", "login/Login.h", "round may not include login"),
    ("round/Game.cpp", "shell/start/Main.h", "round may not include shell/start"),
    ("shell/start/Main.cpp", "round/Game.h", None),
    ("service/Calls.cpp", "shell/base/Globals.h", None),
    ("service/Calls.cpp", "shell/kit/Loader.h", "service may not include shell/kit"),
    ("shell/base/Globals.cpp", "shell/kit/Screen.h", "shell/base may not include shell/kit"),
    ("platform/core/Runtime.cpp", "platform/draw/Picture.h", None),
    ("platform/store/Files.cpp", "platform/core/Paths.h", None),
    ("platform/store/Files.cpp", "platform/draw/Picture.h",
     "platform/store may not include platform/draw"),
    ("platform/net/Http.cpp", "platform/store/Files.h", "platform/net may not include platform/store"),
    ("platform/core/Log.cpp", "shell/base/Globals.h", "platform may not include shell/base"),
    ("localservice/Db.cpp", "platform/core/Json.h", "localservice may not include platform/core"),
    # A folder that no row names may include nothing, not even its own headers.
    ("shell/Loose.cpp", "shell/base/Globals.h", "shell may not include shell/base"),
    # Outside the product folders nothing is read.
    ("app/main.cpp", "shell/start/Main.h", None),
    ("tests/round/GameTest.cpp", "shell/start/Main.h", None),
]


def write(root, path, headers):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write("".join(f'#include "{h}"\n' for h in headers))


def lay_out(root, rows):
    """Writes each file with its includes; every header named exists too."""
    files = {}
    for path, header, _ in rows:
        files.setdefault(path, []).append(header)
        files.setdefault(header, [])
    for path, headers in files.items():
        write(root, path, headers)


def check(root):
    done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                          text=True, check=False)
    return done.returncode, sorted(l for l in done.stdout.splitlines() if " includes " in l)


class CheckLayers(unittest.TestCase):
    def test_names_the_forbidden_includes_and_only_them(self):
        with tempfile.TemporaryDirectory() as root:
            lay_out(root, CASES)
            code, lines = check(root)
        expected = sorted(f"{path} includes {header}: {says}" for path, header, says in CASES
                          if says)
        self.assertEqual(lines, expected)
        self.assertEqual(code, 1)

    def test_a_tree_within_its_floors_passes(self):
        with tempfile.TemporaryDirectory() as root:
            lay_out(root, [row for row in CASES if row[2] is None])
            self.assertEqual(check(root), (0, []))

    def test_an_include_beside_the_file_is_read_as_that_folder(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "login/Splash.h", ["Login.h"])
            write(root, "login/Login.h", ["../playboard/Board.h"])
            write(root, "playboard/Board.h", [])
            self.assertEqual(check(root), (1, [
                "login/Login.h includes playboard/Board.h: login may not include playboard"]))

if __name__ == "__main__":
    unittest.main()
