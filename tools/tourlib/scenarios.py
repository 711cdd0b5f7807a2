"""The scenarios: whole stories of a user with the shipped setup, each in a fresh Wine prefix
and X server of its own, with a snapshot of the machine around each step and the
differences each step is allowed to make."""
import os
import shutil
import tempfile
import time
from pathlib import Path

from .display import Display, TourError, wait_for
from .machine import Expected, Machine
from .wizard import (CANCEL_BUTTON, EXIT_TITLE, LANGUAGE_ROW, NEXT_BUTTON, PAGES_ORIGIN,
                     PASSWORD_TITLE, PROGRAM_END, README_CHECK, TOOL_TITLE, Session, Stepper,
                     Uninstaller, Wizard)

PRODUCT = "Vexilon 2008"
PROGRAM_DIR = "C:/Program Files/Vexilon 2008"
PERSONAL_DIR = "~/Documents/Vexilon 2008"
START_MENU = "C:/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vexilon 2008"
UNINSTALL_ROOT = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCT_KEY = r"HKLM\Software\Vexilon"
DEFAULT_DIRECTORY = r"C:\Program Files\Vexilon 2008"
# What a default installation puts in the installation directory or, for the samples and
# the read-me, in the personal folder.
INSTALLED_FILES = ["Vexilon.exe", "VxTmEditor.exe", "VxUninstall.exe", "VxUninstall.dat",
                   "Readme.html"]

# The pages of a fresh installation with the default choices, and what takes each on.
FRESH_PAGES = [
    ("Language", "language", "alt+n"),
    ("Check Version", "check", "alt+n"),
    ("Software License Agreement", "license", "next"),  # "Yes"
    ("Select Samples", "samples", "alt+n"),
    ("Dictionaries", "dictionaries", "alt+n"),
    ("Languages", "languages", "alt+n"),
    ("Choose Destination Location", "destination", "Return"),
    ("Select Program Folder", "folder", "alt+n"),
]

# What a whole installation adds: the program's folder, the personal folder with the
# samples and the settings, the shortcuts, the uninstall entry and the product's key.
INSTALLED = [
    ("added", PROGRAM_DIR), ("added", PROGRAM_DIR + "/*"),
    ("added", PERSONAL_DIR), ("added", PERSONAL_DIR + "/*"),
    ("added", START_MENU), ("added", START_MENU + "/*"),
    ("added", "~/Desktop/Vexilon.lnk"),
    ("added", UNINSTALL_ROOT + "\\" + PRODUCT), ("added", PRODUCT_KEY),
    ("added", PRODUCT_KEY + "\\*"),
    # The project and package files open with the tool.
    ("added", r"HKLM\Software\Classes\.vxp"), ("added", r"HKLM\Software\Classes\.vxe"),
    ("added", r"HKLM\Software\Classes\VexilonProject*"),
    ("added", r"HKLM\Software\Classes\VexilonPackage*"),
]

# What a run over an installation may write again: the program's files, its links.
REWRITTEN = [("changed", PROGRAM_DIR + "/*"), ("changed", START_MENU + "/*"),
             ("changed", "~/Desktop/Vexilon.lnk")]


