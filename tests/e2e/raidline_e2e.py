#!/usr/bin/env python3
"""Whole-program tests of the real raidline binary in a virtual X display.

Each scenario starts its own Xvfb (on a display number Xvfb picks free), runs
raidline there with a home and configuration folder of its own and SDL's
silent sound driver, drives it with xdotool and reads the screen from the
file Xvfb keeps it in. Screenshots of every window are written to the folder
given by --shots.

    raidline_e2e.py --exe build/src/app/raidline --shots DIR SCENARIO
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.dont_write_bytecode = True  # keep the source folder clean of caches
import xhelp  # noqa: E402
import xwd  # noqa: E402
from xvfb import Xvfb  # noqa: E402

# The fourteen files of the ROM set and their sizes.
ROM_FILES = [
    ("s1.2d", 2048), ("s2.2e", 2048), ("s3.2f", 2048), ("s4.2h", 2048),
    ("s5.2j", 2048), ("s6.2l", 2048), ("s7.2m", 2048), ("s8.2p", 2048),
    ("ot1.5c", 2048), ("ot2.5d", 2048), ("ot3.5e", 2048),
    ("c2.5f", 2048), ("c1.5h", 2048), ("c01s.6e", 32),
]

# Both CPUs: DI, then JR to itself. The video RAM stays clear, so the whole
# picture is tile 0, which the graphics below make a pattern of stripes.
IDLE = bytes([0xF3, 0x18, 0xFE])

LOG_ENTRY = re.compile(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d ")
WAIT = 30  # seconds for anything to happen on a machine that may be busy


class Failure(Exception):
    pass


class NoWindow(Failure):
    """The program ran on but its window never appeared."""


def check(cond, what):
    if not cond:
        raise Failure(what)


def make_roms(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, size in ROM_FILES:
            data = bytearray(size)
            if name in ("s1.2d", "ot1.5c"):
                data[: len(IDLE)] = IDLE
            elif name.startswith("c") and size == 2048:
                data[:] = bytes([0x0F, 0xF0, 0x33, 0xCC]) * 512
            elif size == 32:
                data[:] = bytes((i * 37 + 7) & 0xFF for i in range(32))
            z.writestr(name, bytes(data))


class Display(Xvfb):
    """An Xvfb server of its own, 1280 by 800 unless told another size, whose
    screen is kept in a file."""

    def __init__(self, workdir, size="1280x800"):
        self.fbdir = os.path.join(workdir, "fb")
        os.makedirs(self.fbdir)
        super().__init__(self.fbdir, size)

    def xdo(self, *args):
        out = subprocess.run(["xdotool", *args], env={"DISPLAY": self.name, "PATH": os.environ["PATH"]},
                             capture_output=True, text=True, timeout=WAIT)
        return out.stdout

    def shot(self):
        return xwd.read(os.path.join(self.fbdir, "Xvfb_screen0"))


class Program:
    """raidline running on a display, with its own home and configuration."""

    def __init__(self, display, exe, args, workdir, cwd=None):
        self.display = display
        self.home = os.path.join(workdir, "home")
        self.config = os.path.join(workdir, "config")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.config, exist_ok=True)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": display.name,
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "SDL_AUDIODRIVER": "dummy",
        }
        # The sanitizer build's settings (make test-asan) reach the program too.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        self.errpath = os.path.join(workdir, "stderr.txt")
        self.errfile = open(self.errpath, "wb")
        self.proc = subprocess.Popen([exe, *args], cwd=cwd or workdir, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.errfile)

    def stderr(self):
        self.errfile.flush()
        with open(self.errpath, encoding="utf-8", errors="replace") as f:
            return f.read()

    def settings(self):
        path = os.path.join(self.config, "raidline", "settings.json")
        try:
            with open(path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def window(self, title):
        """Waits for the window with exactly this title; returns its id."""
        deadline = time.time() + WAIT
        while time.time() < deadline:
            check(self.proc.poll() is None, "raidline ended (status %s) before its window %r appeared:\n%s"
                  % (self.proc.returncode, title, self.stderr()))
            ids = self.display.xdo("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$").split()
            if ids:
                return int(ids[0])
            time.sleep(0.2)
        raise NoWindow("no window %r after %d s\n%s" % (title, WAIT, self.diagnosis()))

    def diagnosis(self):
        """What the program and the display look like now: its standard error,
        the windows that exist, and every thread's stack when gdb is there."""
        names = self.display.xdo("search", "--name", ".")
        lines = ["stderr:", self.stderr(), "windows: %s" % " ".join(names.split())]
        if shutil.which("gdb") and self.proc.poll() is None:
            try:
                out = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt"],
                                     capture_output=True, text=True, timeout=WAIT)
                lines += ["stacks:", out.stdout]
            except subprocess.TimeoutExpired:
                lines.append("stacks: gdb did not answer")
        return "\n".join(lines)

    def geometry(self, win):
        out = self.display.xdo("getwindowgeometry", "--shell", str(win))
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def key(self, win, name):
        self.display.xdo("windowfocus", "--sync", str(win))
        self.display.xdo("key", name)

    def shot(self, win, path):
        """The window's part of the screen, also written as a PNG."""
        time.sleep(0.5)  # a few frames, so that the latest picture is shown
        x, y, w, h = self.geometry(win)
        s = self.display.shot().crop(x, y, w, h)
        s.write_png(path)
        return s

    def wait(self, what):
        try:
            return self.proc.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("raidline did not end after %s" % what)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.errfile.close()


