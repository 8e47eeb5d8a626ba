#!/usr/bin/env python3
"""The Windows programs, cross-built, run under wine.

    windows_test.py --build DIR --host-build DIR --wine SCRIPT --shots DIR SCENARIO

headless-identical  raidline-headless.exe and the host's raidline-headless
                    write the same PNG and WAV bytes for the same script
unicode             a ROM path and a configuration folder with "é" and "日本":
                    settings, F2 and F4 on a save state slot, save states
                    and a recording written, read and played back there
unicode-window      a user named with them: raidline.exe on a zip in such a
                    folder, its settings in that user's %AppData%
window              raidline.exe opens its "Raidline" window, Escape ends it
                    with status 0, settings.json lands in %AppData%\\raidline
error-escape        no ROM set: the error window with the Windows text;
error-close         Escape, or its close button, ends the program with status 1
linked              both programs and raidline_libretro.dll need no DLL but
                    Windows' own, and the DLL exports the libretro API alone

Every run goes through scripts/wine.sh, which keeps wine's prefix in the
build folder and away from the user's own files. The window scenarios use a
virtual X display of their own, as the host's window tests do.
"""

import argparse
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import raidline_e2e as e2e  # noqa: E402
from raidline_e2e import Failure, check, lit, white  # noqa: E402

# The problem text on Windows, line by line.
NOT_FOUND = "ROM set not found.\n\nPut raidline.zip next to\nraidline.exe, or drag the zip\nonto the exe."

# A scripted game on the self-test set: coins, a start, moves and fire, so
# that the picture and the sound both change along the run.
SCRIPT = ["--frames", "600", "--key", "Digit5@60", "--key", "Digit1@120", "--key", "ArrowLeft@200-260",
          "--key", "ArrowUp@280-330", "--key", "Space@240-420", "--key", "X@300-310"]


class Setup:
    def __init__(self, a):
        self.build = os.path.abspath(a.build)
        self.exe = os.path.join(self.build, "src", "app", "raidline.exe")
        self.headless = os.path.join(self.build, "tools", "headless", "raidline-headless.exe")
        self.host_headless = os.path.join(os.path.abspath(a.host_build), "tools", "headless", "raidline-headless")
        self.testrom = os.path.join(self.build, "testrom", "raidline-selftest.zip")
        self.wine = os.path.abspath(a.wine)
        self.prefix = os.path.join(self.build, "wine")
        self.shots = a.shots

    def wine_run(self, args, **kw):
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        return subprocess.run([self.wine, self.prefix, *args], env=env, capture_output=True, timeout=300, **kw)

    def appdata(self, prefix=None):
        """The Roaming AppData folder of wine's user, on the host's side."""
        found = glob.glob(os.path.join(prefix or self.prefix, "drive_c", "users", "*", "AppData", "Roaming"))
        check(len(found) == 1, "no single AppData folder in the wine prefix: %r" % found)
        return found[0]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def scenario_headless_identical(s, work):
    """The emulation gives the same bytes whichever compiler built it."""
    for view in ("--plus", "--classic"):
        outputs = {}
        for name, run in (("linux", lambda args: subprocess.run([s.host_headless, *args], capture_output=True,
                                                                 timeout=300)),
                          ("windows", lambda args: s.wine_run([s.headless, *args]))):
            folder = os.path.join(work, name + view)
            os.makedirs(folder)
            files = {what: os.path.join(folder, what) for what in ("mid.png", "end.png", "run.wav")}
            r = run([*SCRIPT, view, "--config", os.path.join(folder, "cfg"), "--png-at",
                     "300:" + files["mid.png"], "--png", files["end.png"], "--wav", files["run.wav"], s.testrom])
            check(r.returncode == 0, "%s headless %s: status %d\n%s" % (name, view, r.returncode,
                                                                        r.stderr.decode(errors="replace")))
            outputs[name] = {what: digest(path) for what, path in files.items()}
        for what in ("mid.png", "end.png", "run.wav"):
            check(outputs["linux"][what] == outputs["windows"][what],
                  "%s %s differs between the Linux and the Windows build" % (view, what))
        print("%s: PNG and WAV identical (%s)" % (view, outputs["windows"]["run.wav"][:16]))


