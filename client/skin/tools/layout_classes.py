#!/usr/bin/env python3
"""The client's own control classes that lay their children out in a row or a column.

layout_classes.py --out FILE <folder>...

The text-fit check (skin_textfit --layouts FILE) builds a skin without the client's code, so a
control that a skin names by one of the client's classes ("TVWallPaneToolbar") is stood in for
by a plain container, which gives every child its whole room. Where the class is a horizontal
or vertical layout (derives from one, also through a template's first argument or another such
class), its stand-in lays out the same way, so that fixed widths in a tool bar hold as they do
in the program. One line a skin name:
  skin name <TAB> horizontal | vertical
A class C<Name> or C<Name>UI is named <Name> in the skins (both forms are listed).
Tests (folders named "tests") are left out.
"""
import argparse
import os
import re
import sys

COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
CLASS = re.compile(r"\bclass\s+(C\w+)\s*(?:final\s*)?:\s*([^{;]*)\{")
BASE_NAME = re.compile(r"\b(C\w+)\b")
KINDS = {"CHorizontalLayoutUI": "horizontal", "CVerticalLayoutUI": "vertical"}


def classes_in(folders):
    bases = {}
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    code = COMMENTS.sub("", f.read())
                for m in CLASS.finditer(code):
                    bases[m.group(1)] = BASE_NAME.findall(m.group(2))
    return bases


def kind_of(cls, bases, seen=()):
    for base in bases.get(cls, []):
        if base in KINDS:
            return KINDS[base]
        if base in bases and base not in seen:
            kind = kind_of(base, bases, seen + (cls,))
            if kind:
                return kind
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("folders", nargs="+")
    args = ap.parse_args()
    bases = classes_in(args.folders)
    rows = {}
    for cls in bases:
        kind = kind_of(cls, bases)
        if not kind:
            continue
        name = cls[1:]
        rows[name] = kind
        if name.endswith("UI") and len(name) > 2:
            rows[name[:-2]] = kind
    with open(args.out, "w", encoding="utf-8") as f:
        for name in sorted(rows):
            f.write(f"{name}\t{rows[name]}\n")
    print(f"layout_classes: {len(rows)} skin names of layout classes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