class Run:
    """One scenario's machine: its X server, its prefix, its pictures and its checks."""

    def __init__(self, name, setup_exe, package_exe, out, prefix, arch, slowdown):
        self.name = name
        self.out = out
        self.work = Path(tempfile.mkdtemp(prefix=f"vx-{name}."))
        self.display = Display(self.work)
        self.machine = Machine(prefix, arch, self.display, slowdown)
        self.session = Session(self.display, self.machine, out)
        self.sources = {"setup": setup_exe, "package": package_exe}
        self.exes = {}
        self.wizards = []

    # --- the machine ----------------------------------------------------------------------

    def start(self):
        self.display.start()
        t0 = time.monotonic()
        self.machine.init()
        # The setup programs are run from the user's downloads, as a user runs them.
        downloads = self.machine.home / "Downloads"
        for kind, source in self.sources.items():
            if source and source.is_file():
                shutil.copy2(source, downloads / source.name)
                self.exes[kind] = downloads / source.name
        print(f"  {'(prefix ready)':34} {time.monotonic() - t0:.0f} s, X server "
              f"{self.display.name}", flush=True)

    def stop(self):
        for wizard in self.wizards:
            wizard.kill()
        if self.display.name:
            self.machine.stop()
        self.display.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def snapshot(self):
        return self.machine.snapshot()

    def save_screen(self):
        """The whole screen, as the failure left it."""
        if self.display.name:
            try:
                self.display.screen().save(self.out / "failure.png")
            except OSError:
                pass

    def check(self, before, expected, what):
        """Fails unless the machine changed since before exactly as expected allows."""
        changes = before.difference(self.snapshot())
        failures = expected.check(changes)
        report = self.out / f"difference-{what.replace(' ', '-')}.txt"
        report.write_text("".join(f"{c}\n" for c in changes) or "(no change)\n")
        if failures:
            raise TourError(f"{what}: the machine is not as expected (all changes in "
                            f"{report}):\n    " + "\n    ".join(failures[:40]))
        self.session.note(f"({what})", f"{len(changes)} changes, as expected")
        return changes

    def path(self, place):
        """The Linux path of a snapshot's place ("C:/...", "~/...")."""
        if place.startswith("~/"):
            return self.machine.home / place[2:]
        return self.machine.prefix / "drive_c" / place[3:]

    # --- programs -------------------------------------------------------------------------

    def setup(self, kind="setup", mirrored=False, allowed=()):
        wizard = Wizard(self.session, self.exes[kind], kind, mirrored).start()
        self.wizards.append(wizard)
        return wizard.appear(allowed)

    def install_default(self, start_tool=True):
        wizard = self.setup()
        wizard.walk(FRESH_PAGES)
        wizard.install_page()
        self.close_tool(wizard.finish(start_tool))
        return wizard

    def close_tool(self, tool):
        """The started tool says who it is in a message box (its window, or True: the one
        shown): returns its command line, as the system has it, and closes it."""
        if tool is None:
            return None
        if tool is True:
            tool = self.session.window("the tool's window", lambda t: t == TOOL_TITLE,
                                       allowed=tuple(self.display.windows().values()))
        running = self.machine.processes("Vexilon.exe")
        if len(running) != 1:
            raise TourError(f"not one tool runs but {len(running)}")
        self.session.message_box(TOOL_TITLE, wid=tool)
        self.session.click_ok(tool)
        return running[0][1]

    def uninstall_entry(self, key=PRODUCT):
        """Starts the command the uninstall entry names, as the system's list of programs
        does (Wine's uninstaller runs it), and clicks through the uninstaller. Returns the
        list of what it kept."""
        command = self.machine.values(UNINSTALL_ROOT + "\\" + key)
        if not command or "UninstallString" not in command:
            raise TourError(f"no uninstall entry {key}")
        self.session.note("(uninstall)", command["UninstallString"])
        code, text = self.machine.wine("uninstaller", "--remove", key, timeout=PROGRAM_END)
        if code != 0:
            raise TourError(f"the uninstall command of {key} failed: {text.strip()}")
        return Uninstaller(self.session).run()

    def uninstall_from(self, directory):
        """Runs the uninstaller from the installation folder, as a user does where no entry
        was written."""
        program = directory.rstrip("\\") + "\\VxUninstall.exe"
        self.session.note("(uninstall)", program)
        code, text = self.machine.wine(program, timeout=PROGRAM_END)
        if code != 0:
            raise TourError(f"{program} ended with exit status {code}: {text.strip()}")
        return Uninstaller(self.session).run()


# --- helpers of the scenarios ----------------------------------------------------------------

# The uninstaller runs from a private copy in the temporary folder, which cannot remove
# itself: the system removes it at the next restart. A second uninstall since the last
# restart adds its copy to the list the first one started.
UNINSTALLER_COPY = [
    ("added", "C:/users/*/Temp/vx*"),
    ("any", r"HKLM\System\CurrentControlSet\Control\Session Manager /v "
            "PendingFileRenameOperations"),
]


def uninstalled(user_files=(), kept_dirs=()):
    """After an uninstall, relative to before the installation: only the user's files, and
    the folders that hold them, are there (and the uninstaller's copy until a restart)."""
    return Expected(required=[("added", p) for p in user_files],
                    allowed=[("added", d) for d in kept_dirs] + UNINSTALLER_COPY)


def folders_of(places, *tops):
    """The folders from each top down to each place: kept because they hold it."""
    found = set()
    for place in places:
        parent = place.rsplit("/", 1)[0]
        while any(parent == t or parent.startswith(t + "/") for t in tops):
            found.add(parent)
            parent = parent.rsplit("/", 1)[0]
    return sorted(found)


