#!/usr/bin/env python3
"""The client under faults for a set time (a soak).

    soak.py BUILD SECONDS OUT

Starts an X server of its own, two NVR simulators of eight cameras each on loopback, and the
real corvane_desk against both; logs in and plays the sixteen cameras in the sixteen panes,
all by real input through the X server. Then, until SECONDS have passed:
- every 10 s one fault on a request the client made lately: refused, unanswered, answered
  late, answered short or garbled (the simulator's control channel);
- every 30 s, in turn, one NVR's link dropped (its sessions reset, the client connects again)
  or one simulator killed and started again on its port;
- every 20 s the driver opens and closes a window by real input (system management, the alarm
  manager, the playback page with a search and play, the TV wall) and checks that the main
  window answers again;
- every 5 s the client's resident memory, threads and open files are noted.
After each link's return every pane of that NVR must play again within 30 s. The figures are
printed and kept in OUT/soak-figures.txt; the status is 1 when the client ended, a pane did
not come back, or a window stayed.
"""
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

W, H = 1920, 1080
PANE_AREA = (281, 37, 1630, 980)
TREE_X, TREE_NVR_Y, TREE_ROW_H = 86, 140, 26
BAR_Y, SIXTEEN_X = 1035, 647
TITLE_Y, LIVE_TAB_X, PLAYBACK_TAB_X, TVWALL_TAB_X = 13, 240, 372, 625
MENU_DX, MENU_SYSMGR_Y, MENU_ALARM_Y = 85, 465, 177
DIALOG_CAPTION = (610, 225, 700, 20)
ALARM_CLOSE = (1423, 197)
SYSMGR_CLOSE = (1266, 839)
PLAYBACK_LIST_X, PLAYBACK_NVR_Y, PLAYBACK_FIRST_CAMERA_Y = 360, 74, 98
PASSWORD = "quorl846"
CAMERAS_PER_NVR = 8
RECOVER_S = 30
FAULT_EVERY_S, LINK_EVERY_S, DRIVER_EVERY_S, SAMPLE_EVERY_S = 10, 30, 20, 5
FAULT_KINDS = ["nack 1 1", "silent 1", "delay 3000 1", "short 1", "garble 1"]
# Requests the faults leave alone: the connection's own handshake and login, whose faults
# are covered by the dropped links.
SPARED_EVENTS = set()


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def free_display():
    for _ in range(200):
        n = random.randint(100, 999)
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free display number")


def wait_until(cond, seconds, step=0.2):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(step)
    return cond()


def control(port, line):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
            s.sendall((line + "\n").encode())
            return s.makefile().readline().strip()
    except OSError as e:
        return f"error {e}"


class Screen:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=f":{display}")

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=False, capture_output=True)

    def click(self, x, y, button=1, count=1):
        self.xdo("mousemove", x, y)
        self.xdo("click", "--repeat", count, "--delay", 80, button)

    def key(self, k):
        self.xdo("key", k)

    def type(self, text):
        self.xdo("type", "--delay", 60, text)

    def window(self, name):
        r = subprocess.run(["xdotool", "search", "--name", name], env=self.env, capture_output=True, text=True)
        ids = r.stdout.split()
        if not ids:
            return None
        g = subprocess.run(["xdotool", "getwindowgeometry", ids[0]], env=self.env, capture_output=True, text=True)
        m = re.search(r"Position: (-?\d+),(-?\d+)", g.stdout)
        return (int(m.group(1)), int(m.group(2))) if m else None

    def shot(self):
        r = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env, capture_output=True)
        return r.stdout if len(r.stdout) == W * H * 3 else None


def colours(shot, rect, step=3, cap=64):
    x0, y0, w, h = rect
    seen = set()
    for y in range(y0, y0 + h, step):
        row = y * W * 3
        for x in range(x0, x0 + w, step):
            i = row + x * 3
            seen.add(shot[i:i + 3])
            if len(seen) >= cap:
                return cap
    return len(seen)


