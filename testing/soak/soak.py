#!/usr/bin/env python3
"""The client under faults for a set time (a soak).

    soak.py BUILD SECONDS OUT [DESK_TREE]

Starts an X server of its own, two NVR simulators of eight cameras each on loopback (their
items file and a day of records, as `make run` gives them), and the real corvane_desk
against both; logs in and plays the sixteen cameras in the sixteen panes, all by real input
through the X server. The client comes from DESK_TREE when given (the AddressSanitizer tree,
say), the simulators and the data folder's set-up always from BUILD. Until SECONDS have
passed:
- every 10 s one fault on a request the client sends again and again (read from the
  simulator's request log): refused, unanswered, answered late, answered short or garbled
  (the simulator's control channel; the last three act on the request's answer). One fault
  at a time per NVR: the next is set once the simulator applied it; one not met within
  150 s is withdrawn (and counted so); one not yet met is set once more after the NVR's
  drop or restart, which clear it;
- every 30 s one NVR's link dropped (its sessions reset, the client connects again; a drop
  counts once the simulator showed it: its sessions went to none or the client registered
  again) or one simulator killed and started again on its port, the NVR and the kind each in
  turn on its own, so that each NVR is both dropped and killed;
- every 20 s the driver opens and closes a window by real input (system management, the alarm
  manager, the playback page with a search and play, the TV wall), each judged by its own X
  window or by what the page shows (a dialog that went of itself before its close button was
  pressed is counted apart, as vanished, not as closed by input), and then checks that the
  main window takes input again (a page tab clicked changes the screen) and that its sixteen
  panes play;
- every 5 s the client's resident memory, threads and open files are noted; their growth is
  given over the last five minutes, or over the last half of a run shorter than ten.
After each link's return every pane of that NVR must play again within 30 s. At the end the
client is asked to close (SIGTERM runs its close sequence), and its output is read for
sanitizer reports once it has ended. The faults counted are those the simulators applied
(their control command fault-count, read before each is killed and at the end). The figures
are printed and kept in OUT/soak-figures.txt; the status is 1 when the client ended before
its time or not cleanly, a sanitizer reported, a link's drop was not shown, a pane did not
come back, or a window did not open, did not close, or left the main window without input.
"""
import datetime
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
TREE_FOLD_X = 22  # the fold mark left of an NVR's row
BAR_Y, SIXTEEN_X = 1035, 647
TITLE_Y, LIVE_TAB_X, PLAYBACK_TAB_X, TVWALL_TAB_X = 13, 240, 372, 625
MENU_DX, MENU_SYSMGR_Y, MENU_ALARM_Y = 85, 465, 177
# The dialogs' X windows (by title) and their close buttons from the window's top left.
SYSMGR_TITLE, ALARM_TITLE = "SysMgrDialog", "NVRAlarmManagerWnd"
SYSMGR_CLOSE, ALARM_CLOSE = (666, 619), (943, 17)
# The playback page: its device list with the NVR's row and its first camera below, and the
# inside of the first of its four panes.
PLAYBACK_LIST_X, PLAYBACK_NVR_Y, PLAYBACK_FIRST_CAMERA_Y = 360, 74, 98
PLAYBACK_PANE = (640, 150, 340, 300)
PLAYBACK_EXPANDER_AT = (292, PLAYBACK_FIRST_CAMERA_Y - 6)  # where an NVR row has its expander
# The TV wall page's device tree: the NVR's row and the groups under it.
WALL_TREE = (285, 40, 230, 70)
PASSWORD = "quorl846"
CAMERAS_PER_NVR = 8
RECOVER_S = 30
# How long the client waits for an NVR's one wait slot before it sends an awaited request all the
# same (its wait steps for a busy slot times the step). While a silent fault holds the slot each
# of the playback round's requests can come that much later, so its steps allow for it.
SLOT_WAIT_S = 30
PAGE_STEP_S = 20 + SLOT_WAIT_S
FAULT_EVERY_S, LINK_EVERY_S, DRIVER_EVERY_S, SAMPLE_EVERY_S = 10, 30, 20, 5
# The end of the run over which memory, threads and open files must stay flat.
FLAT_TAIL_S = 300
# How long a dropped link may take to show its drop (the sessions at none, or a new register).
DROP_SHOWN_S = 30
# How long a fault may wait for its request before it is withdrawn: longer than the time to
# its NVR's next drop or restart, after which the client asks its login's requests again.
FAULT_UNMET_S = 150
FAULT_KINDS = ["nack 1 1", "silent 1", "delay 3000 1", "short 1", "garble 1"]
# The simulator's names of the kinds it counts (fault-count), the drops of nodes among them.
APPLIED_KINDS = ["nack", "silent", "delay", "drop", "short", "garble"]
# Requests the faults leave alone: the connection's own handshake (the register request,
# which logs the user in) and the login request, whose faults are covered by the dropped
# links.
NC_NVR_REGISTER_REQ, NC_NVR_LOGIN_REQ = 13000, 13021
# The live view's start of a camera is spared too: a refused or unanswered start leaves its
# pane without video by design, and the panes' return after each link is what the soak judges.
NC_NVR_START_MONITOR_REQ = 13200
# The playback page's requests for a camera placed in a pane: its month of records, the
# record search of the day and the play start. The playback round judges them, and a
# refused or unanswered one leaves that pane without records by design: they are spared as
# well, or a fault set on one (they come again at every playback round) fails the round.
NC_NVR30_GET_RECMONTHLIST_REQ, NC_NVR30_QUERY_DVSEVENT_REQ, NC_NVR30_START_PLAYREC_REQ = 15715, 15720, 15730
SPARED_EVENTS = {NC_NVR_REGISTER_REQ, NC_NVR_LOGIN_REQ, NC_NVR_START_MONITOR_REQ, NC_NVR30_GET_RECMONTHLIST_REQ,
                 NC_NVR30_QUERY_DVSEVENT_REQ, NC_NVR30_START_PLAYREC_REQ}


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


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