def lit(r, g, b):
    return r > 24 or g > 24 or b > 24


def white(r, g, b):
    return r > 200 and g > 200 and b > 200


def wait_for(cond, what):
    deadline = time.time() + WAIT
    while time.time() < deadline:
        if cond():
            return
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def press_until(p, win, key, cond, what):
    """Presses key and waits for cond; on a machine so loaded that the X
    server drops the press before the window has it, the key is pressed
    again, but only while nothing has changed, so a press is never counted
    twice."""
    for attempt in range(3):
        before = cond()
        p.key(win, key)
        deadline = time.time() + WAIT / 3
        while time.time() < deadline:
            if cond():
                return
            time.sleep(0.1)
        check(before == cond(), "timed out waiting for " + what)
    raise Failure("timed out waiting for " + what)


# --- scenarios ---------------------------------------------------------------

def scenario_window(ctx):
    """A ROM zip on the command line: the game window, L, Escape."""
    roms = os.path.join(ctx.work, "roms", "set.zip")
    os.makedirs(os.path.dirname(roms))
    make_roms(roms)
    p = ctx.start([roms])
    win = p.window("Raidline")
    x, y, w, h = p.geometry(win)
    check((w, h) == (1152, 648), "window is %dx%d, not 1152x648" % (w, h))
    check(xhelp.resizable(ctx.display.name, win), "the game window cannot be resized")
    time.sleep(1.5)
    check(p.proc.poll() is None, "raidline ended on its own:\n" + p.stderr())

    # The landscape view at three times 384 by 216 fills the window: side
    # panels on the left, the DIP-switch button at the bottom left.
    s = p.shot(win, ctx.png("window-landscape"))
    check(s.crop(0, 0, 290, 648).count(lit) > 500, "no side panel in the landscape view")
    check(s.crop(3 * 3 + 6, 197 * 3 + 6, 73 * 3 - 12, 16 * 3 - 12).count(lit) > 500, "no DIP-switch button")

    # L: the portrait view, 224 by 256 twice enlarged and centred (x 352 to
    # 800, y 68 to 580); nothing is drawn beside it.
    before = p.settings()
    p.key(win, "l")
    wait_for(lambda: (p.settings() or {}).get("View") == 1, "settings.json to record the portrait view")
    check(before is None or before.get("View") == 0, "the view was already portrait: %r" % before)
    s = p.shot(win, ctx.png("window-portrait"))
    check(s.crop(0, 0, 350, 648).count(lit) == 0, "something drawn left of the portrait picture")
    check(s.crop(802, 0, 350, 648).count(lit) == 0, "something drawn right of the portrait picture")
    check(s.crop(352, 68, 448, 512).count(lit) > 10000, "no game picture in the portrait view")

    # Resized by the user: the landscape picture at the largest whole factor
    # that fits (2 in 800 by 600: 768 by 432 at 16, 84).
    p.key(win, "l")
    wait_for(lambda: (p.settings() or {}).get("View") == 0, "settings.json to record the landscape view")
    ctx.display.xdo("windowsize", "--sync", str(win), "800", "600")
    time.sleep(0.5)
    s = p.shot(win, ctx.png("window-resized"))
    check((s.width, s.height) == (800, 600), "window is %dx%d after resizing" % (s.width, s.height))
    check(s.crop(0, 0, 800, 82).count(lit) == 0, "something drawn above the picture")
    check(s.crop(0, 518, 800, 82).count(lit) == 0, "something drawn below the picture")
    check(s.crop(16 + 3 * 2 + 4, 84 + 197 * 2 + 4, 73 * 2 - 8, 16 * 2 - 8).count(lit) > 300,
          "no DIP-switch button at twice the size")

    # F8: run-ahead 1, kept in the settings, the game still drawn; two more
    # presses go round to none, which the file leaves out.
    def run_ahead():
        st = p.settings()
        return None if st is None else st.get("RunAhead", 0)

    for frames in (1, 2, 0):
        press_until(p, win, "F8", lambda: run_ahead() == frames, "settings.json to record run-ahead %d" % frames)
        if frames == 1:
            time.sleep(0.3)
            s = p.shot(win, ctx.png("window-run-ahead"))
            check(s.crop(16, 84, 768, 432).count(lit) > 10000, "no picture with run-ahead 1")
    check("RunAhead" not in p.settings(), "settings.json keeps a run-ahead of 0: %r" % p.settings())

    p.key(win, "Escape")
    status = p.wait("Escape")
    check(status == 0, "status %d after Escape, not 0:\n%s" % (status, p.stderr()))
    st = p.settings()
    check(st is not None and st.get("View") == 0 and st.get("Plus") is True,
          "settings.json does not hold the view shown last: %r" % st)


