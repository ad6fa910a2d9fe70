#!/usr/bin/env python3
"""Extracts the event-number and window-message name tables and the operation tables of
the dispatch interfaces from the protocol description (markdown) into the data files the
build turns into C++ tables.

Usage: extract_tables.py <protocol-description.md> <output-folder>

The description lists each block as lines "- <first number>: `NAME`, `NAME`, ..." where
the names take consecutive numbers. Output lines are "<number> <name>", in the order of
the description (a later row of the same number wins when the table is registered).

An interface's operations follow a heading "*`IName`* (...; <n> operations...)" as table
rows "| # | `Operation` | request event | mode |". They go to disp_ops.txt as lines
"<interface> <#> <operation> <mode> <EVENT[,EVENT...]|->", mode one of waits, tracked,
posts, flag (waits when its flag argument is nonzero, otherwise posts) and none (sends no
request of its own). The row count of each interface must match its heading.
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
OPS_FILE = "disp_ops.txt"
OPS_HEAD = re.compile(r"^\*`(I[A-Za-z]+)`\*[^;]*?(?:; )?(\d+) operations")
OPS_ROW = re.compile(r"^\| (\d+) \| `([A-Za-z0-9_]+)` \| (.*?) \| (.*) \|\s*$")
EVENT_NAME = re.compile(r"`((?:NC|NVR|CMSI)[A-Z0-9_]*)`")


def op_mode(text):
    if text.startswith("waits when its flag"):
        return "flag"
    for mode in ("waits", "tracked", "posts"):
        if text == mode or text.startswith(mode + " "):
            return mode
    return "none"


def op_rows(text):
    """Rows of the interfaces' operation tables, checked against their headings."""
    rows, expected, current = [], {}, None
    for line in text.splitlines():
        m = OPS_HEAD.match(line)
        if m:
            current = m.group(1)
            expected[current] = int(m.group(2))
            continue
        if line.startswith("# Part "):
            current = None
        if not current:
            continue
        r = OPS_ROW.match(line)
        if not r:
            continue
        index, name, request, mode_text = int(r.group(1)), r.group(2), r.group(3), r.group(4)
        mode = op_mode(mode_text)
        if request.strip() == "(see mode)":
            events = EVENT_NAME.findall(mode_text)
        else:
            events = EVENT_NAME.findall(request)
        if mode == "none":
            events = []
        rows.append((current, index, name, mode, events))
    for iface, count in expected.items():
        got = [r for r in rows if r[0] == iface]
        if len(got) != count or [r[1] for r in got] != list(range(1, count + 1)):
            sys.exit(f"{iface}: {len(got)} operation rows, heading says {count}")
    return rows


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
        text = f.read()
        for target, line in sections(text):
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
    ops = op_rows(text)
    with open(f"{out}/{OPS_FILE}", "w", encoding="utf-8") as f:
        for iface, index, name, mode, events in ops:
            f.write(f"{iface} {index} {name} {mode} {','.join(events) or '-'}\n")
    print(f"{OPS_FILE}: {len(ops)} rows")


if __name__ == "__main__":
    main()