def pane_inside(index, side=4):
    ax, ay, aw, ah = PANE_AREA
    w, h = aw // side, ah // side
    x, y = ax + (index % side) * w, ay + (index // side) * h
    return (x + w // 4, y + h // 4, w // 2, h // 2)


def playing_panes(screen):
    """The panes that show moving video: many colours, changing from one shot to the next
    (a pane that keeps a still picture does not play)."""
    first = screen.shot()
    time.sleep(0.3)  # two frames of the cameras' clip apart
    second = screen.shot()
    if not first or not second:
        return set()
    return {i for i in range(16)
            if colours(second, pane_inside(i)) >= 32 and changed(first, second, pane_inside(i)) > 0.01}


def changed(a, b, rect):
    if not a or not b:
        return 0.0
    x0, y0, w, h = rect
    diff = n = 0
    for y in range(y0, y0 + h, 2):
        for x in range(x0, x0 + w, 2):
            i = (y * W + x) * 3
            n += 1
            diff += a[i:i + 3] != b[i:i + 3]
    return diff / max(n, 1)


def moving(screen, rect):
    first = screen.shot()
    time.sleep(0.3)  # two frames of the cameras' clip apart
    return changed(first, screen.shot(), rect) > 0.05


class Sim:
    def __init__(self, build, out, index, clip):
        self.build, self.out, self.index, self.clip = build, out, index, clip
        self.port, self.control = free_port(), free_port()
        self.log = os.path.join(out, f"requests-{index}.log")
        self.proc = None
        self.starts = 0

    def start(self):
        devices = []
        for d in range(1, CAMERAS_PER_NVR + 1):
            devices += ["--device", f"{d}:N{self.index}-Cam{d}:online:127.0.0.1:1"]
        self.starts += 1
        out = open(os.path.join(self.out, f"nvrsim-{self.index}-{self.starts}.log"), "w")
        self.proc = subprocess.Popen(
            [f"{self.build}/bin/nvrsim", "--listen", "127.0.0.1", "--port", str(self.port), "--user",
             "admin:admin123", "--control", str(self.control), "--request-log", self.log, *devices, "--clip",
             self.clip, "352x288"], stdout=out, stderr=subprocess.STDOUT)
        return wait_until(lambda: control(self.control, "notify 14001 -").startswith("ok"), 30)

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.kill()

    def sessions(self):
        m = re.match(r"ok (\d+)", control(self.control, "notify 14001 -"))
        return int(m.group(1)) if m else 0

    def recent_events(self, since):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(since)
                text = f.read()
        except OSError:
            return set(), since
        events = {int(line.split()[0]) for line in text.splitlines() if line.split() and line.split()[0].isdigit()}
        return events - SPARED_EVENTS, since + len(text.encode())


def proc_figures(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            status = f.read()
        rss = int(re.search(r"VmRSS:\s+(\d+)", status).group(1))
        threads = int(re.search(r"Threads:\s+(\d+)", status).group(1))
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        return rss, threads, fds
    except (OSError, AttributeError):
        return None


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    build, seconds, out = os.path.abspath(sys.argv[1]), int(sys.argv[2]), os.path.abspath(sys.argv[3])
    src = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    shutil.rmtree(out, ignore_errors=True)
    run = os.path.join(out, "run")
    for d in ("home", "config", "data"):
        os.makedirs(os.path.join(run, d))
    started = []
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{W}x{H}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(out, "xvfb.log"), "w"))
    started.append(xvfb)
    sims, desk = [], None
    report = []

    def say(text):
        line = f"[{time.strftime('%H:%M:%S')}] {text}"
        print(line, flush=True)
        report.append(line)

    try:
        if not wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{display}"), 20):
            say("the X server did not start")
            return 1
        screen = Screen(display)
        clip = os.path.join(out, "clip.h264")
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=352x288:rate=25", "-frames:v", "50", "-c:v", "libx264", "-preset", "veryfast",
                        "-pix_fmt", "yuv420p", "-g", "25", "-bf", "0", "-x264-params", "aud=1", "-f", "h264", clip],
                       check=True)
        sims = [Sim(build, out, k, clip) for k in (1, 2)]
        for s in sims:
            if not s.start():
                say(f"simulator {s.index} did not start")
                return 1
        env = dict(os.environ, DISPLAY=f":{display}", HOME=f"{run}/home", XDG_CONFIG_HOME=f"{run}/config",
                   XDG_DATA_HOME=f"{run}/data")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("CORVANE_LOG_DIR", None)
        subprocess.run([f"{build}/bin/desk_run_setup", ",".join(f"127.0.0.1:{s.port}" for s in sims)], env=env,
                       check=True, capture_output=True)
        desk = subprocess.Popen([f"{build}/bin/corvane_desk"], env=env, stdout=open(os.path.join(out, "desk.log"), "w"),
                                stderr=subprocess.STDOUT)
        started.append(desk)

        # The local login as an operator does it.
        login = None
        if not wait_until(lambda: (screen.window("LocalUserLogInOut") is not None), 90, 0.5):
            say("no login window")
            return 1
        for _ in range(4):
            login = screen.window("LocalUserLogInOut")
            if not login:
                break
            screen.click(login[0] + 253, login[1] + 75)
            screen.key("ctrl+a")
            screen.key("BackSpace")
            screen.type(PASSWORD)
            screen.click(login[0] + 222, login[1] + 209)
            if wait_until(lambda: screen.window("LocalUserLogInOut") is None, 10, 0.5):
                break
        if not wait_until(lambda: all(s.sessions() >= 1 for s in sims), 60, 0.5):
            say("the client did not log in to both NVRs")
            return 1
        # The tree lists the cameras of both NVRs.
        last_row = (TREE_X - 40, TREE_NVR_Y + TREE_ROW_H * (2 * CAMERAS_PER_NVR + 1) - 8, 120, 16)
        if not wait_until(lambda: colours(screen.shot() or bytes(W * H * 3), last_row, 1, 8) >= 3, 60, 0.5):
            say("the device tree does not list the cameras of both NVRs")
            subprocess.run(["import", "-window", "root", os.path.join(out, "tree.png")], env=screen.env)
            return 1
        screen.click(SIXTEEN_X, BAR_Y)
        # The cameras of both NVRs, one double click each: the NVR's row, its cameras below.
        rows = []
        for k in range(len(sims)):
            nvr_row = TREE_NVR_Y + k * (CAMERAS_PER_NVR + 1) * TREE_ROW_H
            rows += [nvr_row + TREE_ROW_H * (c + 1) for c in range(CAMERAS_PER_NVR)]
        for y in rows:
            screen.click(TREE_X, y, count=2)
            time.sleep(0.7)
        if not wait_until(lambda: len(playing_panes(screen)) == 16, 60, 1):
            say(f"only panes {sorted(playing_panes(screen))} play after the cameras were opened")
            subprocess.run(["import", "-window", "root", os.path.join(out, "start.png")], env=screen.env)
            return 1
        say("16 panes play from 2 simulators")
        pane_of = {s.index: set(range((s.index - 1) * CAMERAS_PER_NVR, s.index * CAMERAS_PER_NVR)) for s in sims}

        faults = {k.split()[0]: 0 for k in FAULT_KINDS}
        faults.update({"link dropped": 0, "simulator killed": 0})
        recoveries, windows, samples = [], [], []
        offsets = {s.index: 0 for s in sims}
        began = time.monotonic()
        next_fault, next_link, next_driver, next_sample = began, began + LINK_EVERY_S, began + 5, began
        link_turn = driver_turn = 0
        failed = False
        while time.monotonic() - began < seconds and desk.poll() is None:
            now = time.monotonic()
            if now >= next_sample:
                f = proc_figures(desk.pid)
                if f:
                    samples.append((now - began, *f))
                next_sample += SAMPLE_EVERY_S
            if now >= next_fault:
                s = random.choice(sims)
                events, offsets[s.index] = s.recent_events(offsets[s.index])
                if events:
                    event = random.choice(sorted(events))
                    kind = random.choice(FAULT_KINDS)
                    name = kind.split()[0]
                    # Replies are the request's event + 1; refusals and silence act on the request.
                    target = event + 1 if name in ("delay", "short", "garble") else event
                    if control(s.control, f"fault {target} {kind}") == "ok":
                        faults[name] += 1
                        with open(os.path.join(out, "faults.log"), "a") as f:
                            f.write(f"{time.strftime('%H:%M:%S')} NVR {s.index} fault {target} {kind}\n")
                next_fault += FAULT_EVERY_S
            if now >= next_link:
                s = sims[link_turn % len(sims)]
                kill = link_turn % 2 == 1
                link_turn += 1
                if kill:
                    s.kill()
                    time.sleep(5)  # the NVR stays away a while
                    s.start()
                    offsets[s.index] = 0
                    faults["simulator killed"] += 1
                else:
                    control(s.control, "reset")
                    faults["link dropped"] += 1
                # The link is back once the client has logged in again.
                if not kill:
                    wait_until(lambda: s.sessions() == 0, 10, 0.1)
                if not wait_until(lambda: s.sessions() >= 1, 90, 0.2):
                    say(f"NVR {s.index}: the client does not log in again")
                back = time.monotonic()
                # When each pane of the NVR plays again.
                returned = {}

                def all_back():
                    now_playing = playing_panes(screen)
                    for p in pane_of[s.index] & now_playing:
                        returned.setdefault(p, time.monotonic() - back)
                    return pane_of[s.index] <= now_playing

                ok = wait_until(all_back, RECOVER_S + 30, 1)
                took = time.monotonic() - back
                recoveries.append((s.index, "kill" if kill else "drop", took, ok and took <= RECOVER_S))
                late = sorted(p + 1 for p, t in returned.items() if t > RECOVER_S / 2)
                say(f"NVR {s.index} {'killed and restarted' if kill else 'link dropped'}: panes back in {took:.0f} s"
                    + (f" (late: panes {late})" if late else "")
                    if ok else f"NVR {s.index}: panes {sorted(p + 1 for p in pane_of[s.index] - playing_panes(screen))} "
                    "not back")
                next_link = time.monotonic() + LINK_EVERY_S
                continue
            if now >= next_driver:
                action = ["system management", "alarm manager", "playback", "tv wall"][driver_turn % 4]
                driver_turn += 1
                ok = drive(screen, action, os.path.join(out, f"window-{driver_turn}"))
                # The live page answers again: its panes play.
                back = wait_until(lambda: len(playing_panes(screen)) == 16, RECOVER_S, 1)
                windows.append((action, ok, back))
                if not (ok and back):
                    say(f"{action}: opened and closed {'yes' if ok else 'no'}, live page back {'yes' if back else 'no'}")
                next_driver = time.monotonic() + DRIVER_EVERY_S
            time.sleep(0.2)

        ended = desk.poll() is not None
        lines = [f"soak of {seconds} s: client {'ENDED (code %s)' % desk.returncode if ended else 'running at the end'}"]
        lines.append("faults injected: " + ", ".join(f"{k} {v}" for k, v in faults.items()))
        good = sum(1 for r in recoveries if r[3])
        worst = max((r[2] for r in recoveries), default=0)
        lines.append(f"links back: {good} of {len(recoveries)} with every pane playing within {RECOVER_S} s "
                     f"(slowest {worst:.0f} s)")
        opened = sum(1 for w in windows if w[1] and w[2])
        lines.append(f"windows opened and closed by input: {opened} of {len(windows)} with the live page back")
        if samples:
            half = [x for x in samples if x[0] >= samples[-1][0] - 300]
            for i, name, unit in ((1, "resident memory", "kB"), (2, "threads", ""), (3, "open files", "")):
                first, last = samples[0][i], samples[-1][i]
                lo, hi = min(x[i] for x in half), max(x[i] for x in half)
                lines.append(f"{name}: start {first}{unit}, end {last}{unit}; last 5 min {lo}..{hi}{unit}, "
                             f"growth {half[-1][i] - half[0][i]:+d}{unit}")
        with open(os.path.join(out, "soak-samples.tsv"), "w") as f:
            f.write("seconds\trss_kb\tthreads\tfds\n")
            for x in samples:
                f.write(f"{x[0]:.0f}\t{x[1]}\t{x[2]}\t{x[3]}\n")
        desk_log = open(os.path.join(out, "desk.log"), errors="replace").read()
        sanitizer = "AddressSanitizer" in desk_log or "runtime error:" in desk_log
        lines.append(f"sanitizer report: {'YES' if sanitizer else 'none'}")
        for line in lines:
            say(line)
        with open(os.path.join(out, "soak-figures.txt"), "w") as f:
            f.write("\n".join(report) + "\n")
        failed = ended or sanitizer or good < len(recoveries) or opened < len(windows)
        return 1 if failed else 0
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for s in sims:
            s.stop()


