#!/usr/bin/env python3
"""Extracts the event-number and window-message name tables from the protocol
description (markdown) into the data files the build turns into C++ tables.

Usage: extract_tables.py <protocol-description.md> <output-folder>

The description lists each block as lines "- <first number>: `NAME`, `NAME`, ..." where
the names take consecutive numbers. Output lines are "<number> <name>", in the order of
the description (a later row of the same number wins when the table is registered).
"""
import re
import sys

SECTIONS = {
    # heading prefix -> output file
    "NVR event-number table: client": "nvr_events.txt",
    "NVR event-number table, internal": "nvr_events_internal.txt",
    "Window-message table": "nclib_wm.txt",
}
LINE = re.compile(r"^- (\d+): (`[A-Za-z0-9_]+`(?:, `[A-Za-z0-9_]+`)*)\s*$")


def sections(text):
    current = None
    for line in text.splitlines():
        if line.startswith("# Part "):
            title = line.split(":", 1)[1].strip() if ":" in line else ""
            current = None
            if title.startswith("NVR event-number table,"):
                current = "nvr_events_internal.txt"
            elif title == "NVR event-number table":
                current = "nvr_events.txt"
            elif title.startswith("Window-message table"):
                current = "nclib_wm.txt"
            continue
        if current:
            yield current, line


def main():
    src, out = sys.argv[1], sys.argv[2]
    rows = {name: [] for name in SECTIONS.values()}
    with open(src, encoding="utf-8") as f:
        for target, line in sections(f.read()):
            m = LINE.match(line)
            if not m:
                continue
            first = int(m.group(1))
            names = [n.strip("` ") for n in m.group(2).split(",")]
            for i, name in enumerate(names):
                rows[target].append((first + i, name))
    for target, items in rows.items():
        with open(f"{out}/{target}", "w", encoding="utf-8") as f:
            for number, name in items:
                f.write(f"{number} {name}\n")
        print(f"{target}: {len(items)} rows")


if __name__ == "__main__":
    main()