def edit_as_user(run, texts):
    """Writes each file as a user's work does: new text, written later."""
    later = time.time() + 3600
    for place, text in texts.items():
        path = run.path(place)
        path.write_text(text, encoding="utf-8")
        os.utime(path, (later, later))


def check_listed(kept, places, added=()):
    """The uninstaller's list names each place it installed and the user changed; a file
    the user added, which no log names, through the folder kept because it holds it."""
    def listed(place):
        name, folder = place.rsplit("/", 1)[-1], place.rsplit("/", 2)[-2]
        return any(name in line or (place in added and
                                    line.split("  (")[0].endswith("\\" + folder))
                   for line in kept.splitlines())

    missing = [p for p in places if not listed(p)]
    if missing:
        raise TourError(f"the uninstaller did not list {missing}; it listed:\n{kept}")


def check_unchanged(run, texts):
    for place, text in texts.items():
        if run.path(place).read_text(encoding="utf-8") != text:
            raise TourError(f"the user's {place} was altered")


# --- the scenarios --------------------------------------------------------------------------

def round_trip(run):
    """Default install; the user's work; uninstall through the entry: the machine is as
    before but for the user's work, which the uninstaller lists."""
    before = run.snapshot()
    run.install_default()
    run.check(before, Expected(required=INSTALLED), "install")
    # A user's work: a sample and the settings changed, a file of one's own beside the
    # program.
    added = f"{PROGRAM_DIR}/My notes.txt"
    edited = {f"{PERSONAL_DIR}/Xml/Country.xml": "<country>changed</country>\n",
              f"{PERSONAL_DIR}/Vexilon.vxo": "<settings changed='by the user'/>\n",
              added: "the user's own notes\n"}
    edit_as_user(run, edited)
    kept = run.uninstall_entry()
    check_listed(kept, edited, added=(added,))
    run.check(before, uninstalled(edited, folders_of(edited, PROGRAM_DIR, PERSONAL_DIR)),
              "uninstall")
    check_unchanged(run, edited)