def scenario_error_escape(ctx):
    """No ROM set anywhere: the error window, its log entry, Escape."""
    p = ctx.start_without_roms([])
    win = p.window("Raidline - ROM problem")
    _, _, w, h = p.geometry(win)
    check((w, h) == (960, 720), "error window is %dx%d, not 960x720" % (w, h))
    check(not xhelp.resizable(ctx.display.name, win), "the error window can be resized")

    log = p.stderr()
    check(LOG_ENTRY.match(log), "no date and time before the log entry: %r" % log)
    check("ROM set not found." in log.splitlines()[0], "the problem is not in the log: %r" % log)

    # The text: white, from (6, 6) on the 320 by 240 screen, three times
    # enlarged: its first line lies between y 18 and 66.
    s = p.shot(win, ctx.png("error"))
    check(s.crop(0, 0, 960, 18).count(white) == 0, "something drawn above the text")
    check(s.crop(0, 0, 18, 720).count(white) == 0, "something drawn left of the text")
    check(s.crop(18, 18, 942, 48).count(white) > 300, "no first line of text")
    check(s.crop(18, 66, 942, 654).count(white) > 300, "no further lines of text")

    p.key(win, "Escape")
    status = p.wait("Escape")
    check(status == 1, "status %d after Escape on the error screen, not 1" % status)


def scenario_error_close(ctx):
    """The error window's close button ends the program with status 1 too."""
    p = ctx.start_without_roms([])
    win = p.window("Raidline - ROM problem")
    time.sleep(0.5)
    xhelp.close_window(ctx.display.name, win)
    status = p.wait("the close button")
    check(status == 1, "status %d after closing the error window, not 1" % status)


def scenario_game_close(ctx):
    """The game window's close button is a regular end: status 0, settings saved."""
    roms = os.path.join(ctx.work, "set.zip")
    make_roms(roms)
    p = ctx.start(["-classic", roms])
    win = p.window("Raidline")
    time.sleep(0.5)
    xhelp.close_window(ctx.display.name, win)
    status = p.wait("the close button")
    check(status == 0, "status %d after closing the game window, not 0:\n%s" % (status, p.stderr()))
    st = p.settings()
    check(st is not None and st.get("View") == 1, "settings not saved on closing: %r" % st)


