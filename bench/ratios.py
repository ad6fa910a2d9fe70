#!/usr/bin/env python3
"""Prints each speed ratio the suite tracks, with its baseline from the same run.

usage: ratios.py RESULTS_DIR   (the folder of the benchmarks' JSON outputs, one file per
                                benchmark program, named after it: bench_osp.json, ...)

A row compares one of our benchmarks with its baseline in the same program, per argument
where both have arguments (16 streams with 16 streams); the figures at the end are our own
runs' values (a thread's share of a core) beside their targets. Rows whose programs did not run
are listed as missing; the script never fails on a slow result, it reports it.
"""
import json
import os
import re
import sys

# label, program, ours, baseline, measure, higher is better, target
ROWS = [
    ("OSP post to a handler in one process", "bench_osp", "BM_OspPostInProcess", "BM_CondVarQueue",
     "items_per_second", True, ">= 0.5x"),
    ("OSP node round trip on loopback", "bench_osp", "BM_OspNodeRoundTrips", "BM_SocketPairRoundTrips",
     "items_per_second", True, ">= 0.3x"),
    ("NVR results to windows", "bench_nvrcore", "BM_ResultQueue32Windows", "BM_PlainCvQueue32Windows",
     "posts/s", True, ">= 0.8x"),
    ("connect and synchronise 64 NVRs against one", "bench_nvrcore", "BM_ConnectToSynced/64",
     "BM_ConnectToSynced/1", "real_time", False, "<= 4x"),
    ("  the same, 16 NVRs against one", "bench_nvrcore", "BM_ConnectToSynced/16",
     "BM_ConnectToSynced/1", "real_time", False, "-"),
    ("  64 NVRs on one simulator process against one", "bench_nvrcore", "BM_ConnectToSyncedOneSimulator/64",
     "BM_ConnectToSyncedOneSimulator/1", "real_time", False, "-"),
    ("script engine, host command in a loop", "bench_script", "BM_ScriptCallLoop", "BM_TclCallLoop",
     "items_per_second", True, ">= 0.5x"),
    ("script engine, counting loop", "bench_script", "BM_ScriptCountingLoop", "BM_TclCountingLoop",
     "items_per_second", True, ">= 1x"),
    ("window layer PostMessage", "bench_win32", "BM_PostMessageThroughput", "BM_PlainQueueThroughput",
     "items_per_second", True, ">= 0.5x"),
    ("G.726 encode", "bench_g726", "OursEncode", "FfmpegEncode", "items_per_second", True, ">= 1x"),
    ("G.726 decode", "bench_g726", "OursDecode", "FfmpegDecode", "items_per_second", True, ">= 1x"),
    ("RTP receive over UDP, CPU per packet", "bench_rtp_receive", "BM_OurUdpReceive", "BM_GStreamerUdpReceive",
     "cpu_us_per_packet", False, "<= 1x"),
    ("decoding and drawing N streams", "bench_decoder", "BM_DecodeAndDraw", "BM_FfmpegProcesses", "fps_total",
     True, ">= 0.9x"),
    ("live panes on Xvfb against ffplay, CPU per pane", "bench_desk_panes", "BM_DeskPanes", "BM_FfplayWall",
     "cpu_pct_per_pane", False, "<= 1.5x"),
    ("  frames drawn per pane, read from the screen", "bench_desk_panes", "BM_DeskPanes", "BM_FfplayWall",
     "fps_per_pane", True, "full rate"),
    ("  resident memory", "bench_desk_panes", "BM_DeskPanes", "BM_FfplayWall", "rss_mb", False, "-"),
    ("the client corvane_desk against ffplay, CPU per pane", "bench_desk_app", "BM_DeskApp", "BM_FfplayApp",
     "cpu_pct_per_pane", False, "<= 1.5x"),
    ("  frames drawn per pane, read from the screen", "bench_desk_app", "BM_DeskApp", "BM_FfplayApp",
     "fps_per_pane", True, "full rate"),
    ("  resident memory", "bench_desk_app", "BM_DeskApp", "BM_FfplayApp", "rss_mb", False, "-"),
    ("time to the first picture against ffplay, median", "bench_desk_app", "BM_DeskFirstPicture",
     "BM_FfplayFirstPicture", "first_picture_median_ms", False, "<= 1x"),
    ("  the quickest", "bench_desk_app", "BM_DeskFirstPicture", "BM_FfplayFirstPicture",
     "first_picture_min_ms", False, "-"),
    ("  the slowest", "bench_desk_app", "BM_DeskFirstPicture", "BM_FfplayFirstPicture",
     "first_picture_max_ms", False, "-"),
    ("  against ffplay opening the clip as a file, median", "bench_desk_app", "BM_DeskFirstPicture",
     "BM_FfplayFileFirstPicture", "first_picture_median_ms", False, "-"),
]

