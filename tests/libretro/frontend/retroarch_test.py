#!/usr/bin/env python3
"""The libretro core in a real front end: Debian's RetroArch.

Each scenario starts its own Xvfb (on a display number Xvfb picks free) and
runs RetroArch there with a configuration generated in a temporary folder:
its home, configuration, save, system, state and core-options folders all
inside it, never the user's. RetroArch loads the core and the self-test ROM
set, runs a fixed number of frames (--max-frames N) and writes the core's
own last frame as a screenshot (--max-frames-ss). That screenshot must be,
pixel for pixel, the game picture raidline-headless writes after the same
tick with the same view and the same controls (--game-picture --png-at).

Frame counting, as RetroArch 1.14 does it: --max-frames N ends the run after
the N-th frame the core sent, and the screenshot shows that frame, the core's
N-th retro_run: raidline-headless's tick N (ticks count from 1). With the
front end's run-ahead of one frame on a second instance, the picture shown
for frame N is the second instance's, run one frame ahead: tick N + 1.

Controls reach the core through a RetroArch input replay (-P FILE, the BSV1
format of 1.14): a header of four 32-bit words, then one 16-bit answer for
each input_state call, in the order the core asks (api.cpp, ReadControls).
raidline-headless gets the same presses as keys on the same ticks. A replay
that no longer matches the order the core asks in shows as pictures and
statistics that differ from raidline-headless's.

The core's statistics must land in <save folder>/raidline/stats.json, with
its lock file beside it, and equal raidline-headless's; with run-ahead, the
second instance must have found the lock taken and left the file alone.

    retroarch_test.py --retroarch retroarch --core raidline_libretro.so \
        --info-dir DIR --headless raidline-headless --roms raidline-selftest.zip \
        --out DIR SCENARIO
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True  # keep the source folder clean of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from xvfb import Xvfb  # noqa: E402

WAIT = 120  # seconds for a run of a few hundred frames on a machine that may be busy

# A game played: a coin, start 1, two shots and a bomb, by frame (from 1,
# both ends held).
PLAY = [("coin", 31, 32), ("start1", 61, 62), ("fire", 180, 183), ("fire", 220, 223), ("bomb", 250, 253)]

# The keys raidline-headless presses for the same controls.
HEADLESS_KEYS = {"coin": "Digit5", "start1": "Digit1", "fire": "KeyZ", "bomb": "KeyX"}

# name: (frames, core options, raidline-headless's view, presses, run-ahead)
SCENARIOS = {
    # The core's default options: the landscape view with RAIDLINE+.
    "landscape": (300, {}, "--plus", [], False),
    # The view chosen in the core options file.
    "portrait": (300, {"raidline_view": "portrait"}, "--classic", [], False),
    "play": (300, {}, "--plus", PLAY, False),
    "run-ahead": (300, {}, "--plus", PLAY, True),
}

# The size of the picture of each view.
SIZES = {"--plus": (384, 216), "--classic": (224, 256)}

ANOTHER_INSTANCE = "another instance saves the statistics"


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


# --- the core's controls as a RetroArch input replay --------------------------

def core_answers(held):
    """The answers to the core's input_state calls of one frame, in the order
    it asks: the left stick's X and Y, then port 0's left, right, up, down, B
    (fire), A (bomb), Select (coin), L3 (service), Start (start 1), then
    start 2 as X, Y or port 1's Start, asked only until one is held."""
    answers = [0, 0]
    for control in ("left", "right", "up", "down", "fire", "bomb", "coin", "service", "start1"):
        answers.append(1 if control in held else 0)
    for _ in range(3):
        answers.append(1 if "start2" in held else 0)
        if "start2" in held:
            break
    return answers


def write_replay(path, frames, presses):
    """A BSV1 replay of `frames` frames without a state: magic, serializer,
    content CRC and state size, then the answers, 16-bit little-endian."""
    out = bytearray(struct.pack("<IIII", 0x42535631, 0, 0, 0))
    for frame in range(1, frames + 1):
        held = {control for control, first, last in presses if first <= frame <= last}
        for answer in core_answers(held):
            out += struct.pack("<h", answer)
    with open(path, "wb") as f:
        f.write(out)


# --- pictures -----------------------------------------------------------------