def drive(screen, action, keep):
    """Opens a window or page by real input and closes it again; True when both were seen. A
    step that was not seen keeps the screen as `keep`-STEP.png."""
    def seen(ok, step):
        if not ok:
            subprocess.run(["import", "-window", "root", f"{keep}-{step}.png"], env=screen.env)
        return ok

    if action in ("system management", "alarm manager"):
        before = screen.shot()
        screen.click(TREE_X, TREE_NVR_Y, button=3)
        time.sleep(1)
        screen.click(TREE_X + MENU_DX, MENU_SYSMGR_Y if action == "system management" else MENU_ALARM_Y)
        opened = seen(wait_until(lambda: changed(before, screen.shot(), DIALOG_CAPTION) > 0.3, 20, 0.5), "open")
        screen.click(*(ALARM_CLOSE if action == "alarm manager" else SYSMGR_CLOSE))
        # The dialog lies over the panes: once it has gone, their video moves there again.
        closed = wait_until(lambda: moving(screen, DIALOG_CAPTION), 20, 0.5)
        return opened and seen(closed, "close")
    tab = PLAYBACK_TAB_X if action == "playback" else TVWALL_TAB_X
    before = screen.shot()
    screen.click(tab, TITLE_Y)
    opened = seen(wait_until(lambda: changed(before, screen.shot(), PANE_AREA) > 0.3, 20, 0.5), "open")
    if action == "playback":
        screen.click(PLAYBACK_LIST_X - 50, PLAYBACK_NVR_Y, count=2)
        time.sleep(1)
        screen.click(PLAYBACK_LIST_X, PLAYBACK_FIRST_CAMERA_Y, count=2)
        time.sleep(4)
    else:
        time.sleep(2)
    screen.click(LIVE_TAB_X, TITLE_Y)
    return opened


if __name__ == "__main__":
    sys.exit(main())
