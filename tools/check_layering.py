#!/usr/bin/env python3
"""Checks the layering of src/: each folder includes only itself and the folders it may use.

Usage: check_layering.py SRC_DIR

Every `#include "..."` line of the sources under SRC_DIR is matched against the table below,
which mirrors the Layout of the README: a folder's entry lists the folders it may include (its
own files are always allowed). A folder that includes one not in its entry, or one the table
does not know, is a breach: each is listed as "file:line: includes X (FOLDER may use ...)" and
the status is 1. Test sources (*_test.cc, *_fuzz.cc) may also include the test helpers under
tests/ and the folders of TEST_LAYERS. A new folder is one line in LAYERS, after the folders it uses.
"""

import os
import re
import sys

CORE = "platform/core"
FILES = "platform/files"
GRAPHICS = "platform/graphics"
TERMINAL = "platform/terminal"
BACKENDS = "platform/backends"
RUNTIME = "platform/runtime"
PLATFORM = [CORE, FILES, GRAPHICS, TERMINAL, BACKENDS, RUNTIME]

# Lower layers first: (folder, the folders it may include). "platform" is all six of its layers.
LAYERS = [
    (CORE, []),
    (FILES, [CORE]),
    (GRAPHICS, [CORE, FILES]),
    (TERMINAL, [CORE, FILES, GRAPHICS]),
    (BACKENDS, [CORE, FILES, GRAPHICS, TERMINAL]),
    (RUNTIME, [CORE, FILES, GRAPHICS, TERMINAL, BACKENDS]),
    ("forms", PLATFORM),
    ("workbench", ["forms"] + PLATFORM),
    ("factors", ["workbench", "forms"] + PLATFORM),
    ("hypothesis", ["workbench", "forms"] + PLATFORM),
    ("dif", PLATFORM),
    ("charts", PLATFORM),
    ("studies", ["charts", CORE, FILES]),
    ("capability", ["charts", CORE]),
    ("plotter", [GRAPHICS, CORE]),
    ("hpgl", ["plotter", "capability", "charts", CORE, FILES, GRAPHICS]),
    ("penchart", ["hpgl", "charts"] + PLATFORM),
    ("spcview", ["charts"] + PLATFORM),
    ("cpkview", ["capability", "charts"] + PLATFORM),
    ("mrview", ["cpkview", "spcview", "capability", "charts"] + PLATFORM),
]
# The programs outside the suite's nine and the entry points may use every folder before them.
_BELOW = [name for name, _ in LAYERS]
LAYERS += [
    ("outside", _BELOW),
    ("programs", _BELOW + ["outside"]),
]

# What a folder's tests may include besides (the TEST_DEPS of its CMake library).
TEST_LAYERS = {
    GRAPHICS: [TERMINAL],
    "dif": ["workbench", "forms"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = (".h", ".cc")


def FolderOf(path, folders):
    """The longest folder of the table that holds path (a path relative to src/), else None."""
    best = None
    for name in folders:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def Breaches(src):
    allowed = dict(LAYERS)
    folders = list(allowed)
    found = []
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            own = FolderOf(rel, folders)
            is_test = name.endswith(("_test.cc", "_fuzz.cc"))
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if is_test and target.startswith("tests/"):
                        continue
                    if own is None:
                        found.append(f"{rel}:{number}: folder not in the layering table")
                        break
                    into = FolderOf(target, folders)
                    if into == own or into in allowed[own]:
                        continue
                    if is_test and into in TEST_LAYERS.get(own, []):
                        continue
                    found.append(
                        f"{rel}:{number}: includes {target} "
                        f"({own} may use {', '.join(allowed[own]) or 'nothing'})"
                    )
    return found


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_layering.py SRC_DIR", file=sys.stderr)
        return 2
    found = Breaches(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