def read_png(path):
    """Width, height and the RGB bytes of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    check(header is not None, "%s has no header" % path)
    width, height, depth, color, _, _, interlace = header
    check(depth == 8 and color in (2, 6) and interlace == 0, "%s: unexpected PNG layout %s" % (path, header))
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rgb = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        for x in range(width):
            rgb += line[x * channels:x * channels + 3]
        prev = line
    return width, height, bytes(rgb)


def differences(a, b):
    """The number of pixels that differ between two pictures of one size,
    and the first of them as (x, y)."""
    width = a[0]
    count, first = 0, None
    for i in range(0, len(a[2]), 3):
        if a[2][i:i + 3] != b[2][i:i + 3]:
            count += 1
            if first is None:
                first = ((i // 3) % width, (i // 3) // width)
    return count, first


# --- the display and the runs -------------------------------------------------

def quoted(value):
    return '"%s"' % value


def write_config(work, core, info_dir, run_ahead):
    """RetroArch's configuration: OpenGL on Mesa's software renderer, no sound,
    no menu, the screenshot of the core's own frame at its own size, no
    vsync nor waiting on sound (the frame count is what matters), every
    folder in the work folder."""
    folders = {name: os.path.join(work, name) for name in ("saves", "states", "system", "screenshots")}
    for folder in folders.values():
        os.makedirs(folder)
    settings = {
        "video_driver": "gl",
        "audio_driver": "null",
        "menu_driver": "null",
        "video_gpu_screenshot": "false",
        "video_vsync": "false",
        "audio_sync": "false",
        "video_font_enable": "false",
        "pause_nonactive": "false",
        "input_joypad_driver": "null",
        "config_save_on_exit": "false",
        "history_list_enable": "false",
        "libretro_log_level": "1",
        # The core's own folder: RetroArch 1.14 reads the information file
        # only of a core it finds there, and runs ahead only for a core whose
        # file says its states are deterministic. The file is read afresh,
        # not from a cache that RetroArch would leave in the folder.
        "libretro_directory": os.path.dirname(core),
        "libretro_info_path": info_dir,
        "core_info_cache_enable": "false",
        "savefile_directory": folders["saves"],
        "savestate_directory": folders["states"],
        "system_directory": folders["system"],
        "screenshot_directory": folders["screenshots"],
        "savefiles_in_content_dir": "false",
        "savestates_in_content_dir": "false",
        "systemfiles_in_content_dir": "false",
        "sort_savefiles_enable": "false",
        "sort_savestates_enable": "false",
        "global_core_options": "true",
        "core_options_path": os.path.join(work, "core-options.opt"),
        "run_ahead_enabled": "true" if run_ahead else "false",
        "run_ahead_frames": "1",
        "run_ahead_secondary_instance": "true",
        "run_ahead_hide_warnings": "true",
    }
    path = os.path.join(work, "retroarch.cfg")
    with open(path, "w") as f:
        for key, value in settings.items():
            f.write("%s = %s\n" % (key, quoted(value)))
    return path, folders


def run_retroarch(a, work, display, frames, options, presses, run_ahead):
    """RetroArch on the core and the set for `frames` frames; its screenshot,
    its log and its folders."""
    config, folders = write_config(work, a.core, a.info_dir, run_ahead)
    with open(os.path.join(work, "core-options.opt"), "w") as f:
        for key, value in options.items():
            f.write("%s = %s\n" % (key, quoted(value)))
    home = os.path.join(work, "home")
    temp = os.path.join(work, "tmp")
    runtime = os.path.join(work, "run")
    for folder in (home, temp, runtime):
        os.makedirs(folder, mode=0o700)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": display.name,
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_RUNTIME_DIR": runtime,
        # Where RetroArch copies the core for its second instance.
        "TMPDIR": temp,
    }
    # Always a replay, even of no presses: nothing on the display reaches the
    # core. One frame more than the run, which run-ahead reads early.
    replay = os.path.join(work, "controls.bsv")
    write_replay(replay, frames + 1, presses)
    shot = os.path.join(work, "retroarch.png")
    args = [a.retroarch, "--verbose", "--config", config, "-P", replay, "-L", a.core, a.roms, "--max-frames",
            str(frames), "--max-frames-ss", "--max-frames-ss-path=" + shot]
    log = os.path.join(work, "retroarch.log")
    with open(log, "wb") as out:
        try:
            status = subprocess.run(args, env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=WAIT).returncode
        except subprocess.TimeoutExpired:
            raise Failure("RetroArch did not end within %d s" % WAIT)
    with open(log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    check(status == 0, "RetroArch ended with status %d:\n%s" % (status, text))
    check(os.path.exists(shot), "RetroArch wrote no screenshot:\n%s" % text)
    return shot, text, folders


def run_headless(a, work, tick, view, presses):
    """raidline-headless's game picture after `tick` and after the tick
    before, and its statistics file (None when it wrote none)."""
    config = os.path.join(work, "headless")
    os.makedirs(config)
    pictures = [os.path.join(work, "headless-%d.png" % t) for t in (tick - 1, tick)]
    args = [a.headless, "--game-picture", view, "--config", config, "--frames", str(tick),
            "--png-at", "%d:%s" % (tick - 1, pictures[0]), "--png-at", "%d:%s" % (tick, pictures[1])]
    for control, first, last in presses:
        args += ["--key", "%s@%d-%d" % (HEADLESS_KEYS[control], first, last)]
    out = subprocess.run(args + [a.roms], capture_output=True, text=True, timeout=WAIT)
    check(out.returncode == 0, "raidline-headless ended with status %d:\n%s" % (out.returncode, out.stderr))
    return pictures, read_file(os.path.join(config, "stats.json"))


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def run_scenario(a, name, work, display):
    frames, options, view, presses, run_ahead = SCENARIOS[name]
    shot, log, folders = run_retroarch(a, work, display, frames, options, presses, run_ahead)
    # Run-ahead on a second instance: a second copy of the core loaded the
    # set beside the first and, finding the statistics' lock taken, said so.
    refusals = log.count(ANOTHER_INSTANCE)
    if run_ahead:
        check("Run-Ahead unavailable" not in log, "RetroArch did not run ahead:\n" + log)
        check(refusals == 1, "%d instances found the statistics taken, not the second instance alone:\n%s"
              % (refusals, log))
    else:
        check(refusals == 0, "an instance found the statistics taken without run-ahead:\n" + log)
    tick = frames + 1 if run_ahead else frames
    (before, at), stats = run_headless(a, work, tick, view, presses)

    picture = read_png(shot)
    check(picture[:2] == SIZES[view], "the screenshot is %dx%d, not the view's %dx%d"
          % (picture[0], picture[1], SIZES[view][0], SIZES[view][1]))
    expected = read_png(at)
    # The frame is pinned only where the game moves from one tick to the next.
    check(differences(read_png(before), expected)[0] > 0, "raidline-headless's ticks %d and %d look the same"
          % (tick - 1, tick))
    count, first = differences(picture, expected)
    check(count == 0, "%d pixels of the screenshot of frame %d differ from raidline-headless's tick %d, the first "
          "at %s" % (count, frames, tick, first))

    folder = os.path.join(folders["saves"], "raidline")
    check(os.path.exists(os.path.join(folder, "stats.json.lock")), "no stats.json.lock in " + folder)
    saved = read_file(os.path.join(folder, "stats.json"))
    check(saved == stats, "the core's statistics in %s are %r, raidline-headless's %r" % (folder, saved, stats))
    if presses:
        check(stats is not None, "no statistics saved though a game was played")
    else:
        check(stats is None, "statistics saved though no game was played")

    return "frame %d, %dx%d, equal to tick %d%s" % (frames, picture[0], picture[1], tick,
                                                     ", statistics %d bytes" % len(saved) if saved else "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--retroarch", required=True)
    ap.add_argument("--core", required=True)
    ap.add_argument("--info-dir", required=True)
    ap.add_argument("--headless", required=True)
    ap.add_argument("--roms", required=True)
    ap.add_argument("--out", required=True, help="where each scenario's pictures and RetroArch's log are kept")
    ap.add_argument("scenario", choices=sorted(SCENARIOS))
    a = ap.parse_args()
    for name in ("core", "info_dir", "headless", "roms", "out"):
        setattr(a, name, os.path.abspath(getattr(a, name)))
    out = os.path.join(a.out, a.scenario)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with tempfile.TemporaryDirectory(prefix="raidline-retroarch-") as work:
        display = Xvfb()
        try:
            result = run_scenario(a, a.scenario, work, display)
            print("PASS %s: %s" % (a.scenario, result))
            status = 0
        except Failure as f:
            print("FAIL %s: %s" % (a.scenario, f))
            status = 1
        finally:
            display.stop()
            for name in os.listdir(work):
                if name.endswith((".png", ".log", ".cfg", ".opt")):
                    shutil.copy(os.path.join(work, name), out)
            stats = os.path.join(work, "saves", "raidline", "stats.json")
            if os.path.exists(stats):
                shutil.copy(stats, os.path.join(out, "retroarch-stats.json"))
    return status


if __name__ == "__main__":
    sys.exit(main())