def scenario_unicode(s, work):
    """Names beyond ASCII reach the files intact, in and out."""
    folder = os.path.join(work, "Zo\u00e9", "\u65e5\u672c")
    os.makedirs(folder)
    roms = os.path.join(folder, "raidline \u00e9.zip")
    shutil.copy(s.testrom, roms)
    config = os.path.join(folder, "cfg \u65e5\u672c")
    picture = os.path.join(folder, "\u00e9cran.png")
    r = s.wine_run([s.headless, "--frames", "120", "--plus", "--key", "L@60", "--config", config, "--png", picture, roms])
    check(r.returncode == 0, "status %d\n%s" % (r.returncode, r.stderr.decode(errors="replace")))
    check(os.path.getsize(picture) > 100, "no picture at the non-ASCII path")
    with open(os.path.join(config, "settings.json"), encoding="utf-8") as f:
        text = f.read()
    check('"View": 1' in text, "settings.json in the non-ASCII folder does not hold the view: %r" % text)
    # F2 saves to the slot in the configuration folder and F4 loads it back,
    # the run recorded; the recording plays back to a save state, which loads.
    record = os.path.join(folder, "enregistr\u00e9.rec")
    r = s.wine_run([s.headless, "--frames", "12", "--key", "F2@5", "--key", "F4@10", "--toasts", "--config", config,
                    "--record", record, roms])
    out = r.stdout.decode("utf-8", errors="replace")
    check(r.returncode == 0, "status %d\n%s" % (r.returncode, r.stderr.decode(errors="replace")))
    check("tick 5: STATE 0 SAVED" in out and "tick 10: STATE 0 LOADED" in out, "F2 and F4: %r" % out)
    slots = glob.glob(os.path.join(glob.escape(config), "states", "*-0.state"))
    check(len(slots) == 1, "no slot 0 in the non-ASCII states folder: %r" % os.listdir(config))
    check(os.listdir(work) == ["Zo\u00e9"], "a folder of mangled names beside it: %r" % os.listdir(work))
    state = os.path.join(folder, "\u00e9tat.state")
    r = s.wine_run([s.headless, "--replay", record, "--toasts", "--save-state", "12:" + state, "--config", config,
                    roms])
    out = r.stdout.decode("utf-8", errors="replace")
    check(r.returncode == 0, "replay: status %d\n%s" % (r.returncode, r.stderr.decode(errors="replace")))
    check("tick 10: STATE 0 LOADED" in out, "the replay does not load the state: %r" % out)
    r = s.wine_run([s.headless, "--frames", "1", "--load-state", state, "--config", config, roms])
    check(r.returncode == 0 and os.path.getsize(state) > 1000,
          "load-state: status %d\n%s" % (r.returncode, r.stderr.decode(errors="replace")))
    # A missing archive is named as the user wrote it.
    missing = os.path.join(folder, "n\u00e9ant.zip")
    r = s.wine_run([s.headless, "--frames", "1", "--config", config, missing])
    err = r.stderr.decode("utf-8", errors="replace")
    check(r.returncode == 1 and "n\u00e9ant.zip: No such file" in err, "status %d: %r" % (r.returncode, err))


class WineProgram(e2e.Program):
    """raidline.exe under wine on a virtual display."""

    def __init__(self, s, display, args, workdir, cwd, exe, prefix=None, user=None):
        self.display = display
        self.errpath = os.path.join(workdir, "stderr-%d.txt" % time.monotonic_ns())
        self.errfile = open(self.errpath, "wb")
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        if user:
            env.update(USER=user, LOGNAME=user)  # the name of wine's user, and so of the profile folder
        self.proc = subprocess.Popen([s.wine, prefix or s.prefix, exe, *args], cwd=cwd, env=env,
                                     stdout=subprocess.DEVNULL, stderr=self.errfile)

    def window(self, title):
        """Waits for the window, then puts it at the top left of the screen:
        without a window manager wine places it anywhere, even half outside."""
        win = super().window(title)
        self.display.xdo("windowmove", str(win), "0", "0")
        time.sleep(0.5)
        return win

    def diagnosis(self):
        names = self.display.xdo("search", "--name", ".")
        return "stderr:\n%s\nwindows: %s" % (self.stderr(), " ".join(names.split()))