def scenario_args(ctx):
    """Flags, unknown dash arguments and empty arguments."""
    roms = os.path.join(ctx.work, "set.zip")
    make_roms(roms)

    # -classic wins over -plus; "-h", "-x" and "" are ignored.
    p = ctx.start(["-plus", "-h", "", roms, "-x", "-classic"])
    win = p.window("Raidline")
    s = p.shot(win, ctx.png("args-classic"))
    check(s.crop(0, 0, 350, 648).count(lit) == 0, "-classic did not start in the portrait view")
    p.key(win, "Escape")
    check(p.wait("Escape") == 0, "status not 0")
    st = p.settings()
    check(st is not None and st.get("View") == 1 and st.get("Plus") is False,
          "-classic -plus should give the portrait view with the statistics off: %r" % st)
    p.stop()

    # Then "--plus" alone: landscape with statistics whatever was stored.
    p = ctx.start(["--plus", roms])
    win = p.window("Raidline")
    s = p.shot(win, ctx.png("args-plus"))
    check(s.crop(0, 0, 290, 648).count(lit) > 500, "--plus did not start in the landscape view")
    p.key(win, "Escape")
    check(p.wait("Escape") == 0, "status not 0")
    st = p.settings()
    check(st is not None and st.get("View") == 0 and st.get("Plus") is True, "--plus not applied: %r" % st)
    p.stop()

    # With no ROM set anywhere, an empty argument and a dash argument are not
    # paths: the program searches and reports "not found", not an archive it
    # could not open.
    p = ctx.start_without_roms(["", "--fullscreen", "-"])
    p.window("Raidline - ROM problem")
    log = p.stderr()
    check("ROM set not found." in log and "Could not load" not in log, "unexpected problem text: %r" % log)


def recorded_ticks(path):
    """The kinds of the tick records of an input recording (version 2: its
    chunks' data one after the other): the frames each tick ran, or
    "rewind"."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"RAIDRECD", "not a recording: %r" % data[:8])
    check(int.from_bytes(data[8:12], "little") == 2, "not a recording of version 2")
    body = b""
    at = 20
    while at + 8 <= len(data):
        size = int.from_bytes(data[at:at + 4], "little")
        check(at + 8 + size <= len(data), "a chunk is cut off in a finished recording")
        body += data[at + 4:at + 4 + size]
        at += 8 + size
    check(at == len(data), "bytes after the last chunk of a finished recording")
    at = 4 + int.from_bytes(body[:4], "little")  # past the start state
    ticks = []
    while at < len(body):
        kind = body[at]
        if kind == 0x01:
            at += 3
        elif kind == 0x02:
            at += 1
        elif kind == 0x03:
            at += 6 + int.from_bytes(body[at + 2:at + 6], "little")
        elif kind in (0x04, 0x05):
            at += 2 + body[at + 1]
        elif kind == 0x20:
            ticks.append("rewind")
            at += 1
        else:
            check(0x10 <= kind <= 0x14, "unknown record %#x" % kind)
            ticks.append(kind - 0x10)
            at += 1 if kind == 0x10 else 4
    return ticks


def scenario_states(ctx):
    """The machine's own keys in the real window, with an input recording."""
    roms = os.path.join(ctx.work, "set.zip")
    make_roms(roms)
    recording = os.path.join(ctx.work, "run.rec")

    # A recording that cannot be written is refused at the start, in the
    # window that shows why.
    p = ctx.start(["--record", os.path.join(roms, "run.rec"), roms])
    win = p.window("Raidline - ROM problem")
    check("cannot write the input recording" in p.stderr(), "no word of the recording: %r" % p.stderr())
    p.key(win, "Escape")
    check(p.wait("Escape") == 1, "status not 1 after a recording that cannot be written")

    p = ctx.start(["--record", recording, roms])
    win = p.window("Raidline")
    time.sleep(0.5)
    # Written as play goes: the start is there at once, and a chunk a second.
    wait_for(lambda: os.path.getsize(recording) > 20 + 8 + 1000, "the recording's start in its file")

    # F7 chooses slot 1, F2 saves into it.
    states = os.path.join(p.config, "raidline", "states")
    p.key(win, "F7")
    p.key(win, "F2")

    def saved():
        names = os.listdir(states) if os.path.isdir(states) else []
        return [n for n in names if n.endswith("-1.state")]
    wait_for(lambda: saved(), "F2 to save a state in slot 1")
    with open(os.path.join(states, saved()[0]), "rb") as f:
        check(f.read(8) == b"RAIDSNAP", "the slot's file is not a save state")

    # F10 pauses ("PAUSED" at the bottom); K steps one frame; F10 resumes.
    # Then a tick of fast-forward, one of rewind, and F4 loads the slot.
    toast = (384, 549, 384, 33)  # the toast's rows, the middle of the picture
    before = p.shot(win, ctx.png("states-saved")).crop(*toast)
    p.key(win, "F10")
    after = p.shot(win, ctx.png("states-paused")).crop(*toast)
    check(after.rows != before.rows, "no new toast after F10")
    p.key(win, "k")
    time.sleep(0.3)
    p.key(win, "F10")
    time.sleep(0.3)
    p.key(win, "grave")
    time.sleep(0.3)
    p.key(win, "BackSpace")
    time.sleep(0.3)
    p.key(win, "F4")
    time.sleep(0.3)
    p.key(win, "Escape")
    status = p.wait("Escape")
    check(status == 0, "status %d after Escape, not 0:\n%s" % (status, p.stderr()))

    # The recording, finished at the end, saw every one of those keys.
    ticks = recorded_ticks(recording)
    check(0 in ticks, "no paused tick recorded")
    check(4 in ticks, "no fast-forward tick recorded")
    check("rewind" in ticks, "no rewind tick recorded")
    paused = ticks.index(0)
    check(1 in ticks[paused:] and ticks[paused:].index(1) < ticks[paused:].index(4),
          "no frame advance or resume recorded after the pause")