# Figures of our own runs that have a target but no baseline to divide by:
# label, program, ours, measure, target
FIGURES = [
    ("the client's UI thread, % of a core", "bench_desk_app", "BM_DeskApp", "ui_thread_pct", "< 50 at 16 panes"),
    ("the play windows' UI thread, % of a core", "bench_desk_panes", "BM_DeskPanes", "ui_thread_pct",
     "< 50 at 16 panes"),
    ("the client with panes hidden, CPU per playing pane", "bench_desk_app", "BM_DeskAppFewShown",
     "cpu_pct_per_pane", "-"),
    # Where the play windows' frames go, per pane and second: what the simulator sent, what
    # the decoders decoded and the renderers drew; the screen's count is the row above.
    ("the play windows' frames: sent per pane and second", "bench_desk_panes", "BM_DeskPanes", "sent_fps", "25"),
    ("  decoded per pane and second", "bench_desk_panes", "BM_DeskPanes", "decoded_fps", "25"),
    ("  drawn per pane and second", "bench_desk_panes", "BM_DeskPanes", "drawn_fps", "25"),
    ("  glass to glass, ms (sent to read on the screen)", "bench_desk_panes", "BM_DeskPanes", "glass_to_glass_ms",
     "<= ffmpeg's decode + 40"),
]

SUFFIX = re.compile(r"/(real_time|manual_time|iterations:\d+|process_time)")


def load(results, program):
    path = os.path.join(results, program + ".json")
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError):
        return None
    runs = {}
    for b in doc.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        runs[SUFFIX.sub("", b["name"])] = b
    return runs


def measure(run, key):
    if key in run:
        return float(run[key])
    counters = run.get("counters", {})
    return float(counters[key]) if key in counters else None


def pairs(runs, ours, base):
    """(argument, our run, baseline run) for each argument both have, or the plain pair."""
    if ours in runs and base in runs:
        return [("", runs[ours], runs[base])]
    out = []
    for name, run in sorted(runs.items()):
        if name.startswith(ours + "/"):
            arg = name[len(ours):]
            if base + arg in runs:
                out.append((arg, run, runs[base + arg]))
    return out


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    results = argv[1]
    print(f"{'path':52} {'arg':>7} {'ours':>12} {'baseline':>12} {'ratio':>8}  target")
    for label, program, ours, base, key, higher, target in ROWS:
        runs = load(results, program)
        found = pairs(runs, ours, base) if runs else []
        if not found:
            print(f"{label:52} {'':>7} {'(no result: ' + program + ' did not run it)':>34}  {target}")
            continue
        for arg, a, b in found:
            va, vb = measure(a, key), measure(b, key)
            if va is None or vb is None or vb == 0 or va == 0:
                print(f"{label:52} {arg.lstrip('/'):>7} {'(no ' + key + ')':>34}  {target}")
                continue
            # Ratios read "times as good as the baseline" when higher is better, and as a
            # multiple of the baseline's cost when lower is better.
            ratio = va / vb
            print(f"{label:52} {arg.lstrip('/'):>7} {va:12.4g} {vb:12.4g} {ratio:7.3f}x  {target}"
                  + ("" if higher else " (lower is better)"))
    for label, program, ours, key, target in FIGURES:
        runs = load(results, program) or {}
        found = [(name[len(ours):], run) for name, run in sorted(runs.items())
                 if name == ours or name.startswith(ours + "/")]
        if not found:
            print(f"{label:52} {'':>7} {'(no result: ' + program + ' did not run it)':>34}  {target}")
        for arg, run in found:
            value = measure(run, key)
            shown = f"{value:12.4g}" if value is not None else f"{'(no ' + key + ')':>12}"
            print(f"{label:52} {arg.lstrip('/'):>7} {shown} {'':>12} {'':>8}  {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
