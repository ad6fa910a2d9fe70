#!/usr/bin/env python3
"""Checks that every confirming button of the skins carries all three of its pictures.

A dialog's confirming button draws white text on "button_default.png"; without its own hot and
pushed pictures it falls back to the light ones of the plain button, and its text vanishes while
the pointer is over it or presses it. Usage: skin_buttons.py ROOT... (folders of skin XML files).
"""
import os
import sys
import xml.etree.ElementTree as ET

NORMAL = "button_default.png"
NEEDED = {"hotimage": "button_default_hot.png", "pushedimage": "button_default_pushed.png"}


def skin_files(roots):
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if d != "tests" and not d.startswith("build")]
            for name in files:
                if name.endswith(".xml"):
                    yield os.path.join(folder, name)


def faults_of(path):
    try:
        tree = ET.parse(path)
    except ET.ParseError:
        return []  # not every XML file of the tree is a skin; the skin loader's tests read those
    faults = []
    for node in tree.iter():
        if f"'{NORMAL}'" not in node.get("normalimage", ""):
            continue
        for attr, picture in NEEDED.items():
            if f"'{picture}'" not in node.get(attr, ""):
                faults.append(f"{path}: {node.tag} \"{node.get('name', '')}\" has no {attr} {picture}")
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = [f for path in skin_files(argv[1:]) for f in faults_of(path)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