def scenario_options(ctx):
    """F1: the options screen over both views, and a key bound on it with the mouse."""
    roms = os.path.join(ctx.work, "set.zip")
    make_roms(roms)
    p = ctx.start([roms])
    win = p.window("Raidline")
    time.sleep(1)

    # The screen's green background fills the window at three times 384 by
    # 216 in either view, where the DIP-switch screen goes.
    def green(r, g, b):
        return abs(r - 18) < 4 and abs(g - 60) < 4 and abs(b - 34) < 4

    def covered():
        return p.display.shot().crop(*p.geometry(win)).count(green) > 300000

    for view, name in ((0, "options-landscape"), (1, "options-portrait")):
        check(not covered(), "the options screen is there before F1")
        press_until(p, win, "F1", covered, "F1 to open the options screen")
        s = p.shot(win, ctx.png(name))
        check(s.crop(0, 0, 1152, 648).count(white) > 2000, "no text on the options screen")
        p.key(win, "Escape")
        wait_for(lambda: not covered(), "Escape to close the options screen")
        if view == 0:
            press_until(p, win, "l", lambda: (p.settings() or {}).get("View") == 1, "L to the portrait view")

    # Fire's first key cell (104 to 184, 102 to 112 on the screen), then Q:
    # fire is Q and Space from then on, and settings.json says so.
    press_until(p, win, "F1", covered, "F1 to open the options screen again")
    x, y, _, _ = p.geometry(win)
    ctx.display.xdo("mousemove", "--sync", str(x + 144 * 3 + 1), str(y + 107 * 3 + 1))
    ctx.display.xdo("click", "1")
    time.sleep(0.3)
    p.shot(win, ctx.png("options-waiting"))
    p.key(win, "q")
    wait_for(lambda: (p.settings() or {}).get("Bindings", {}).get("Fire") == ["KeyQ", "Space"],
             "settings.json to bind fire to Q and Space")
    p.key(win, "Escape")
    wait_for(lambda: not covered(), "Escape to close the options screen")
    p.key(win, "Escape")
    status = p.wait("Escape")
    check(status == 0, "status %d after Escape, not 0:\n%s" % (status, p.stderr()))


# Where the debugger's panes start in its window of 1280 by 800 (x, y, width,
# height), as it lays them out.
DEBUGGER_PANES = {
    "Run": (0, 0, 420, 60), "Registers": (0, 60, 420, 386), "Breakpoints": (0, 446, 420, 114),
    "Disassembly": (420, 0, 380, 560), "Video": (800, 0, 480, 380), "Sound": (800, 380, 480, 180),
    "Console": (0, 560, 700, 240), "Memory": (700, 560, 580, 240),
}
TITLE_COLOURS = ((41, 74, 122), (10, 10, 10))  # a pane's title bar, focused or not


def labels(path):
    """The addresses of a z80asm label file: name -> int."""
    out = {}
    with open(path) as f:
        for line in f:
            name, _, value = line.partition(":")
            value = value.strip()
            if value.startswith("equ $"):
                out[name.strip()] = int(value[5:], 16)
    return out