def start(s, display, work, args, roms_nearby):
    if roms_nearby:
        exe, cwd = s.exe, work
    else:
        # A copy deep in a folder of its own: nothing searched holds a zip.
        bindir = os.path.join(work, "a", "b", "c", "bin")
        os.makedirs(bindir, exist_ok=True)
        exe = os.path.join(bindir, "raidline.exe")
        shutil.copy2(s.exe, exe)
        cwd = os.path.join(work, "empty")
        os.makedirs(cwd, exist_ok=True)
    return WineProgram(s, display, args, work, cwd, exe)


def scenario_window(s, work, display):
    settings = os.path.join(s.appdata(), "raidline", "settings.json")
    if os.path.exists(settings):
        os.remove(settings)
    p = start(s, display, work, ["--classic", s.testrom], True)
    try:
        win = p.window("Raidline")
        time.sleep(3)
        shot = p.shot(win, os.path.join(s.shots, "window.png"))
        check(shot.count(lit) > 10000, "no game picture in the window")
        p.key(win, "Escape")
        status = p.wait("Escape")
        check(status == 0, "status %d after Escape, not 0:\n%s" % (status, p.stderr()))
    finally:
        p.stop()
    check(os.path.exists(settings), "no settings.json in %AppData%\\raidline after the run")
    print("settings.json: " + open(settings).read().replace("\n", " "))


def scenario_unicode_window(s, work, display):
    """A user whose name is not ASCII, and so is the folder of the ROM set
    dragged onto raidline.exe: the game starts, and the settings land in
    that user's AppData."""
    prefix = os.path.join(s.build, "wine-unicode")
    folder = os.path.join(work, "Zo\u00e9", "\u65e5\u672c")
    os.makedirs(folder)
    roms = os.path.join(folder, "raidline \u00e9.zip")
    shutil.copy(s.testrom, roms)
    p = WineProgram(s, display, [roms], work, work, s.exe, prefix, "Zo\u00e9\u65e5\u672c")
    try:
        win = p.window("Raidline")
        time.sleep(2)
        check(p.shot(win, os.path.join(s.shots, "unicode-window.png")).count(lit) > 10000, "no game picture")
        p.key(win, "Escape")
        status = p.wait("Escape")
        check(status == 0, "status %d after Escape, not 0:\n%s" % (status, p.stderr()))
    finally:
        p.stop()
    appdata = s.appdata(prefix)
    check("Zo\u00e9\u65e5\u672c" in appdata, "wine's user is not the one asked for: %s" % appdata)
    check(os.path.exists(os.path.join(appdata, "raidline", "settings.json")), "no settings.json in " + appdata)


# The DLLs of Windows itself the binaries may import: no C or C++ runtime,
# threads, SDL or zip library of their own beside them.
WINDOWS_DLLS = {"advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
                "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll"}
# The libretro API's functions, every one of which a front end looks up.
RETRO_API = {"retro_api_version", "retro_cheat_reset", "retro_cheat_set", "retro_deinit", "retro_get_memory_data",
             "retro_get_memory_size", "retro_get_region", "retro_get_system_av_info", "retro_get_system_info",
             "retro_init", "retro_load_game", "retro_load_game_special", "retro_reset", "retro_run",
             "retro_serialize", "retro_serialize_size", "retro_set_audio_sample", "retro_set_audio_sample_batch",
             "retro_set_controller_port_device", "retro_set_environment", "retro_set_input_poll",
             "retro_set_input_state", "retro_set_video_refresh", "retro_unload_game", "retro_unserialize"}