def upgrade_modify_fresh(run):
    """On an installed machine the setup runs again three times: upgrade, modify, a fresh
    installation beside; then the first is removed and the second stays whole and starts."""
    before = run.snapshot()
    # The first installation leaves out a sample pack and a dictionary, so that the
    # modification has something to add.
    wizard = run.setup()
    pages = dict((page, (name, action)) for page, name, action in FRESH_PAGES)
    pages["Select Samples"] = ("samples", "Down space alt+n")  # without Delphi and C++Builder
    pages["Dictionaries"] = ("dictionaries", "Down space alt+n")  # without French
    wizard.walk([(page, *pages[page]) for page, _, _ in FRESH_PAGES])
    wizard.install_page()
    wizard.finish(start_tool=False)
    first = run.snapshot()
    run.check(before, Expected(required=INSTALLED), "first install")
    for absent in (f"{PERSONAL_DIR}/Vcl", f"{PROGRAM_DIR}/SpellFRA.lex"):
        if absent in first.files:
            raise TourError(f"{absent} was installed although unchecked")
    settings = {f"{PERSONAL_DIR}/Vexilon.vxo": "<settings changed='by the user'/>\n"}
    edit_as_user(run, settings)
    first = run.snapshot()

    # Upgrade: the same choices, straight from the licence to the installation.
    wizard = run.setup()
    wizard.walk([("Language", "language", "alt+n"), ("Check Version", "check", "alt+n"),
                 ("Existing Installations", "existing", "alt+u alt+n"),
                 ("Software License Agreement", "license", "next")])
    wizard.install_page()
    wizard.finish(start_tool=False)
    upgraded = run.snapshot()
    run.check(first, Expected(
        required=[("added", PRODUCT_KEY + r"\Setup2"),
                  ("changed", PROGRAM_DIR + "/VxUninstall.dat")],
        allowed=REWRITTEN + [("changed", PERSONAL_DIR + "/*"),
                             ("any", PRODUCT_KEY + r"\Setup2*")]), "upgrade")
    check_unchanged(run, settings)

    # Modify: Delphi and C++Builder and French added, German unchecked. A modification adds
    # and replaces; what was installed before stays until the uninstall.
    wizard = run.setup()
    wizard.walk([("Language", "language", "alt+n"), ("Check Version", "check", "alt+n"),
                 ("Existing Installations", "existing", "alt+m alt+n"),
                 ("Software License Agreement", "license", "next"),
                 ("Select Samples", "samples", "Down space alt+n"),
                 ("Dictionaries", "dictionaries", "Down space Down space alt+n"),
                 ("Languages", "languages", "alt+n"),
                 ("Choose Destination Location", "destination", "Return"),
                 ("Select Program Folder", "folder", "alt+n")])
    wizard.install_page()
    wizard.finish(start_tool=False)
    modified = run.snapshot()
    if f"{PROGRAM_DIR}/SpellGER.lex" not in modified.files:
        raise TourError("the modification removed the German dictionary installed before")
    run.check(upgraded, Expected(
        required=[("added", f"{PERSONAL_DIR}/Vcl"), ("added", f"{PERSONAL_DIR}/Vcl/*"),
                  ("added", f"{PROGRAM_DIR}/SpellFRA.lex"), ("added", PRODUCT_KEY + r"\Setup3")],
        allowed=REWRITTEN + [("changed", PERSONAL_DIR + "/*"),
                             ("any", PRODUCT_KEY + r"\Setup3*")]), "modify")
    check_unchanged(run, settings)

    # A fresh installation beside: its own folder, entry and shortcuts.
    wizard = run.setup()
    wizard.walk([("Language", "language", "alt+n"), ("Check Version", "check", "alt+n"),
                 ("Existing Installations", "existing", "alt+a alt+n"),
                 *FRESH_PAGES[2:]])
    wizard.install_page()
    wizard.finish(start_tool=False)
    second_dir = PROGRAM_DIR + " (2)"
    run.check(modified, Expected(
        required=[("added", second_dir), ("added", second_dir + "/*"),
                  ("added", UNINSTALL_ROOT + "\\" + PRODUCT + " (2)"),
                  ("added", "~/Desktop/Vexilon (2).lnk"), ("added", PRODUCT_KEY + r"\Setup4"),
                  ("added", START_MENU + " (2)/*.lnk"), ("added", PERSONAL_DIR + " (2)/*")],
        allowed=[("any", PRODUCT_KEY + r"\Setup4*"), ("added", START_MENU + " (2)*"),
                 ("added", PERSONAL_DIR + " (2)*"),
                 ("added", UNINSTALL_ROOT + "\\" + PRODUCT + " (2)*"),
                 # The project and package files now open with the newest installation.
                 ("changed", r"HKLM\Software\Classes\Vexilon*")]), "fresh beside")
    both = run.snapshot()

    # The first one removed: the second is whole and starts.
    run.uninstall_entry(PRODUCT)
    after_first = run.snapshot()
    second = [c.path for c in modified.difference(both)]
    # What both shared is handed over to the second installation's log.
    heir = run.machine.place(run.path(second_dir + "/VxUninstall.dat"))
    gone = [c for c in both.difference(after_first) if c.path in second and c.path != heir]
    if gone:
        raise TourError("removing the first installation touched the second: " +
                        ", ".join(map(str, gone[:10])))
    for name in INSTALLED_FILES[:4]:
        if not run.path(f"{second_dir}/{name}").is_file():
            raise TourError(f"the second installation lost {name}")
    # And its tool starts, by its desktop link's target, as a user starts it.
    run.machine.start(DEFAULT_DIRECTORY + r" (2)\Vexilon.exe", log=run.out / "programs.log")
    tool = run.session.window("the second installation's tool", lambda t: t == TOOL_TITLE)
    command = run.close_tool(tool)
    if not command or "Vexilon 2008 (2)" not in command[-1]:
        raise TourError(f"not the second installation's tool: {command}")

    # And the second removed: the machine is as before but for the user's settings.
    run.uninstall_entry(PRODUCT + " (2)")
    run.check(before, uninstalled(settings, folders_of(settings, PERSONAL_DIR)),
              "both uninstalled")


