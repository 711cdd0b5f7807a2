"""The setup's and the uninstaller's windows, driven only by keyboard and mouse input sent to
the X server, as a user drives them; every page passed is saved as a picture."""
import os
import re
import signal
import subprocess
import time
from pathlib import Path

from PIL import ImageChops

from .display import TourError, blank, only_caret, settled_frame, wait_for

# The wizard frame's client size at 96 DPI and its Next button, as the form describes them.
CLIENT_SIZE = (529, 353)
NEXT_BUTTON = (336, 320, 81, 25)
CANCEL_BUTTON = (424, 320, 81, 25)
# The pages sit in the page control at this client position.
PAGES_ORIGIN = (8, 58)
# The finish page's read-me and start check boxes, within the page.
README_CHECK = (0, 88, 505, 17)

# The progress bar's middle row, and its ends, in the client area.
PROGRESS_ROW = (8, 162, 505)
# The setup-language list on the first page: its first entry's middle, the entries' height.
LANGUAGE_ROW = (360, 84, 13)

# The pages by their English captions, and their names in the form, by which the language
# files translate them.
SHEETS = {
    "Language": "StartSheet", "Check Version": "CheckSheet",
    "Existing Installations": "ExistingSheet", "Software License Agreement": "LicenseSheet",
    "Select Samples": "SamplesSheet", "Dictionaries": "DictionarySheet",
    "Languages": "LanguagesSheet", "Choose Destination Location": "DestinationSheet",
    "Select Program Folder": "FolderSheet", "Install": "InstallSheet", "Complete": "FinishSheet",
}
FORMS = Path(__file__).resolve().parent.parent.parent / "resources" / "forms"


def page_captions(language):
    """English page caption -> the caption in language (a language file's name: ARA...)."""
    if language == "EN":
        return {page: page for page in SHEETS}
    text = (FORMS / f"{language}.vxt").read_text(encoding="utf-8-sig")
    found = {}
    for page, sheet in SHEETS.items():
        match = re.search(rf"^{sheet}\.Caption = '((?:[^']|'')*)'", text, re.M)
        if not match:
            raise TourError(f"{language}.vxt does not translate {sheet}")
        found[page] = match.group(1).replace("''", "'")
    return found


TITLES = {"setup": "Vexilon 2008 Setup - ", "package": "2008 Translator Package Setup - "}
TOOL_TITLE = "Vexilon (demo)"
UNINSTALL_TITLE = "Vexilon Uninstall"
EXIT_TITLE = "Exit Setup"
PASSWORD_TITLE = "Password"

# Time limits, in seconds, for a loaded two-core machine; under emulation (the i686
# programs) they are multiplied by the machine's slowdown.
WINDOW_APPEAR = 60
PAGE_APPEAR = 30
PAINT_SETTLE = 15
INSTALL_RUN = 180
PROGRAM_END = 60
# What Wine writes when a program's desktop process did not start in time.
WINE_DESKTOP_FAILED = "The explorer process failed to start."


