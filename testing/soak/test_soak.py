#!/usr/bin/env python3
"""The soak driver's own counts: a link's drop counts only once the simulator showed it, a
dialog that went of itself is not counted as closed by input, and the flat figures of a
short run cover its last half, not the whole run."""
import os
import socket
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402


class FakeControl:
    """A simulator's control channel on loopback: each line gets the answer `answers` gives
    for it (a function of the line)."""

    def __init__(self, answers):
        self.answers, self.lines = answers, []
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                line = conn.makefile().readline().strip()
                self.lines.append(line)
                conn.sendall((self.answers(line) + "\n").encode())

    def close(self):
        self.sock.close()


class DropTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.sim = soak.Sim("/nonexistent", "/nonexistent", self.dir.name, 1, "clip", "records")
        open(self.sim.log, "w").close()
        self.old_bound, soak.DROP_SHOWN_S = soak.DROP_SHOWN_S, 1

    def tearDown(self):
        soak.DROP_SHOWN_S = self.old_bound
        self.dir.cleanup()

    def drop_with(self, answers, on_reset=None):
        state = {"reset": False}

        def answer(line):
            if line == "reset":
                state["reset"] = True
                if on_reset:
                    on_reset()
            return answers(line, state["reset"])

        control = FakeControl(answer)
        self.sim.control = control.port
        try:
            return self.sim.drop(), control.lines
        finally:
            control.close()

    def test_a_drop_counts_only_when_shown(self):
        def register():
            with open(self.sim.log, "a") as f:
                f.write(f"{soak.NC_NVR_REGISTER_REQ} 0 1 -\n")

        cases = [
            # (what the simulator answers: f(line, after the reset), on the reset, shown, reset sent)
            ("sessions go to none", lambda l, r: "ok" if l == "reset" else f"ok {0 if r else 1}", None, True, True),
            ("back before the look, registered again",
             lambda l, r: "ok" if l == "reset" else "ok 1", register, True, True),
            ("reset refused", lambda l, r: "error busy" if l == "reset" else "ok 1", None, False, True),
            ("sessions stay, no new register", lambda l, r: "ok" if l == "reset" else "ok 1", None, False, True),
            ("no client to drop", lambda l, r: "ok" if l == "reset" else "ok 0", None, False, False),
            ("the simulator does not answer", lambda l, r: "", None, False, False),
        ]
        for name, answers, on_reset, shown, reset_sent in cases:
            with self.subTest(name):
                got, lines = self.drop_with(answers, on_reset)
                self.assertEqual(got, shown)
                self.assertEqual("reset" in lines, reset_sent)

    def test_sessions_of_a_silent_simulator_are_unknown(self):
        control = FakeControl(lambda line: "error unknown command")
        self.sim.control = control.port
        try:
            self.assertIsNone(self.sim.sessions())
        finally:
            control.close()


class FakeScreen:
    """The dialog's X window shows after the menu entry and goes `vanish_after` looks at it
    later by itself; a click on its close button closes it at once."""

    def __init__(self, vanish_after):
        self.vanish_after, self.looks, self.up, self.kept, self.clicks = vanish_after, 0, False, [], []

    def mapped(self):
        return {"menu"} if self.clicks else set()

    def click(self, x, y, button=1, count=1):
        self.clicks.append((x, y, button))
        if len(self.clicks) == 2:
            self.up = True  # the menu entry opens the dialog
        elif len(self.clicks) > 2:
            self.up = False  # its close button

    def window(self, title):
        if not self.up:
            return None
        self.looks += 1
        if self.vanish_after is not None and self.looks > self.vanish_after:
            self.up = False
            return None
        return (100, 100, 700, 650)

    def windows(self):
        return {}

    def key(self, k):
        pass

    def keep(self, path):
        self.kept.append(path)


class DialogTest(unittest.TestCase):
    def run_dialog(self, vanish_after):
        screen = FakeScreen(vanish_after)
        world = type("World", (), {"screen": screen})()
        return soak.Driver(world).dialog("system management", "/tmp/keep"), screen

    def test_a_dialog_gone_of_itself_is_vanished_not_closed_by_input(self):
        for name, vanish_after, expected in [
            ("closed by its button", None, (True, True, False)),
            ("gone once it was seen", 1, (True, False, True)),
            ("gone while it was being drawn", 2, (True, False, True)),
        ]:
            with self.subTest(name):
                got, screen = self.run_dialog(vanish_after)
                self.assertEqual(got, expected)
                # Its close button is pressed only while it is there.
                self.assertEqual(len(screen.clicks), 3 if expected[1] else 2)


class FlatTailTest(unittest.TestCase):
    def test_a_short_run_gives_its_last_half(self):
        for seconds, name, first in [(150, "last half (75 s)", 75), (600, "last 5 min", 300),
                                     (900, "last 5 min", 600)]:
            with self.subTest(seconds):
                samples = [(t, 0, 0, 0) for t in range(0, seconds + 1, 5)]
                got_name, tail = soak.flat_tail(samples)
                self.assertEqual(got_name, name)
                self.assertEqual(tail[0][0], first)
                self.assertEqual(tail[-1][0], seconds)


if __name__ == "__main__":
    unittest.main()
