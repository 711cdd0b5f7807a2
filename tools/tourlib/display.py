"""A private X server (Xvfb), the keyboard and mouse input sent to it through XTest
(xdotool), its windows, its screen and its clipboard."""
import os
import subprocess
import time

from PIL import ImageChops, ImageGrab

XVFB_START = 10


class TourError(Exception):
    pass


def wait_for(what, probe, timeout, interval=0.1):
    """Polls probe until it returns something true; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise TourError(f"{what}: not within {timeout:.0f} s")
        time.sleep(interval)


def only_caret(a, b):
    """True when two frames are the same but for at most a caret's blink."""
    box = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox()
    return box is None or (box[2] - box[0] <= 3 and box[3] - box[1] <= 30)


def blank(image):
    return all(low == high for low, high in image.convert("RGB").getextrema())


class Display:
    """A private X server and the input and screen of it."""

    def __init__(self, work):
        self.work = work
        self.xvfb = None
        self.name = None

    def start(self):
        display_file = self.work / "display"
        # Xvfb picks a free display and writes its number to the descriptor given once it
        # accepts clients. No window manager: Wine draws the frames itself.
        fd = os.open(display_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        try:
            with open(self.work / "xvfb.log", "w") as log:
                self.xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(fd), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp"],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(fd,))
        finally:
            os.close(fd)

        def started():
            if self.xvfb.poll() is not None:
                raise TourError("Xvfb ended: " + (self.work / "xvfb.log").read_text())
            return display_file.read_text().strip()

        self.name = ":" + wait_for("Xvfb", started, XVFB_START)

    def stop(self):
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()

    def run(self, program, *args, check=True):
        result = subprocess.run([program, *map(str, args)],
                                env={**os.environ, "DISPLAY": self.name}, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, errors="replace", timeout=10)
        if check and result.returncode != 0:
            raise TourError(f"{program} {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *args, check=check)

    def windows(self):
        """The visible top-level windows that have a title: {id: title}."""
        ids = self.xdotool("search", "--onlyvisible", "--name", ".", check=False).split()
        found = {}
        for wid in ids:
            title = self.xdotool("getwindowname", wid, check=False).strip()
            if title:
                found[wid] = title
        return found

    def title(self, wid):
        return self.xdotool("getwindowname", wid, check=False).strip()

    def geometry(self, wid):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", wid).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def grab(self, wid, geometry=None):
        x, y, w, h = geometry or self.geometry(wid)
        return ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=self.name)

    def screen(self):
        return ImageGrab.grab(xdisplay=self.name)

    def key(self, wid, keys):
        """Presses keys ("alt+n", or several: "Return Escape") one after the other."""
        # Real key presses (XTest) go to the window that has the input focus.
        self.xdotool("windowfocus", wid)
        self.xdotool("key", "--delay", "50", *keys.split())

    def type(self, wid, text):
        self.xdotool("windowfocus", wid)
        self.xdotool("type", "--delay", "50", text)

    def click(self, x, y, park):
        # Then back to where it is parked, so that no control stays hot-tracked in the next
        # screenshot.
        self.xdotool("mousemove", x, y, "sleep", "0.2", "click", "1", "sleep", "0.1",
                     "mousemove", *park)

    def clipboard(self):
        """The text on the clipboard (Wine hands what a program copies to the X server)."""
        return self.run("xclip", "-o", "-selection", "clipboard", check=False)

    def set_clipboard(self, text):
        """Puts text on the clipboard (xclip stays in the background to hand it out)."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True,
                       env={**os.environ, "DISPLAY": self.name}, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10, check=True)


def settled_frame(display, wid, what, timeout, still=None, unlike=None, steady=0.5):
    """The window's picture once it has stopped changing for steady seconds; with unlike,
    only a picture that differs from that one (the page before) counts."""
    deadline = time.monotonic() + timeout
    previous, since = None, None
    while True:
        if still is not None:
            still()
        frame = display.grab(wid)
        now = time.monotonic()
        new = not blank(frame) and (unlike is None or not only_caret(unlike, frame))
        if new and previous is not None and only_caret(previous, frame):
            if now - since >= steady:
                return frame
        else:
            previous, since = (frame, now) if new else (None, None)
        if now >= deadline:
            raise TourError(f"{what}: no new, steady picture of the window within {timeout} s")
        time.sleep(0.1)