def pe_tables(path):
    """The DLLs a Windows binary imports and the names it exports, as
    objdump -p lists them."""
    objdump = shutil.which("x86_64-w64-mingw32-objdump")
    check(objdump is not None, "x86_64-w64-mingw32-objdump is not installed")
    text = subprocess.run([objdump, "-p", path], capture_output=True, text=True, check=True).stdout
    imports = {line.split(":", 1)[1].strip().lower() for line in text.splitlines() if "DLL Name:" in line}
    exports, in_names = set(), False
    for line in text.splitlines():
        if line.strip() == "[Ordinal/Name Pointer] Table":
            in_names = True
        elif in_names and line.strip().startswith("["):
            exports.add(line.split("]", 1)[1].strip())
        elif in_names:
            in_names = False
    return imports, exports


def scenario_linked(s, work):
    core = os.path.join(s.build, "src", "libretro", "raidline_libretro.dll")
    for path in (s.exe, s.headless, core):
        imports, exports = pe_tables(path)
        name = os.path.basename(path)
        check(imports and imports <= WINDOWS_DLLS, "%s imports %s" % (name, sorted(imports - WINDOWS_DLLS)))
        print("%s imports %s" % (name, " ".join(sorted(imports))))
    check(exports == RETRO_API, "raidline_libretro.dll exports %s beyond the API and lacks %s" %
          (sorted(exports - RETRO_API), sorted(RETRO_API - exports)))
    print("raidline_libretro.dll exports the %d functions of the libretro API alone" % len(exports))


def text_bands(shot):
    """The horizontal bands of the picture that hold white text."""
    bands, start = [], None
    for y in range(shot.height):
        row = shot.crop(0, y, shot.width, 1).count(white) > 0
        if row and start is None:
            start = y
        if not row and start is not None:
            bands.append((start, y))
            start = None
    if start is not None:
        bands.append((start, shot.height))
    return bands


def scenario_error(s, work, display, close):
    p = start(s, display, work, [], False)
    try:
        win = p.window("Raidline - ROM problem")
        display.xdo("mousemove", "1279", "799")  # the pointer away from the text
        time.sleep(1)
        shot = p.shot(win, os.path.join(s.shots, "error.png"))
        log = p.stderr()
        check(NOT_FOUND + "\n" in log, "the log does not hold the Windows text exactly: %r" % log)
        # Five lines, the second empty: four bands of text, the widest gap
        # after the first.
        bands = text_bands(shot)
        check(len(bands) == 4, "%d lines of text on the error screen, not 4: %r" % (len(bands), bands))
        gaps = [b[0] - a[1] for a, b in zip(bands, bands[1:])]
        check(gaps[0] > max(gaps[1:]), "no empty line after the first: %r" % bands)
        if close:
            e2e.xhelp.close_window(display.name, win)
        else:
            p.key(win, "Escape")
        status = p.wait("closing the error window")
        check(status == 1, "status %d after closing the error window, not 1" % status)
    finally:
        p.stop()


SCENARIOS = {
    "headless-identical": scenario_headless_identical,
    "unicode": scenario_unicode,
    "window": scenario_window,
    "unicode-window": scenario_unicode_window,
    "error-escape": lambda s, work, display: scenario_error(s, work, display, False),
    "error-close": lambda s, work, display: scenario_error(s, work, display, True),
    "linked": scenario_linked,
}
WINDOWED = {"window", "unicode-window", "error-escape", "error-close"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--host-build", required=True)
    ap.add_argument("--wine", required=True)
    ap.add_argument("--shots", required=True)
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    a = ap.parse_args()
    s = Setup(a)
    os.makedirs(s.shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="raidline-windows-") as work:
        display = e2e.Display(work) if a.scenario in WINDOWED else None
        try:
            if display:
                SCENARIOS[a.scenario](s, work, display)
            else:
                SCENARIOS[a.scenario](s, work)
        except Failure as f:
            print("FAIL %s: %s" % (a.scenario, f))
            return 1
        finally:
            if display:
                display.stop()
    print("PASS %s" % a.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