class Session:
    """What a scenario shares: the display, the machine, and the pictures saved."""

    def __init__(self, display, machine, out):
        self.display, self.machine, self.out = display, machine, out
        self.shots = 0
        self.last = None  # the last picture taken, for a failure's report

    def limit(self, seconds):
        return seconds * self.machine.slowdown

    def save(self, image, name):
        self.shots += 1
        path = self.out / f"{self.shots:02d}_{name}.png"
        image.save(path)
        self.last = path
        return path

    def note(self, what, detail=""):
        print(f"  {what:34} {detail}", flush=True)

    def window(self, what, title_test, timeout=WINDOW_APPEAR, allowed=(), alive=None):
        """Waits for a top-level window whose title passes title_test; fails on any other
        window but those whose titles are allowed."""
        def found():
            if alive:
                alive()
            for wid, title in self.display.windows().items():
                if title_test(title):
                    return wid
                if title not in allowed:
                    shot = self.save(self.display.grab(wid), "unexpected")
                    raise TourError(f"a window '{title}' appeared while waiting for {what} "
                                    f"(see {shot})")
            return None

        return wait_for(what, found, self.limit(timeout))

    def message_box(self, title, alive=None, allowed=(), timeout=WINDOW_APPEAR, wid=None):
        """Waits for a message box (unless its window is given) and saves its picture;
        returns its window."""
        if wid is None:
            wid = self.window(f"a message box '{title}'", lambda t: t == title, timeout,
                              allowed=allowed, alive=alive)
        frame = settled_frame(self.display, wid, f"the message box '{title}'",
                              self.limit(PAINT_SETTLE))
        self.note(f"(message box '{title}')", self.save(frame, "message").name)
        return wid

    def close_window(self, wid, keys="Return", timeout=PROGRAM_END):
        self.display.key(wid, keys)
        wait_for("the window to close", lambda: wid not in self.display.windows(),
                 self.limit(timeout))

    def click_ok(self, wid, timeout=PROGRAM_END):
        """Closes a message box of one button by a click on it, in the middle of its foot: a
        box of a program started from outside the setup does not always get the keyboard."""
        x, y, width, height = self.display.geometry(wid)
        left, top, _, _ = self.display.geometry(wid)
        self.display.click(x + width // 2, y + height - 22, (left + width // 3, top + 8))
        wait_for("the message box to close", lambda: wid not in self.display.windows(),
                 self.limit(timeout))


class Wizard:
    """One run of VexilonSetup.exe or VexilonPackageSetup.exe."""

    def __init__(self, session, exe, kind="setup", mirrored=False):
        self.session, self.display = session, session.display
        self.exe, self.kind = exe, kind
        self.prefix = TITLES[kind]
        self.mirrored = mirrored
        self.captions = page_captions("EN")
        self.process = None
        self.wid = None
        self.last_page = None
        self.log = session.out / "programs.log"
        self.log_start = 0
        self.restarted = False

    # --- the process ----------------------------------------------------------------------

    def start(self):
        self.log_start = self.log.stat().st_size if self.log.exists() else 0
        self.process = self.session.machine.start(self.exe, log=self.log)
        return self

    def wine_desktop_failed(self):
        """Whether this start ended because Wine's desktop process (explorer) was not ready
        in time: Wine waits a limited time for it, which the first program of a fresh 32-bit
        prefix, emulated on a loaded machine, now and then exceeds (about one start in
        thirty with six tours beside it). The program then cannot create a window at all and
        ends before its first one."""
        try:
            with open(self.log, "rb") as log:
                log.seek(self.log_start)
                since = log.read().decode(errors="replace")
        except OSError:
            return False
        return WINE_DESKTOP_FAILED in since

    def output(self, lines=20):
        """The last lines the programs wrote, for a message on their end."""
        try:
            text = self.log.read_text(errors="replace").splitlines()[-lines:]
        except OSError:
            return "(none)"
        return "\n  " + "\n  ".join(text) if text else "(none)"

    def alive(self):
        if self.process.poll() is None:
            return
        # Wine's start failing is not the setup's: started once more, as a user would.
        if self.wid is None and not self.restarted and self.wine_desktop_failed():
            self.restarted = True
            self.session.note("(start)", "Wine's desktop was not ready in time: started again")
            self.start()
            return
        raise TourError(f"the setup ended (exit status {self.process.returncode}); "
                        f"its output ({self.log}): {self.output()}")

    def ended(self, timeout=PROGRAM_END):
        try:
            return self.process.wait(self.session.limit(timeout))
        except subprocess.TimeoutExpired:
            raise TourError(f"the setup did not end within {timeout} s")

    def kill(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def linux_ids(self):
        return [pid for pid, _ in self.session.machine.processes(self.exe.name)]

    # --- the window -----------------------------------------------------------------------

    def appear(self, allowed=()):
        self.wid = self.session.window("the setup's window",
                                       lambda t: t.startswith(self.prefix) or self.mirrored,
                                       allowed=allowed, alive=self.alive)
        self.display.xdotool("mousemove", *self.parking())
        return self

    def title(self):
        return self.display.title(self.wid)

    def speak(self, language, mirrored=False):
        """The setup now shows its pages in language (a language file's name, or EN)."""
        self.captions = page_captions(language)
        self.mirrored = mirrored

    def page(self):
        """The English caption of the page shown, or the title when it is none."""
        title = self.title()
        for page, caption in self.captions.items():
            if title.endswith(" - " + caption):
                return page
        return title

    def progress(self):
        """The progress bar's filled part, in percent, as the screen shows it."""
        x, y, width = PROGRESS_ROW
        left, top = self.client_point(x, y)
        if self.mirrored:
            left -= width - 1
        row = self.display.grab(None, (left, top, width, 1)).convert("RGB")
        filled = sum(1 for r, g, b in row.getdata() if b > 180 and r < 140)
        return filled * 100 // width

    def no_strangers(self, *expected):
        for wid, title in self.display.windows().items():
            if wid != self.wid and title not in expected:
                shot = self.session.save(self.display.grab(wid), "unexpected")
                raise TourError(f"a window '{title}' appeared (see {shot})")

    def wait_page(self, page, timeout=PAGE_APPEAR):
        def shown():
            self.alive()
            self.no_strangers()
            return self.page() == page

        wait_for(f"page '{page}'", shown, self.session.limit(timeout))

    def wait_new_title(self, old, timeout=PAGE_APPEAR):
        """Waits for the title to change from old (pages known only by their order)."""
        def shown():
            self.alive()
            self.no_strangers()
            return self.title() != old and self.title()

        return wait_for("the next page", shown, self.session.limit(timeout))

    def shoot(self, name):
        title = self.title()

        def same_page():
            self.alive()
            if self.title() != title:
                raise TourError(f"page '{title}' left before it had painted")

        frame = settled_frame(self.display, self.wid, f"page '{title}'",
                              self.session.limit(PAINT_SETTLE), still=same_page,
                              unlike=self.last_page)
        self.last_page = frame
        self.session.note(self.page(), self.session.save(frame, name).name)
        return frame

    def client_offset(self):
        _, _, width, height = self.display.geometry(self.wid)
        # Wine draws the frame itself: the same border left, right and below, the caption
        # above.
        border = (width - CLIENT_SIZE[0]) // 2
        return border, height - border - CLIENT_SIZE[1]

    def client_point(self, x, y):
        """Screen position of a point of the client area (96 DPI); mirrored, from the right."""
        if self.mirrored:
            x = CLIENT_SIZE[0] - 1 - x
        left, top, _, _ = self.display.geometry(self.wid)
        dx, dy = self.client_offset()
        return left + dx + x, top + dy + y

    def parking(self):
        """The pointer's place between clicks: on the caption bar, where it touches no
        control (until its first move over a window Wine takes it for the screen's middle,
        over the licence text, whose hint would then show in the pictures)."""
        left, top, width, _ = self.display.geometry(self.wid)
        return left + width // 3, top + 8

    def click(self, x, y):
        self.display.click(*self.client_point(x, y), self.parking())

    def click_button(self, button):
        x, y, w, h = button
        self.click(x + w // 2, y + h // 2)

    def key(self, keys):
        self.display.key(self.wid, keys)

    # --- walking --------------------------------------------------------------------------

    def walk(self, steps):
        """steps: (page caption, picture name, action); the action is keys to press, "next"
        (a click on Next), or a function given the wizard."""
        for page, name, action in steps:
            self.wait_page(page)
            self.shoot(name)
            self.act(action)

    def act(self, action):
        if action == "next":
            self.click_button(NEXT_BUTTON)
        elif callable(action):
            action(self)
        else:
            self.key(action)

    def install_page(self, during=None, allowed=(PASSWORD_TITLE,)):
        """The install page runs by itself and moves on to the finish page; during, when
        given, is called with the wizard while the page shows, until it returns true.
        Returns early when the setup ends on the page (stopped, or failed)."""
        def started():
            self.alive()
            self.no_strangers(*allowed)
            return self.page() in ("Install", "Complete")

        wait_for("page 'Install'", started, self.session.limit(PAGE_APPEAR), interval=0.05)
        # The run takes a second or two, and the page paints between the run's steps: keep
        # the last picture that the one before it confirms (no paint caught half-way).
        frames, frame = [], None
        start = checked = time.monotonic()
        geometry = self.display.geometry(self.wid)
        while self.process.poll() is None and self.page() == "Install":
            if frame is not None and not blank(frame):
                frames.append(frame)
            if during is not None and during(self):
                during = None
            if time.monotonic() - checked > 0.5:
                self.no_strangers(*allowed)
                checked = time.monotonic()
            try:
                frame = self.display.grab(self.wid, geometry)
            except OSError:  # the window went while it was taken
                frame = None
            if time.monotonic() - start > self.session.limit(INSTALL_RUN):
                raise TourError(f"the installation did not finish within {INSTALL_RUN} s")
        if frames:
            steady = [b for a, b in zip(frames, frames[1:]) if only_caret(a, b)]
            shot = self.session.save((steady or frames)[-1], "install")
            self.session.note("Install", f"{shot.name} ({len(frames)} frames in "
                                         f"{time.monotonic() - start:.1f} s)")
        return self

    def finish(self, start_tool=True):
        """The finish page: the read-me unchecked (it would open a browser), the tool started
        or not; Finish. Returns the started tool's window, if any."""
        self.wait_page("Complete", INSTALL_RUN)
        before = self.shoot("finish")
        if self.kind == "setup":
            # Unchecked by its mnemonic; the check box's row must be what changed.
            self.key("alt+r")
            after = settled_frame(self.display, self.wid, "unchecking the read-me",
                                  self.session.limit(PAINT_SETTLE), unlike=before)
            changed = ImageChops.difference(before.convert("RGB"),
                                            after.convert("RGB")).getbbox()
            _, dy = self.client_offset()
            _, y, _, h = README_CHECK
            row = (dy + PAGES_ORIGIN[1] + y - 4, dy + PAGES_ORIGIN[1] + y + h + 8)
            if changed[1] > row[1] or changed[3] < row[0]:
                raise TourError(f"Alt+R changed the window at {changed}, not the read-me "
                                f"check box (rows {row[0]} to {row[1]})")
            if not start_tool:
                self.key("alt+s")
        self.click_button(NEXT_BUTTON)  # "Finish"
        tool = None
        if start_tool:
            tool = self.session.window("the started tool's window", lambda t: t == TOOL_TITLE,
                                       PROGRAM_END, allowed=(self.title(),))
        code = self.ended()
        if code != 0:
            raise TourError(f"the setup ended with exit status {code}; "
                            f"its output ({self.log}): {self.output()}")
        return tool


class Stepper:
    """Runs a program in steps: held (SIGSTOP) but for a slice of time at each step(), so
    that a tour, however slow its looks at the screen on a loaded machine, sees each point
    of the run and gives its input there: input sent while the program is held waits for
    it at that point."""

    def __init__(self, machine, ids, slice_seconds=0.005):
        self.machine, self.ids, self.slice = machine, ids, slice_seconds

    def __enter__(self):
        self.machine.pause(self.ids, True)
        return self

    def step(self):
        self.machine.pause(self.ids, False)
        time.sleep(self.slice)
        self.machine.pause(self.ids, True)

    def __exit__(self, *exc):
        self.machine.pause(self.ids, False)


class Uninstaller:
    """The uninstaller's window: confirm, remove, read what it kept, finish."""

    def __init__(self, session):
        self.session, self.display = session, session.display
        self.wid = None

    def run(self):
        """Once the uninstaller's window has appeared: Uninstall, then Finish. Returns the
        text of its result (the list of what it kept), copied as a user can copy it."""
        s = self.session
        self.wid = s.window("the uninstaller's window",
                            lambda t: t.startswith(UNINSTALL_TITLE))
        wizard = Wizard(s, None)
        wizard.wid = self.wid
        self.display.xdotool("mousemove", *wizard.parking())
        confirm = settled_frame(self.display, self.wid, "the uninstaller's confirmation",
                                s.limit(PAINT_SETTLE))
        s.note("(uninstall) Confirm", s.save(confirm, "uninstall_confirm").name)
        self.display.key(self.wid, "alt+u")  # "Uninstall"
        # A picture that no longer changes for two seconds is taken for the result.
        result = settled_frame(self.display, self.wid, "the uninstaller's result",
                               s.limit(INSTALL_RUN), unlike=confirm, steady=2.0,
                               still=lambda: wizard.no_strangers())
        s.note("(uninstall) Complete", s.save(result, "uninstall_result").name)
        kept = self.kept_text(wizard)
        wizard.click_button(NEXT_BUTTON)  # "Finish"
        wait_for("the uninstaller's window to close",
                 lambda: self.wid not in self.display.windows(), s.limit(PROGRAM_END))
        # Its last steps (its own file and the log) come after the window has closed.
        wait_for("the uninstaller to end", lambda: not s.machine.processes("VxUninstall.exe"),
                 s.limit(PROGRAM_END))
        return kept

    def kept_text(self, wizard):
        """The list of kept items, when the result page shows one: a click into it, Ctrl+A,
        Ctrl+C."""
        # The list sits below the result's first line, across the page.
        marker = "(nothing copied)"
        self.display.set_clipboard(marker)
        wizard.click(CLIENT_SIZE[0] // 2, 150)
        self.display.key(self.wid, "ctrl+a ctrl+c")
        try:
            return wait_for("the kept items on the clipboard",
                            lambda: (self.display.clipboard() != marker and
                                     self.display.clipboard().replace("\r", "")), 3)
        except TourError:
            return ""