def translator_package(run):
    """The translator package setup on a machine where the tool is installed: the encrypted
    project's password asked (wrong once, then right), the tool started with the package's
    project; the project edited; everything uninstalled but the translator's work."""
    before = run.snapshot()
    run.install_default(start_tool=False)
    installed = run.snapshot()
    wizard = run.setup("package")
    wizard.walk([("Language", "language", "alt+n"),
                 ("Existing Installations", "existing", "alt+n"),
                 ("Software License Agreement", "license", "next")])
    # The pages that follow depend on the package's lists: Next on each until Install.
    shown = wizard.prefix + "Software License Agreement"
    while wizard.page() != "Install":
        shown = wizard.wait_new_title(shown)
        page = wizard.page()
        if page in ("Install", "Complete"):
            break
        wizard.shoot(page.split()[-1].lower())
        wizard.key("Return" if page == "Choose Destination Location" else "alt+n")
    answers = ["wrong", "secret"]

    def passwords(wizard):
        """Answers each password question, first wrong, then right."""
        for wid, title in wizard.display.windows().items():
            if title == PASSWORD_TITLE and answers:
                answer = answers.pop(0)
                shot = wizard.session.save(wizard.display.grab(wid), "password")
                wizard.session.note("(password asked)", f"{shot.name}, answered '{answer}'")
                wizard.display.type(wid, answer)
                wizard.display.key(wid, "Return")
                wait_for("the password dialog to close",
                         lambda: wid not in wizard.display.windows(), 30)
        return not answers

    wizard.install_page(during=passwords)
    if answers:
        raise TourError(f"the password was not asked for as often as expected: {answers} left")
    tool = wizard.finish()
    command = run.close_tool(tool)
    if len(command) < 2 or not command[-1].lower().endswith(".vxp"):
        raise TourError(f"the tool was not started with the package's project: {command}")
    project = command[-1]
    encrypted = run.machine.unix_path(project).parent / "Second.vxp"
    if not encrypted.is_file():
        raise TourError(f"the encrypted project is not installed: {encrypted}")
    run.session.note("(the tool opened)", project)
    run.check(installed, Expected(required=[("added", PERSONAL_DIR + "/*/Second.vxp"),
                                            ("added", PRODUCT_KEY + r"\Setup2")],
                                  allowed=REWRITTEN + [("added", PERSONAL_DIR + "/*"),
                                                       ("any", PRODUCT_KEY + r"\Setup2*")]),
              "package install")
    # The project edited as a translator does; it stays.
    place = run.machine.place(run.machine.unix_path(project))
    edited = {place: "<project translated='partly'/>\n"}
    edit_as_user(run, edited)
    kept = run.uninstall_entry()
    check_listed(kept, edited)
    run.check(before, uninstalled(edited, folders_of(edited, PERSONAL_DIR)), "uninstall")



def stopped_without_finish(run, wizard, what):
    """The setup ends without showing its finish page; the log of what it made is kept and
    the registry part never ran."""
    deadline = time.monotonic() + run.session.limit(PROGRAM_END)
    while wizard.process.poll() is None:
        if wizard.page() == "Complete":
            shot = run.session.save(run.display.grab(wizard.wid), "finish")
            raise TourError(f"{what} did not stop the installation (see {shot})")
        if time.monotonic() > deadline:
            raise TourError(f"the setup did not end within {PROGRAM_END} s after {what}")
        time.sleep(0.05)
    run.session.note(f"({what})", f"the setup ended (exit status {wizard.process.returncode})"
                     " without its finish page")
    if not run.path(PROGRAM_DIR + "/VxUninstall.dat").is_file():
        raise TourError("the stopped run left no uninstall log")
    if run.machine.values(UNINSTALL_ROOT + "\\" + PRODUCT) is not None:
        raise TourError("the stopped run went on to write the uninstall entry")


def exit_dialog(answer):
    """An action for the install page once Cancel was clicked: the exit dialog is saved and
    answered, "exit" (Exit Setup: Tab to it, Space) or "resume" (Enter: the default)."""
    def during(wizard):
        found = [w for w, t in wizard.display.windows().items() if t == EXIT_TITLE]
        if not found:
            return False
        frame = wizard.session.save(wizard.display.grab(found[0]), "exit_dialog")
        wizard.session.note(f"(exit dialog: {answer})", frame.name)
        wizard.display.key(found[0], "Tab space" if answer == "exit" else "Return")
        wait_for("the exit dialog to close", lambda: found[0] not in wizard.display.windows(),
                 wizard.session.limit(30))
        return True
    return during