def todays_start():
    return int(datetime.datetime.combine(datetime.date.today(), datetime.time()).timestamp())


class Screen:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=f":{display}")

    def xdo(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=False, capture_output=True, text=True)

    def click(self, x, y, button=1, count=1):
        self.xdo("mousemove", x, y)
        self.xdo("click", "--repeat", count, "--delay", 80, button)

    def move(self, x, y):
        self.xdo("mousemove", x, y)

    def key(self, k):
        self.xdo("key", k)

    def type(self, text):
        self.xdo("type", "--delay", 60, text)

    def mapped(self):
        """The ids of the mapped top-level windows, with a title or not (a menu has none)."""
        return set(self.xdo("search", "--onlyvisible", "--maxdepth", "1", "--name", "").stdout.split())

    def windows(self):
        """The mapped top-level windows with a title: {title: (x, y, w, h)}."""
        shown = self.mapped()
        r = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True, text=True)
        out = {}
        for line in r.stdout.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "(.*)": .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line)
            if m and str(int(m.group(1), 16)) in shown:
                out.setdefault(m.group(2), tuple(int(m.group(i)) for i in (5, 6, 3, 4)))
        return out

    def window(self, name):
        """The place of the first mapped window whose title holds `name`, or None."""
        for title, rect in self.windows().items():
            if name in title:
                return rect[:2]
        return None

    def shot(self):
        r = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env, capture_output=True)
        return r.stdout if len(r.stdout) == W * H * 3 else None

    def keep(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)


def colours(shot, rect, step=3, cap=64):
    if not shot:
        return 0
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


def tree_row_shown(shot, y):
    """The device tree's row at height `y` shows a name and an icon."""
    return colours(shot, (TREE_X - 40, y - 8, 120, 16), 1, 8) >= 3


def unfold_nvr_rows(screen, nvrs, seconds):
    """Each NVR's row of the device tree, listed folded, unfolded by its fold mark as an
    operator does it, the first NVR's first: True once the last camera of each is listed.
    A click is given time to show the rows before the next (a second click folds again)."""
    end = time.monotonic() + seconds
    for k in range(nvrs):
        nvr_row = TREE_NVR_Y + k * (CAMERAS_PER_NVR + 1) * TREE_ROW_H
        # Below a folded row its last camera's place is empty (or the next NVR's cameras',
        # which come folded too).
        last_camera = nvr_row + CAMERAS_PER_NVR * TREE_ROW_H

        def unfolded():
            return tree_row_shown(screen.shot(), last_camera)

        def step():
            if unfolded():
                return True
            if colours(screen.shot(), (TREE_FOLD_X - 6, nvr_row - 6, 12, 12), 1, 8) < 2:
                return False  # no fold mark yet: the NVR's cameras are not listed
            screen.click(TREE_FOLD_X, nvr_row)
            return wait_until(unfolded, 3, 0.2)

        if not wait_until(step, max(end - time.monotonic(), 0), 0.5):
            return False
    return True


def drawn_still(screen, title):
    """The window titled `title` shows its contents and no longer changes from one shot to the
    next (its pages laid out and read)."""
    rect = next((r for t, r in screen.windows().items() if title in t), None)
    if rect is None:
        return True  # it went of itself
    x, y, w, h = rect
    x, y = max(x, 0), max(y, 0)
    w, h = min(w, W - x), min(h, H - y)
    if w <= 0 or h <= 0:
        return True
    first, second = screen.shot(), screen.shot()
    return colours(second, (x, y, w, h)) >= 8 and changed(first, second, (x, y, w, h)) == 0.0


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