def scenario_debugger(ctx):
    """The debugger's window beside the game: opened by --debugger with the
    machine stopped, a breakpoint on a label set and reached from its
    console, a step by its key, its panes in a screenshot, the held and the
    running game, closed, and opened again by Pause in the game's window."""
    check(ctx.testrom and ctx.symbols, "the debugger scenario needs --testrom and --symbols")
    nmi_handler = labels(ctx.symbols)["nmi_handler"]
    trace = os.path.join(ctx.work, "step.trace")
    p = ctx.start(["--debugger", "--symbols", ctx.symbols, ctx.testrom])
    game = p.window("Raidline")
    dbg = p.window("Raidline - debugger")
    ctx.display.xdo("windowmove", "--sync", str(game), "0", "0")
    ctx.display.xdo("windowmove", "--sync", str(dbg), "1200", "0")
    _, _, w, h = p.geometry(dbg)
    check((w, h) == (1280, 800), "the debugger's window is %dx%d, not 1280x800" % (w, h))

    def command(text):
        # The console's input line, at the bottom of its pane.
        x, y, pw, ph = DEBUGGER_PANES["Console"]
        ctx.display.xdo("windowfocus", "--sync", str(dbg))
        ctx.display.xdo("mousemove", "--window", str(dbg), str(x + pw // 2), str(y + ph - 14))
        ctx.display.xdo("click", "1")
        time.sleep(0.3)
        ctx.display.xdo("type", "--delay", "30", text)
        ctx.display.xdo("key", "Return")
        time.sleep(0.5)

    def held(what):
        first = p.shot(game, ctx.png("debugger-game-" + what))
        time.sleep(1.0)
        return first.rows == p.shot(game, ctx.png("debugger-game-" + what + "-later")).rows

    # Stopped from the start: the game's picture stands still.
    time.sleep(1.0)
    check(held("start"), "the game's picture changed while the debugger held the machine")

    # A breakpoint by its label, run to; then one step by F11 over the
    # debugger's window, caught in a trace of the main CPU.
    command("bp nmi_handler")
    command("g")
    command("trace %s main" % trace)
    ctx.display.xdo("windowfocus", "--sync", str(dbg))
    ctx.display.xdo("mousemove", "--window", str(dbg), "600", "300")
    ctx.display.xdo("key", "F11")
    time.sleep(0.5)
    command("trace off")
    with open(trace) as f:
        lines = f.read().splitlines()
    check(len(lines) == 1, "the step traced %d instructions, not 1: %r" % (len(lines), lines))
    check(lines[0].split()[:2] == ["main", "%04X" % nmi_handler],
          "the step did not run the instruction at nmi_handler (%04X): %r" % (nmi_handler, lines[0]))
    check(held("at-breakpoint"), "the game's picture changed while stopped at the breakpoint")

    # The panes where they are laid out, each with its title bar and text;
    # the disassembly marks the PC's row (yellow) and the breakpoint (red).
    s = p.shot(dbg, ctx.png("debugger"))
    for name, (x, y, pw, ph) in DEBUGGER_PANES.items():
        title = s.crop(x + 2, y + 2, pw - 4, 14)
        check(title.count(lambda r, g, b: (r, g, b) in TITLE_COLOURS) > title.width * title.height // 2,
              "no title bar of the %s pane at (%d, %d)" % (name, x, y))
        check(title.count(white) > 20, "no title on the %s pane" % name)
        check(s.crop(x + 2, y + 20, pw - 4, ph - 24).count(lit) > 300, "nothing in the %s pane" % name)
    x, y, pw, ph = DEBUGGER_PANES["Disassembly"]
    rows = s.crop(x, y, pw, ph)
    check(rows.count(lambda r, g, b: r > 230 and g > 230 and b < 130) > 50, "no PC row in the disassembly")
    check(rows.count(lambda r, g, b: r > 230 and g < 100 and b < 100) > 5, "no breakpoint mark in the disassembly")
    x, y, pw, ph = DEBUGGER_PANES["Video"]
    check(s.crop(x, y, pw, ph).count(lambda r, g, b: max(r, g, b) - min(r, g, b) > 60) > 2000,
          "no coloured tiles in the video pane")

    # Going on (F5) without the breakpoint: the game moves.
    command("bpdel all")
    ctx.display.xdo("key", "F5")
    time.sleep(0.5)
    check(not held("running"), "the game's picture stood still after F5")

    # Closing the debugger's window lets the game run on; Pause over the
    # game's window opens it again.
    xhelp.close_window(ctx.display.name, dbg)
    deadline = time.time() + WAIT
    while ctx.display.xdo("search", "--onlyvisible", "--name", "^Raidline - debugger$").split():
        check(time.time() < deadline, "the debugger's window stayed after its close button")
        time.sleep(0.2)
    check(p.proc.poll() is None, "raidline ended when the debugger's window closed:\n" + p.stderr())
    check(not held("debugger-closed"), "the game's picture stood still with the debugger closed")
    p.key(game, "Pause")
    p.window("Raidline - debugger")

    xhelp.close_window(ctx.display.name, game)
    status = p.wait("the game window's close button")
    check(status == 0, "status %d after closing the game window, not 0:\n%s" % (status, p.stderr()))


SCENARIOS = {
    "window": scenario_window,
    "error-escape": scenario_error_escape,
    "error-close": scenario_error_close,
    "game-close": scenario_game_close,
    "args": scenario_args,
    "states": scenario_states,
    "options": scenario_options,
    "debugger": scenario_debugger,
}

# The screen of a scenario whose windows need more room than 1280 by 800.
SCREENS = {"debugger": "2560x1000"}


class Context:
    def __init__(self, exe, shots, name, work, display, testrom=(None, None)):
        self.exe = exe
        self.testrom, self.symbols = testrom
        self.shots = shots
        self.name = name
        self.work = work
        self.display = display
        self.programs = []
        self.config_work = os.path.join(work, "run")
        os.makedirs(self.config_work)

    def png(self, what):
        os.makedirs(self.shots, exist_ok=True)
        return os.path.join(self.shots, what + ".png")

    def start(self, args, exe=None, cwd=None):
        # The same home and configuration for every run of a scenario, so
        # that settings carry over from one run to the next.
        p = Program(self.display, exe or self.exe, args, self.config_work, cwd)
        self.programs.append(p)
        return p

    def start_without_roms(self, args):
        # A copy of the program deep in the temporary folder, so that none of
        # the places searched (working folder, the program's folder and its
        # neighbours, home) can hold a ROM zip.
        bindir = os.path.join(self.work, "a", "b", "c", "bin")
        os.makedirs(bindir, exist_ok=True)
        exe = os.path.join(bindir, "raidline")
        if not os.path.exists(exe):
            shutil.copy2(self.exe, exe)
        cwd = os.path.join(self.work, "empty")
        os.makedirs(cwd, exist_ok=True)
        return self.start(args, exe, cwd)

    def close(self):
        for p in self.programs:
            p.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--shots", default=os.path.join(tempfile.gettempdir(), "raidline-shots"))
    ap.add_argument("--testrom", help="the self-test ROM set (the debugger scenario)")
    ap.add_argument("--symbols", help="its main program's label file")
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    # A window that never appears has been seen, rarely, on a loaded machine
    # and never again when run at once: the scenario gets one more try on a
    # fresh display, and what the program was doing is printed either way.
    for attempt in (1, 2):
        failure = run_scenario(exe, a.shots, a.scenario, tuple(p and os.path.abspath(p) for p in (a.testrom, a.symbols)))
        if failure is None:
            print("PASS %s (screenshots in %s)%s" % (a.scenario, a.shots, "" if attempt == 1 else " on the second try"))
            return 0
        print("FAIL %s: %s" % (a.scenario, failure))
        if not isinstance(failure, NoWindow):
            return 1
    return 1


def run_scenario(exe, shots, scenario, testrom):
    """Runs one scenario on a display of its own; its failure, or None."""
    with tempfile.TemporaryDirectory(prefix="raidline-e2e-") as work:
        display = Display(work, SCREENS.get(scenario, "1280x800"))
        ctx = Context(exe, shots, scenario, work, display, testrom)
        try:
            SCENARIOS[scenario](ctx)
        except Failure as f:
            return f
        finally:
            ctx.close()
            display.stop()
    return None


if __name__ == "__main__":
    sys.exit(main())