def cancel(run, point):
    """Cancelled during the extraction: by Escape at the first report ("early"), by Cancel
    and Exit Setup late in the run ("late"), or by Cancel and Resume ("resume"). Stopped, the
    log is kept and its uninstaller leaves the machine as before; resumed, it installs.

    The demo installation takes a few hundredths of a second: the setup is run in steps
    (Stepper) from the key that starts it, and the input is given while it is held at the
    point it is meant for."""
    before = run.snapshot()
    wizard = run.setup()
    wizard.walk(FRESH_PAGES[:-1])
    wizard.wait_page("Select Program Folder")
    wizard.shoot("folder")
    ids = wizard.linux_ids()
    if not ids:
        raise TourError("the setup's process was not found: its run cannot be stepped")
    if point == "early":
        # Next by Enter and Escape at once: both wait for the held setup, which takes the
        # Escape during its run, when Next is already disabled.
        with Stepper(run.machine, ids):
            wizard.key("Return Escape")
        stopped_without_finish(run, wizard, "Escape")
    else:
        # The bar shows the whole run, the uninstaller's archive its first ninth or so:
        # late is once the components are being installed, with most of them still to
        # come; Resume at the first sight of progress.
        percent = 15 if point == "late" else 1
        answer = "exit" if point == "late" else "resume"
        with Stepper(run.machine, ids, slice_seconds=0.001) as stepper:
            wizard.key("Return")
            deadline = time.monotonic() + run.session.limit(60)
            reached = None
            while reached is None:
                stepper.step()
                if time.monotonic() > deadline or wizard.process.poll() is not None:
                    raise TourError(f"the run did not reach {percent} %")
                page = wizard.page()
                if page == "Complete":
                    raise TourError(f"the run ended before the bar showed {percent} %")
                shown = wizard.progress() if page == "Install" else 0
                if shown >= percent:
                    reached = shown
            wizard.click_button(CANCEL_BUTTON)
        run.session.note("(input during the run)", f"a click at {reached} %")
        wizard.install_page(during=exit_dialog(answer), allowed=(EXIT_TITLE,))
        if answer == "exit":
            stopped_without_finish(run, wizard, "Exit Setup")
        else:
            wizard.finish(start_tool=False)
            run.check(before, Expected(required=INSTALLED), "resumed install")
    if point == "resume":
        run.uninstall_entry()
    else:
        run.uninstall_from(DEFAULT_DIRECTORY)
    run.check(before, uninstalled(), "uninstall")


def escape(run):
    """Escape at the first progress report stops the run: no finish page, the log kept, no
    registry part."""
    wizard = run.setup()
    wizard.walk(FRESH_PAGES[:-1])
    wizard.wait_page("Select Program Folder")
    wizard.shoot("folder")
    with Stepper(run.machine, wizard.linux_ids()):
        wizard.key("Return Escape")
    stopped_without_finish(run, wizard, "Escape")


def failure(run):
    """A file of the user's where a sample folder goes: the error is shown, the setup closes
    without its finish page, the user's file is untouched and the uninstaller leaves the
    machine as before."""
    blocker = f"{PERSONAL_DIR}/Xml"
    run.path(PERSONAL_DIR).mkdir(parents=True)
    run.path(blocker).write_text("the user's own file, named like a sample folder\n")
    before = run.snapshot()
    wizard = run.setup()
    wizard.walk(FRESH_PAGES)
    error = error_box(run, wizard)
    run.session.note("(the error shown)", error)
    if wizard.process.wait(run.session.limit(PROGRAM_END)) is None:
        raise TourError("the setup did not end after its error")
    run.uninstall_from(DEFAULT_DIRECTORY)
    run.check(before, uninstalled(), "uninstall")


def error_box(run, wizard):
    """Waits, during the installation, for a message box of the setup; saves it, presses
    Enter; fails when the finish page comes instead. Returns the box's title."""
    def box():
        if wizard.page() == "Complete":
            shot = run.session.save(run.display.grab(wizard.wid), "finish")
            raise TourError(f"the installation went on to its finish page (see {shot})")
        wizard.alive()
        for wid, title in run.display.windows().items():
            if wid != wizard.wid:
                return wid, title
        return None

    wid, title = wait_for("the setup's error message", box, run.session.limit(120))
    run.session.message_box(title, wid=wid)
    run.session.click_ok(wid)
    return title



def pick_language(wizard, row, language):
    """Clicks the row of the setup-language list (English, Arabic, German, Finnish, French)
    and waits for the first page in that language, mirrored for Arabic."""
    x, y, height = LANGUAGE_ROW
    wizard.click(x, y + row * height)
    wizard.speak(language, mirrored=language == "ARA")
    wizard.wait_page("Language")
    wizard.shoot(f"language_{language.lower()}")


def mirrored_text(title):
    return any("\u0600" <= c <= "\u06ff" for c in title)