def camera_row(shot):
    """The playback list's second row is a camera's: a name, and no expander left of it."""
    y = PLAYBACK_FIRST_CAMERA_Y
    return colours(shot, (PLAYBACK_LIST_X - 20, y - 8, 80, 16), 1, 8) >= 3 and \
        colours(shot, PLAYBACK_EXPANDER_AT + (12, 14), 1, 8) <= 1


def wall_tree(screen):
    """The TV wall page's device tree shows its NVRs' rows: text that stands still (where
    the live page has the first pane's video)."""
    first = screen.shot()
    return colours(first, WALL_TREE, 1, 8) >= 3 and changed(first, screen.shot(), WALL_TREE) == 0


def shows_moving_video(screen, rect):
    """Many colours in `rect`, and a picture that changes (waits a little for the change)."""
    first = screen.shot()
    if colours(first, rect) < 32:
        return False
    return wait_until(lambda: changed(first, screen.shot(), rect) > 0.01, 5, 0.3)


class Sim:
    def __init__(self, build, src, out, index, clip, records):
        self.build, self.src, self.out, self.index, self.clip, self.records = build, src, out, index, clip, records
        self.port, self.control = free_port(), free_port()
        self.log = os.path.join(out, f"requests-{index}.log")
        self.proc = None
        self.starts = 0
        # The faults applied by the simulator's earlier processes, by kind.
        self.applied_before = {k: 0 for k in APPLIED_KINDS}
        # The fault set and not yet applied: {line, kind, event, base (the kind's applied
        # count when it was set), since}; a reset or restart clears it in the simulator, and
        # it is set there once more afterwards.
        self.pending = None
        # How many fault periods each request event was seen in, and the (event, kind) of
        # faults withdrawn unmet (their request is not answered that way, or not sent again).
        self.periods_seen = {}
        self.unmet = set()
        self.withdrawn = {k.split()[0]: 0 for k in FAULT_KINDS}

    def note_requests(self, events):
        for e in events:
            self.periods_seen[e] = self.periods_seen.get(e, 0) + 1

    def target(self, recent, kind):
        """A request the client is about to send again, for a fault of `kind`: one seen in the
        last period and in earlier ones (sent again and again), else one of the last period,
        else one sent again and again before, else one it sent since the start (a login's
        request, sent again at the next login); None when there is none."""
        def fit(events):
            return sorted(e for e in events if (e, kind) not in self.unmet)
        recurring = {e for e, n in self.periods_seen.items() if n >= 2}
        for events in (recent & recurring, recent, recurring, set(self.periods_seen)):
            if fit(events):
                return random.choice(fit(events))
        return None

    def fault(self, event, kind):
        """Sets the fault on the request `event`; True when the simulator took it."""
        line = f"fault {event} {kind}"
        name = kind.split()[0]
        base = self.applied()[name]
        if control(self.control, line) != "ok":
            return False
        self.pending = {"line": line, "kind": name, "event": event, "base": base, "since": time.monotonic()}
        return True

    def settle(self):
        """Looks at the pending fault: 'applied', 'withdrawn' (cleared unmet after
        FAULT_UNMET_S), or None while it still waits or none is pending."""
        p = self.pending
        if p is None:
            return None
        if self.applied()[p["kind"]] > p["base"]:
            self.pending = None
            return "applied"
        if time.monotonic() - p["since"] >= FAULT_UNMET_S:
            control(self.control, f"clear {p['event']}")
            self.pending = None
            # Applied between the look and the clear: counted as applied.
            if self.applied()[p["kind"]] > p["base"]:
                return "applied"
            self.unmet.add((p["event"], p["kind"]))
            self.withdrawn[p["kind"]] += 1
            with open(os.path.join(self.out, "faults.log"), "a") as f:
                f.write(f"{time.strftime('%H:%M:%S')} NVR {self.index} withdrawn unmet: {p['line']}\n")
            return "withdrawn"
        return None

    def rearm(self):
        """After a reset or restart: the pending fault, unless met before, is set again."""
        if self.pending is not None and self.settle() is None:
            control(self.control, self.pending["line"])

    def start(self):
        devices = []
        for d in range(1, CAMERAS_PER_NVR + 1):
            devices += ["--device", f"{d}:N{self.index}-Cam{d}:online:127.0.0.1:1"]
        self.starts += 1
        out = open(os.path.join(self.out, f"nvrsim-{self.index}-{self.starts}.log"), "w")
        self.proc = subprocess.Popen(
            [f"{self.build}/bin/nvrsim", "--listen", "127.0.0.1", "--port", str(self.port), "--user",
             "admin:admin123", "--items", os.path.join(self.src, "testing/nvrsim/items/desk.ini"), "--records",
             self.records, "--control", str(self.control), "--request-log", self.log, *devices, "--clip", self.clip,
             "352x288"], stdout=out, stderr=subprocess.STDOUT)
        return wait_until(lambda: control(self.control, "notify 14001 -").startswith("ok"), 30)

    def applied_now(self):
        """The faults this process has applied so far, by kind; None when it does not answer."""
        m = re.fullmatch(r"ok((?: \w+ \d+)+)", control(self.control, "fault-count"))
        if not m:
            return None
        words = m.group(1).split()
        return {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}

    def applied(self):
        now = self.applied_now() or {}
        return {k: self.applied_before[k] + now.get(k, 0) for k in APPLIED_KINDS}

    def kill(self):
        """Kills the process, its counts of applied faults kept first."""
        now = self.applied_now()
        if now is None:
            return False
        for k in APPLIED_KINDS:
            self.applied_before[k] += now.get(k, 0)
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        return True

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def sessions(self):
        """The sessions logged in, or None when the simulator does not answer."""
        m = re.match(r"ok (\d+)", control(self.control, "notify 14001 -"))
        return int(m.group(1)) if m else None

    def drop(self):
        """Resets the NVR's sessions. True once the drop is shown: the simulator took the
        reset and its sessions went to none, or the client registered again after it (a
        return quicker than the look); False when the client was not logged in to be dropped,
        the reset was refused or nothing showed it within the bound."""
        if not self.sessions():
            return False
        at = self.log_size()
        if control(self.control, "reset") != "ok":
            return False
        return wait_until(lambda: self.sessions() == 0 or NC_NVR_REGISTER_REQ in self.events_since(at)[0],
                          DROP_SHOWN_S, 0.05)

    def log_size(self):
        try:
            return os.path.getsize(self.log)
        except OSError:
            return 0

    def events_since(self, since):
        """The request events logged after offset `since`, and the log's end."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(since)
                text = f.read()
        except OSError:
            return set(), since
        events = {int(line.split()[0]) for line in text.splitlines() if line.split() and line.split()[0].isdigit()}
        return events, since + len(text.encode())

    def recent_events(self, since):
        events, end = self.events_since(since)
        return events - SPARED_EVENTS, end


def flat_tail(samples):
    """The samples over which the figures must stay flat, and that stretch's name: the last
    five minutes of a run of ten or more, else its last half, so that it never covers the
    start."""
    span = samples[-1][0] - samples[0][0]
    tail_s = FLAT_TAIL_S if span >= 2 * FLAT_TAIL_S else span / 2
    name = "last 5 min" if tail_s == FLAT_TAIL_S else f"last half ({tail_s:.0f} s)"
    return name, [x for x in samples if x[0] >= samples[-1][0] - tail_s]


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


def sanitizer_lines(text):
    """The lines of a sanitizer's report in the client's output."""
    marks = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: AddressSanitizer",
             "SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer")
    return [line for line in text.splitlines() if any(m in line for m in marks)]


class World:
    """The X server, the simulators and the client, as the soak starts them."""

    def __init__(self, build, desk_tree, out):
        self.build, self.desk_tree, self.out = build, desk_tree, out
        self.src = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
        self.started, self.sims, self.desk, self.screen = [], [], None, None
        self.report = []

    def say(self, text):
        line = f"[{time.strftime('%H:%M:%S')}] {text}"
        print(line, flush=True)
        self.report.append(line)

    def start(self):
        """True once sixteen panes play from both simulators."""
        out = self.out
        shutil.rmtree(out, ignore_errors=True)
        run = os.path.join(out, "run")
        for d in ("home", "config", "data"):
            os.makedirs(os.path.join(run, d))
        # The X server takes a free display number itself and writes it once it listens: two
        # soaks started together cannot pick the same one (the second's server would end,
        # and its client would run on the first's screen).
        number_r, number_w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(number_w), "-screen", "0", f"{W}x{H}x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=open(os.path.join(out, "xvfb.log"), "w"),
                                pass_fds=(number_w,))
        os.close(number_w)
        self.started.append(xvfb)
        with os.fdopen(number_r) as f:
            number = f.readline().strip()  # empty when the server ended
        if not number.isdigit():
            self.say("the X server did not start")
            return False
        display = int(number)
        screen = self.screen = Screen(display)
        clip = os.path.join(out, "clip.h264")
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=352x288:rate=25", "-frames:v", "50", "-c:v", "libx264", "-preset", "veryfast",
                        "-pix_fmt", "yuv420p", "-g", "25", "-bf", "0", "-x264-params", "aud=1", "-f", "h264", clip],
                       check=True)
        # A record a minute through the whole of today, which the playback page searches.
        records = f"1440:{todays_start()}"
        self.sims = [Sim(self.build, self.src, out, k, clip, records) for k in (1, 2)]
        for s in self.sims:
            if not s.start():
                self.say(f"simulator {s.index} did not start")
                return False
        env = dict(os.environ, DISPLAY=f":{display}", HOME=f"{run}/home", XDG_CONFIG_HOME=f"{run}/config",
                   XDG_DATA_HOME=f"{run}/data")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("CORVANE_LOG_DIR", None)
        # A client of the sanitizer tree: a report ends it (its output keeps the report), leaks
        # are looked for at its end, with the project's suppressions of outside libraries.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        suppressions = os.path.join(out, "lsan.supp")
        with open(suppressions, "w") as f:
            for name in ("cmake/lsan.supp", "testing/soak/lsan-desk.supp"):
                f.write(open(os.path.join(self.src, name)).read() + "\n")
        env.setdefault("LSAN_OPTIONS", f"suppressions={suppressions}")
        subprocess.run([f"{self.build}/bin/desk_run_setup", ",".join(f"127.0.0.1:{s.port}" for s in self.sims)],
                       env=env, check=True, capture_output=True)
        self.desk = subprocess.Popen([f"{self.desk_tree}/bin/corvane_desk"], env=env,
                                     stdout=open(os.path.join(out, "desk.log"), "w"), stderr=subprocess.STDOUT)
        self.started.append(self.desk)

        # The local login as an operator does it.
        if not wait_until(lambda: (screen.window("LocalUserLogInOut") is not None), 180, 0.5):
            self.say("no login window")
            return False
        for _ in range(4):
            login = screen.window("LocalUserLogInOut")
            if not login:
                break
            screen.click(login[0] + 253, login[1] + 75)
            screen.key("ctrl+a")
            screen.key("BackSpace")
            screen.type(PASSWORD)
            screen.click(login[0] + 222, login[1] + 209)
            if wait_until(lambda: screen.window("LocalUserLogInOut") is None, 20, 0.5):
                break
        if not wait_until(lambda: all(s.sessions() >= 1 for s in self.sims), 90, 0.5):
            self.say("the client did not log in to both NVRs")
            return False
        # The tree lists the cameras of both NVRs, each NVR's row unfolded by its fold mark.
        if not unfold_nvr_rows(screen, len(self.sims), 90):
            self.say("the device tree does not list the cameras of both NVRs")
            screen.keep(os.path.join(out, "tree.png"))
            return False
        screen.click(SIXTEEN_X, BAR_Y)
        # The cameras of both NVRs, one double click each: the NVR's row, its cameras below.
        rows = []
        for k in range(len(self.sims)):
            nvr_row = TREE_NVR_Y + k * (CAMERAS_PER_NVR + 1) * TREE_ROW_H
            rows += [nvr_row + TREE_ROW_H * (c + 1) for c in range(CAMERAS_PER_NVR)]
        # One camera plays before the next is asked for, as an operator goes (a camera that
        # does not come within the bound is left to the count of all sixteen below).
        for y in rows:
            before = len(playing_panes(screen))
            screen.click(TREE_X, y, count=2)
            wait_until(lambda: len(playing_panes(screen)) > before, 15, 0.2)
        if not wait_until(lambda: len(playing_panes(screen)) == 16, 90, 1):
            self.say(f"only panes {sorted(playing_panes(screen))} play after the cameras were opened")
            screen.keep(os.path.join(out, "start.png"))
            return False
        self.say(f"16 panes play from {len(self.sims)} simulators")
        return True

    def end_desk(self):
        """Asks the client to close (SIGTERM runs its close sequence); its exit status, or
        None when it had to be killed."""
        if self.desk is None:
            return None
        if self.desk.poll() is None:
            self.desk.send_signal(signal.SIGTERM)
            try:
                self.desk.wait(120)  # a sanitizer's leak check at the end takes a while
            except subprocess.TimeoutExpired:
                self.desk.kill()
                self.desk.wait()
                return None
        return self.desk.returncode

    def stop(self):
        for p in reversed(self.started):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for s in self.sims:
            s.stop()


class Driver:
    """Opens and closes the client's windows by real input, and judges each step by what the
    X server shows. A step that failed keeps the screen as `keep`-STEP.png."""

    def __init__(self, world):
        self.world, self.screen = world, world.screen

    def seen(self, ok, keep, step):
        if not ok:
            self.screen.keep(f"{keep}-{step}.png")
        return ok

    def dialog(self, action, keep):
        """The NVR's context menu, its entry, the dialog's window seen; then its close button,
        pressed only once the dialog is up, and the window gone. (opened, closed by input,
        vanished: gone before its close button was pressed)"""
        screen = self.screen
        title = SYSMGR_TITLE if action == "system management" else ALARM_TITLE
        before = screen.mapped()
        screen.click(TREE_X, TREE_NVR_Y, button=3)
        menu = wait_until(lambda: screen.mapped() - before, 20, 0.2)
        if not self.seen(menu, keep, "menu"):
            return False, False, False
        screen.click(TREE_X + MENU_DX, MENU_SYSMGR_Y if action == "system management" else MENU_ALARM_Y)
        opened = self.seen(wait_until(lambda: screen.window(title) is not None, 30, 0.5), keep, "open")
        if not opened:
            screen.key("Escape")  # the menu, if it is still up
            return False, False, False
        # The window shows its contents before it is closed, as an operator waits for them.
        place = screen.window(title)
        if place is not None:
            wait_until(lambda: drawn_still(screen, title), 20, 0.2)
        if place is None or screen.window(title) is None:
            self.seen(False, keep, "vanished")
            return True, False, True  # it went of itself: no input closed it
        dx, dy = ALARM_CLOSE if action == "alarm manager" else SYSMGR_CLOSE
        closed = False
        for _ in range(3):  # a click the window took while it was still being built is repeated
            screen.click(place[0] + dx, place[1] + dy)
            if wait_until(lambda: screen.window(title) is None, 20, 0.5):
                closed = True
                break
        if not self.seen(closed, keep, "close"):
            screen.key("Escape")  # so that the rounds after this one meet the main window
        return True, closed, False

    def page(self, action, keep):
        """The playback page with a search and play of its first camera, or the TV wall page
        with its device tree, then the live page again. (opened, closed by input, False)"""
        screen = self.screen
        before = screen.shot()
        if action == "playback":
            screen.click(PLAYBACK_TAB_X, TITLE_Y)
            # The page shows its list; its first NVR's row is opened to its cameras unless it
            # is (the row below it is then a camera's, or the next NVR's with its expander).
            shown = wait_until(lambda: changed(before, screen.shot(), PANE_AREA) > 0.3, 20, 0.5)
            listed = shown and wait_until(lambda: camera_row(screen.shot()), 2, 0.5)
            for _ in range(10):
                if listed:
                    break
                screen.click(PLAYBACK_LIST_X - 50, PLAYBACK_NVR_Y, count=2)
                listed = wait_until(lambda: camera_row(screen.shot()), 3, 0.2)
            if not self.seen(shown and listed, keep, "list"):
                screen.click(LIVE_TAB_X, TITLE_Y)
                return False, False, False
            ok = self.play_first_camera(keep)
        else:
            screen.click(TVWALL_TAB_X, TITLE_Y)
            ok = self.seen(wait_until(lambda: changed(before, screen.shot(), PANE_AREA) > 0.3, 20, 0.5), keep, "open")
            ok = ok and self.seen(wait_until(lambda: wall_tree(screen), 20, 0.5), keep, "wall-tree")
        # Back on the live page: its panes in place of the page's.
        page_shot = screen.shot()
        screen.click(LIVE_TAB_X, TITLE_Y)
        left = self.seen(wait_until(lambda: changed(page_shot, screen.shot(), PANE_AREA) > 0.3, 20, 0.5), keep,
                         "leave")
        return ok, left, False

    def play_first_camera(self, keep):
        """The first camera double-clicked: the NVR is asked for its records and to play
        them, and the first pane shows the recording moving."""
        screen = self.screen
        logs = {s.index: s.log_size() for s in self.world.sims}

        def asked(event):
            return any(event in s.events_since(logs[s.index])[0] for s in self.world.sims)

        screen.click(PLAYBACK_LIST_X, PLAYBACK_FIRST_CAMERA_Y, count=2)
        # A pane that took the camera asks first for its month of records.
        placed = self.seen(wait_until(lambda: asked(NC_NVR30_GET_RECMONTHLIST_REQ), PAGE_STEP_S, 0.5), keep, "place")
        if not placed:
            return False
        searched = self.seen(wait_until(lambda: asked(NC_NVR30_QUERY_DVSEVENT_REQ), PAGE_STEP_S, 0.5), keep,
                             "search")
        # A new profile plays automatically once the day's records have arrived.
        played = searched and self.seen(wait_until(lambda: asked(NC_NVR30_START_PLAYREC_REQ), PAGE_STEP_S, 0.5),
                                        keep, "play")
        picture = played and self.seen(wait_until(lambda: shows_moving_video(screen, PLAYBACK_PANE), 30, 0.5), keep,
                                       "picture")
        screen.move(PLAYBACK_PANE[0] + 10, PLAYBACK_PANE[1] + PLAYBACK_PANE[3] + 300)
        return picture

    def takes_input(self, keep):
        """The main window answers a click on a page tab (the screen changes to that page)
        and the live page comes back; a window left disabled fails here."""
        screen = self.screen
        # From the live page: a round that failed midway may have left its page shown, and a
        # click on the tab of the page already shown changes nothing.
        screen.click(LIVE_TAB_X, TITLE_Y)
        time.sleep(1)
        before = screen.shot()
        screen.click(PLAYBACK_TAB_X, TITLE_Y)
        went = self.seen(wait_until(lambda: changed(before, screen.shot(), PANE_AREA) > 0.3, 20, 0.5), keep,
                         "input")
        away = screen.shot()
        screen.click(LIVE_TAB_X, TITLE_Y)
        back = wait_until(lambda: changed(away, screen.shot(), PANE_AREA) > 0.3, 20, 0.5)
        return went and self.seen(back, keep, "input-back")

    def run(self, action, keep):
        """(opened, closed by input, vanished) of the window or page of `action`."""
        if action in ("system management", "alarm manager"):
            return self.dialog(action, keep)
        return self.page(action, keep)


def main():
    if len(sys.argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    build, seconds, out = os.path.abspath(sys.argv[1]), int(sys.argv[2]), os.path.abspath(sys.argv[3])
    desk_tree = os.path.abspath(sys.argv[4]) if len(sys.argv) == 5 else build
    for program in (f"{desk_tree}/bin/corvane_desk", f"{build}/bin/nvrsim", f"{build}/bin/desk_run_setup"):
        if not os.access(program, os.X_OK):
            sys.stderr.write(f"soak: {program} is not built\n")
            return 2
    world = World(build, desk_tree, out)
    say = world.say
    try:
        if not world.start():
            return 1
        screen, sims, desk = world.screen, world.sims, world.desk
        say(f"the client of {desk_tree}, the simulators of {build}")
        driver = Driver(world)
        pane_of = {s.index: set(range((s.index - 1) * CAMERAS_PER_NVR, s.index * CAMERAS_PER_NVR)) for s in sims}

        faults_set = {k.split()[0]: 0 for k in FAULT_KINDS}
        links = {"link dropped": 0, "simulator killed": 0, "drop not shown": 0}
        recoveries, windows, samples = [], [], []
        offsets = {s.index: 0 for s in sims}
        began = time.monotonic()
        next_fault, next_link, next_driver, next_sample = began, began + LINK_EVERY_S, began + 5, began
        link_turn = driver_turn = 0
        counts_lost = False
        while time.monotonic() - began < seconds and desk.poll() is None:
            now = time.monotonic()
            if now >= next_sample:
                f = proc_figures(desk.pid)
                if f:
                    samples.append((now - began, *f))
                next_sample = now + SAMPLE_EVERY_S
            if now >= next_fault:
                # What each NVR was asked in the last period; its fault, if met, is done.
                recent = {}
                for s in sims:
                    recent[s.index], offsets[s.index] = s.recent_events(offsets[s.index])
                    s.note_requests(recent[s.index])
                    s.settle()
                free = [s for s in sims if s.pending is None]
                if free:
                    s = random.choice(free)
                    kind = random.choice(FAULT_KINDS)
                    name = kind.split()[0]
                    event = s.target(recent[s.index], name)
                    if event is not None and s.fault(event, kind):
                        faults_set[name] += 1
                        with open(os.path.join(out, "faults.log"), "a") as f:
                            f.write(f"{time.strftime('%H:%M:%S')} NVR {s.index} fault {event} {kind}\n")
                # After a long wait (a link's return) the next fault comes a period later, not
                # in a burst of those that were due meanwhile.
                next_fault = now + FAULT_EVERY_S
            if now >= next_link:
                # The NVR in turn, and drop or kill in turn over the NVRs' rounds: each NVR is
                # both dropped and killed (drop 1, drop 2, kill 1, kill 2, ...).
                s = sims[link_turn % len(sims)]
                kill = (link_turn // len(sims)) % 2 == 1
                link_turn += 1
                if kill:
                    if not s.kill():
                        counts_lost = True
                        say(f"NVR {s.index}: its fault counts could not be read before it was killed")
                        s.proc.kill()
                        s.proc.wait()
                    time.sleep(5)  # the NVR stays away a while
                    s.start()
                    offsets[s.index] = 0
                    links["simulator killed"] += 1
                elif s.drop():
                    links["link dropped"] += 1
                else:
                    links["drop not shown"] += 1
                    say(f"NVR {s.index}: its link's drop is not shown (the reset refused, or its sessions did not "
                        "go to none and the client did not register again)")
                # The fault not yet met waits for the client's next login and requests.
                s.rearm()
                # The link is back once the client has logged in again.
                if not wait_until(lambda: (s.sessions() or 0) >= 1, 90, 0.2):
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
                if not ok:
                    screen.keep(os.path.join(out, f"link-{link_turn}-not-back.png"))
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
                keep = os.path.join(out, f"window-{driver_turn}")
                opened, closed, vanished = driver.run(action, keep)
                # The main window takes input again, and its live page plays.
                answers = driver.takes_input(keep)
                back = wait_until(lambda: len(playing_panes(screen)) == 16, RECOVER_S, 1)
                windows.append((action, opened, closed, answers, back, vanished))
                if not (opened and closed and answers and back):
                    say(f"{action}: opened {'yes' if opened else 'NO'}, closed by input "
                        f"{'yes' if closed else 'NO, it vanished by itself' if vanished else 'NO'}, "
                        f"main window takes input {'yes' if answers else 'NO'}, "
                        f"16 panes play {'yes' if back else 'NO'}")
                next_driver = time.monotonic() + DRIVER_EVERY_S
            time.sleep(0.2)

        ended = desk.poll() is not None
        lines = [f"soak of {seconds} s: client {'ENDED (code %s)' % desk.returncode if ended else 'running at the end'}"]
        for s in sims:
            s.settle()
        withdrawn = {k: sum(s.withdrawn[k] for s in sims) for k in faults_set}
        waiting = sum(1 for s in sims if s.pending is not None)
        lines.append("faults set: " + ", ".join(f"{k} {v}" for k, v in faults_set.items())
                     + " (one not met set once more after its NVR's next drop or restart)")
        lines.append("faults withdrawn unmet after %d s: " % FAULT_UNMET_S
                     + ", ".join(f"{k} {v}" for k, v in withdrawn.items()) + f"; still waiting at the end: {waiting}")
        applied = {k: 0 for k in APPLIED_KINDS}
        for s in sims:
            for k, v in s.applied().items():
                applied[k] += v
        lines.append("faults applied by the simulators: " + ", ".join(f"{k} {v}" for k, v in applied.items())
                     + (" (counts of a killed simulator missing)" if counts_lost else ""))
        lines.append("links: " + ", ".join(f"{k} {v}" for k, v in links.items()))
        good = sum(1 for r in recoveries if r[3])
        worst = max((r[2] for r in recoveries), default=0)
        lines.append(f"links back: {good} of {len(recoveries)} with every pane playing within {RECOVER_S} s "
                     f"(slowest {worst:.0f} s)")
        whole = sum(1 for w in windows if all(w[1:5]))
        vanished = sum(1 for w in windows if w[5])
        lines.append(f"windows opened and closed by input: {whole} of {len(windows)} with the main window taking "
                     f"input and 16 panes playing after; vanished by themselves before their close: {vanished}")
        for action in dict.fromkeys(w[0] for w in windows):
            mine = [w for w in windows if w[0] == action]
            lines.append(f"  {action}: {len(mine)} rounds; not opened {sum(not w[1] for w in mine)}, not closed "
                         f"by input {sum(w[1] and not w[2] and not w[5] for w in mine)}, vanished "
                         f"{sum(w[5] for w in mine)}, main window without input {sum(not w[3] for w in mine)}, "
                         f"panes not back {sum(not w[4] for w in mine)}")
        if samples:
            tail_name, half = flat_tail(samples)
            for i, name, unit in ((1, "resident memory", "kB"), (2, "threads", ""), (3, "open files", "")):
                first, last = samples[0][i], samples[-1][i]
                lo, hi = min(x[i] for x in half), max(x[i] for x in half)
                lines.append(f"{name}: start {first}{unit}, end {last}{unit}; {tail_name} {lo}..{hi}{unit}, "
                             f"growth {half[-1][i] - half[0][i]:+d}{unit}")
        with open(os.path.join(out, "soak-samples.tsv"), "w") as f:
            f.write("seconds\trss_kb\tthreads\tfds\n")
            for x in samples:
                f.write(f"{x[0]:.0f}\t{x[1]}\t{x[2]}\t{x[3]}\n")
        # The client closes; a sanitizer reports leaks and some errors only as it ends, so its
        # output is read after that.
        status = world.end_desk() if not ended else desk.returncode
        clean = ended is False and status == 0
        lines.append(f"client closed: {'cleanly (code 0)' if clean else 'NOT cleanly (%s)' % status}")
        reports = sanitizer_lines(open(os.path.join(out, "desk.log"), errors="replace").read())
        lines.append(f"sanitizer report: {'YES, ' + str(len(reports)) + ' lines (desk.log)' if reports else 'none'}")
        lines += [f"  {r}" for r in reports[:10]]
        for line in lines:
            say(line)
        with open(os.path.join(out, "soak-figures.txt"), "w") as f:
            f.write("\n".join(world.report) + "\n")
        # A window that vanished by itself is counted apart; its round fails only on the main
        # window's input or the panes after it.
        broken = sum(1 for w in windows if not all(w[1:5]) and not (w[5] and w[3] and w[4]))
        failed = not clean or reports or good < len(recoveries) or broken or links["drop not shown"]
        return 1 if failed else 0
    finally:
        world.stop()


if __name__ == "__main__":
    sys.exit(main())
