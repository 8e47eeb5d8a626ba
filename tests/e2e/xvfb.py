"""An Xvfb server of its own for a test, on the first free display number,
1280 by 800 unless told another size; with fbdir, its screen is also kept there as an XWD file
(Xvfb_screen0)."""

import os
import subprocess


class Xvfb:
    def __init__(self, fbdir=None, size="1280x800"):
        r, w = os.pipe()
        args = ["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp"]
        if fbdir:
            args += ["-fbdir", fbdir]
        self.proc = subprocess.Popen(args, pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