def languages(run):
    """German, Arabic, English and back on the first page, then an installation in Arabic:
    every page mirrored and in Arabic, clicked where a mirrored page has its buttons; the
    installed settings name Arabic."""
    before = run.snapshot()
    wizard = run.setup()
    wizard.wait_page("Language")
    wizard.shoot("language")
    english = wizard.title()
    rows = {"EN": 0, "ARA": 1, "DEU": 2}
    for language in ("DEU", "ARA", "EN", "ARA", "DEU", "EN", "ARA"):
        pick_language(wizard, rows[language], language)
        title = wizard.title()
        if (language == "EN") != (title == english) or mirrored_text(title) != (language == "ARA"):
            raise TourError(f"the title in {language} reads '{title}'")
    # Through every page by clicks on Next where the mirrored page has it.
    for page in [p for p, _, _ in FRESH_PAGES][1:]:
        wizard.click_button(NEXT_BUTTON)
        wizard.wait_page(page)
        wizard.shoot(page.split()[-1].lower() + "_ara")
    wizard.click_button(NEXT_BUTTON)
    wizard.install_page()
    wizard.wait_page("Complete", 180)
    wizard.shoot("finish_ara")
    # The read-me unchecked by a click on its box, at the right of the mirrored page.
    x, y, _, h = README_CHECK
    wizard.click(PAGES_ORIGIN[0] + x + 6, PAGES_ORIGIN[1] + y + h // 2)
    wizard.shoot("finish_ara_unchecked")
    wizard.click_button(NEXT_BUTTON)
    run.session.window("the started tool's window", lambda t: t == TOOL_TITLE, PROGRAM_END,
                       allowed=(wizard.title(),))
    if wizard.ended() != 0:
        raise TourError(f"the setup ended with exit status {wizard.process.returncode}")
    run.close_tool(True)
    run.check(before, Expected(required=INSTALLED), "install in Arabic")
    # The tool starts in the language the setup spoke.
    settings = run.path(PERSONAL_DIR + "/Vexilon.vxo").read_text(encoding="utf-8-sig")
    if '<languages ui="ar-SA"/>' not in settings:
        raise TourError(f"the settings do not name Arabic as the tool's language:\n{settings}")
    run.session.note("(settings)", 'the tool\'s language: <languages ui="ar-SA"/>')


def start_up_checks(run):
    """With the installed tool running the setup says so and stops; a second copy of the
    setup says that one runs and stops, the first one goes on."""
    run.install_default(start_tool=False)
    before = run.snapshot()
    log = run.out / "programs.log"
    run.machine.start(DEFAULT_DIRECTORY + r"\Vexilon.exe", log=log)
    run.session.window("the tool's window", lambda t: t == TOOL_TITLE)
    setup = Wizard(run.session, run.exes["setup"]).start()
    run.wizards.append(setup)
    title = start_up_box(run, setup, allowed=(TOOL_TITLE,))
    run.session.note("(setup with the tool running)", f"'{title}', then it ended")
    run.close_tool(True)

    first = run.setup()
    first.wait_page("Language")
    first.shoot("first_copy")
    second = Wizard(run.session, run.exes["setup"]).start()
    run.wizards.append(second)
    title = start_up_box(run, second, allowed=(first.title(),), first=first.wid)
    run.session.note("(second copy of the setup)", f"'{title}', then it ended")
    first.alive()
    # The first copy goes on, and is left by Cancel and Exit Setup.
    first.click_button(CANCEL_BUTTON)
    dialog = run.session.window("the exit dialog", lambda t: t == EXIT_TITLE,
                                allowed=(first.title(),))
    run.display.key(dialog, "Tab space")
    first.ended()
    run.check(before, Expected(), "start-up checks")


def start_up_box(run, setup, allowed, first=None):
    """The message box a setup shows at its start instead of going on; Enter closes it and
    the setup ends."""
    def box():
        setup.process.poll()
        for wid, title in run.display.windows().items():
            if title not in allowed and wid != first and not title.startswith(setup.prefix):
                return wid, title
        if setup.process.returncode is not None:
            raise TourError("the setup ended without a message")
        return None

    wid, title = wait_for("the setup's message at its start", box, run.session.limit(60))
    run.session.message_box(title, wid=wid)
    run.session.click_ok(wid)
    setup.ended()
    return title


def hostile(run):
    """The program's folder in the documents, or a sample folder below it, is a link to
    another folder of the user's: the setup refuses before writing anything there, the other
    folder is untouched, and the uninstaller leaves the machine as before."""
    elsewhere = run.machine.home / "Elsewhere"
    elsewhere.mkdir()
    (elsewhere / "keep.txt").write_text("a file of the user's in another folder\n")
    for link in (PERSONAL_DIR, PERSONAL_DIR + "/Xml"):
        path = run.path(link)
        path.parent.mkdir(parents=True, exist_ok=True)
        os.symlink(elsewhere, path)
        before = run.snapshot()
        wizard = run.setup()
        wizard.walk(FRESH_PAGES)
        run.session.note(f"(link at {link})", error_box(run, wizard))
        wizard.process.wait(run.session.limit(PROGRAM_END))
        changes = before.difference(run.snapshot())
        touched = [c for c in changes if c.path.startswith("~/Elsewhere")]
        if touched:
            raise TourError("the setup wrote through the link: " + ", ".join(map(str, touched)))
        # The personal folder is known before the first write of the run: a link there is
        # refused before anything at all is made. One below it is met by the extraction.
        if link == PERSONAL_DIR and changes:
            raise TourError("the setup wrote before it refused the link at the personal "
                            "folder: " + ", ".join(map(str, changes[:10])))
        if run.path(PROGRAM_DIR + "/VxUninstall.exe").is_file():
            run.uninstall_from(DEFAULT_DIRECTORY)
        run.check(before, uninstalled(), f"link at {link.rsplit('/', 1)[-1]}")
        os.unlink(path)



def tour(run):
    """The default choices, page by page, and a list of what was installed."""
    run.install_default()
    report(run)


def report(run):
    machine = run.machine
    print("\nRegistry:")
    entries = [k for k in machine.subkeys(UNINSTALL_ROOT) if k.startswith("Vexilon")]
    for key in [UNINSTALL_ROOT + "\\" + k for k in entries] + [PRODUCT_KEY + r"\Setup1"]:
        print(f"  {key}")
        for name, value in (machine.values(key) or {}).items():
            print(f"    {name} = {value}")
    product = machine.values(PRODUCT_KEY + r"\Setup1") or {}
    if not entries or "InstallDir" not in product:
        raise TourError("no uninstall entry, or no installation directory")
    names = set()
    for label, key in (("installation directory", "InstallDir"),
                       ("personal folder", "PersonalDir")):
        directory = machine.unix_path(product.get(key, "")) if product.get(key) else None
        files = sorted(p for p in directory.rglob("*") if p.is_file()) if directory else []
        print(f"\nFiles in the {label} {product.get(key)} ({len(files)} files):")
        for p in files:
            print(f"  {p.stat().st_size:>9}  {p.relative_to(directory)}")
        names |= {p.name for p in files}
    missing = [n for n in INSTALLED_FILES if n not in names]
    links = machine.shortcuts()
    print(f"\nShortcuts ({len(links)}):")
    for p in links:
        print(f"  {machine.place(p)}")
    log = machine.unix_path(product["InstallDir"]) / "VxUninstall.dat"
    lines = len(log.read_text(encoding="utf-8-sig", errors="replace").splitlines())
    print(f"\nUninstall log VxUninstall.dat: {lines} lines")
    if missing or not links or not lines:
        raise TourError(f"incomplete: missing {missing}, {len(links)} shortcuts, {lines} lines")


# The scenarios by name: what each shows, and the function that plays it.
SCENARIOS = {
    "roundtrip": ("install, the user's work, uninstall through the entry: as before",
                  round_trip),
    "upgrade": ("upgrade, modify, a fresh installation beside; either removed, the other "
                "works", upgrade_modify_fresh),
    "package": ("the translator package: passwords wrong then right, the tool opens the "
                "project", translator_package),
    "cancel-early": ("Escape at the first progress report; its uninstaller leaves nothing",
                     lambda run: cancel(run, "early")),
    "cancel-late": ("Cancel and Exit Setup late in the run; its uninstaller leaves nothing",
                    lambda run: cancel(run, "late")),
    "cancel-resume": ("Cancel and Resume: the installation completes and uninstalls",
                      lambda run: cancel(run, "resume")),
    "failure": ("a file of the user's where a sample folder goes: the error, no finish page",
                failure),
    "languages": ("German, Arabic, English and back; an installation in Arabic, mirrored",
                  languages),
    "startup": ("the tool running, or a second copy of the setup: each says so and stops",
                start_up_checks),
    "hostile": ("a link planted where the samples go: refused, the other folder untouched",
                hostile),
}
EXTRA = {
    "tour": ("the default tour: every page with the default choices", tour),
    "escape": ("Escape at the first progress report stops the run", escape),
}


def describe(name):
    return {**SCENARIOS, **EXTRA}[name][0]


def play(name, run):
    {**SCENARIOS, **EXTRA}[name][1](run)
