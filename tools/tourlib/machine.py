"""A Wine prefix of a scenario's own, the programs run in it, and a snapshot of the machine:
every file under its drive and in its home, the registry's HKLM and HKCU as `reg export`
writes them, and the shortcuts."""
import fnmatch
import hashlib
import os
import re
import shutil
import signal
import stat
import subprocess
from dataclasses import dataclass
from pathlib import Path

from .display import TourError

ROOT = Path(__file__).resolve().parent.parent.parent
WINE_RUN = ROOT / "tools" / "wine-run"

PREFIX_INIT = 180
# Files up to this size are compared by their content too.
HASHED_SIZE = 1 << 20

# What Wine itself changes in a prefix while programs run, whatever they are: its own
# bookkeeping, never something a setup wrote.
WINE_NOISE = [
    "C:/windows/*",
    "C:/users/*/AppData/Local/Temp",
    "C:/users/*/Temp",
    r"HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment*",
    r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Perflib*",
    r"HKLM\HARDWARE\*",
    r"HKLM\System\CurrentControlSet\Services\*",
    # The display's devices, registered when the first window of a prefix opens.
    r"HKLM\System\CurrentControlSet\Control\Class\*",
    r"HKLM\System\CurrentControlSet\Control\DeviceClasses\*",
    r"HKLM\System\CurrentControlSet\Control\Video*",
    r"HKLM\System\CurrentControlSet\Control\ServiceCurrent*",
    r"HKLM\System\CurrentControlSet\Hardware Profiles\*",
    r"HKLM\Software\Wine\*",
    r"HKCU\Software\Wine\*",
    r"HKCU\Volatile Environment*",
    r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\*",
    r"HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\*",
]


@dataclass(frozen=True)
class Entry:
    kind: str  # "file", "dir" or "link"
    size: int = 0
    mtime: int = 0
    digest: str = ""
    target: str = ""


@dataclass(frozen=True)
class Change:
    kind: str  # "added", "removed" or "changed"
    path: str  # "C:/...", "~/..." (the home), or a registry key "HKLM\...", value "key /v name"

    def __str__(self):
        return f"{self.kind:8} {self.path}"


def _matches(path, pattern):
    return fnmatch.fnmatchcase(path.lower(), pattern.lower())


class Expected:
    """The changes a step of a scenario is allowed, or required, to make: (kind, pattern)
    pairs; kind "any" allows each of the three, a pattern is a shell pattern over the
    change's path, without regard to case."""

    def __init__(self, required=(), allowed=()):
        self.required = list(required)
        self.allowed = list(allowed)

    def check(self, changes):
        """The failures: each change nobody expects, each required one that did not happen."""
        def fits(change, rule):
            kind, pattern = rule
            return kind in ("any", change.kind) and _matches(change.path, pattern)

        unexpected = [c for c in changes
                      if not any(fits(c, r) for r in self.required + self.allowed)]
        missing = [f"{kind} {pattern}" for kind, pattern in self.required
                   if not any(fits(c, (kind, pattern)) for c in changes)]
        return ([f"unexpected: {c}" for c in unexpected] +
                [f"did not happen: {m}" for m in missing])


class Snapshot:
    def __init__(self, files, registry):
        self.files = files  # path -> Entry
        self.registry = registry  # key -> {value name: value text}

    def difference(self, later, noise=WINE_NOISE):
        changes = []
        for path in sorted(self.files.keys() | later.files.keys()):
            before, after = self.files.get(path), later.files.get(path)
            if before == after:
                continue
            kind = "added" if before is None else "removed" if after is None else "changed"
            # A folder's own time changes with what is made and removed in it.
            if kind == "changed" and before.kind == after.kind == "dir":
                continue
            changes.append(Change(kind, path))
        for key in sorted(self.registry.keys() | later.registry.keys()):
            before, after = self.registry.get(key), later.registry.get(key)
            if before is None or after is None:
                changes.append(Change("added" if before is None else "removed", key))
                continue
            for name in sorted(before.keys() | after.keys()):
                if before.get(name) != after.get(name):
                    kind = ("added" if name not in before else
                            "removed" if name not in after else "changed")
                    changes.append(Change(kind, f"{key} /v {name}"))
        return [c for c in changes if not any(_matches(c.path, p) for p in noise)]


def parse_reg_export(text, hive):
    """A `reg export` file as {key: {value name: value text}}; the hive's long name is
    shortened to hive (HKLM, HKCU)."""
    registry, key, pending = {}, None, ""
    long_names = ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER")
    for raw in text.splitlines():
        line = pending + raw.strip() if pending else raw.rstrip()
        if line.endswith("\\") and not line.startswith("["):
            pending = line[:-1]
            continue
        pending = ""
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            for name in long_names:
                if key.upper().startswith(name):
                    key = hive + key[len(name):]
            registry[key] = {}
        elif key is not None and line and not line.startswith(";"):
            match = re.match(r'(@|"(?:[^"\\]|\\.)*")=(.*)', line)
            if match:
                registry[key][match.group(1).strip('"') or "@"] = match.group(2)
    return registry


class Machine:
    """A fresh Wine prefix, with a home of its own for the user's shell folders."""

    def __init__(self, prefix, arch, display, slowdown=1):
        self.prefix = prefix
        self.arch = arch
        self.display = display
        self.slowdown = slowdown
        self.home = prefix.parent / (prefix.name + "-home")
        self.wine_run = [str(WINE_RUN), "--arch", arch, "--prefix", str(prefix)]

    # --- Wine ---------------------------------------------------------------------------

    def env(self):
        # The setup speaks the user's language, and the runner knows the pages by their
        # English captions.
        # Wine's errors are kept in the programs' log: a program that ends before its first
        # window then says why.
        return {"VX_WINEDEBUG": "fixme-all,err+all", **os.environ,
                "DISPLAY": self.display.name, "VX_WINE_HOME": str(self.home),
                "LC_ALL": "C.UTF-8"}

    def wine(self, *args, timeout=60):
        result = subprocess.run([*self.wine_run, *map(str, args)],
                                env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, errors="replace", timeout=timeout * self.slowdown)
        return result.returncode, result.stdout.replace("\r", "")

    def start(self, program, *args, log):
        """Starts a Windows program; it runs in a process group of its own."""
        with open(log, "a") as out:
            return subprocess.Popen([*self.wine_run, str(program), *map(str, args)],
                                    env=self.env(), stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=out, start_new_session=True)

    def init(self):
        shutil.rmtree(self.home, ignore_errors=True)
        for folder in ("Desktop", "Documents", "Downloads"):
            (self.home / folder).mkdir(parents=True)
        # Wine now and then fails to start a fresh prefix's services: a second try.
        code, _ = self.wine("--init", timeout=PREFIX_INIT)
        if code != 0:
            code, _ = self.wine("--init", timeout=PREFIX_INIT)
        if code != 0:
            raise TourError(f"the Wine prefix could not be made (see {self.prefix}.log)")
        # Without a window manager nobody draws the frames Wine leaves to one.
        code, _ = self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated",
                            "/d", "N", "/f")
        if code != 0:
            raise TourError("Wine's X11 driver could not be told to draw the window frames")

    def stop(self):
        try:
            self.wine("--stop", timeout=60)
        except subprocess.TimeoutExpired:
            pass

    def processes(self, name):
        """The Linux ids of this prefix's Windows processes whose program is name."""
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environ = (entry / "environ").read_bytes().split(b"\0")
                command = (entry / "cmdline").read_bytes().split(b"\0")
            except OSError:
                continue
            if f"WINEPREFIX={self.prefix}".encode() not in environ or not command:
                continue
            # Under emulation the first arguments name the emulator and Wine's loader.
            names = [a.decode(errors="replace").replace("\\", "/").rsplit("/", 1)[-1].lower()
                     for a in command]
            if name.lower() in names:
                found.append((int(entry.name), [a.decode(errors="replace")
                                                for a in command if a]))
        return found

    def pause(self, pids, paused):
        for pid in pids:
            try:
                os.kill(pid, signal.SIGSTOP if paused else signal.SIGCONT)
            except ProcessLookupError:
                pass

    # --- paths ----------------------------------------------------------------------------

    def unix_path(self, windows_path):
        drive, _, rest = windows_path.partition(":")
        relative = rest.lstrip("\\").replace("\\", "/")
        return self.prefix / "dosdevices" / f"{drive.lower()}:" / relative

    def place(self, path):
        """How a snapshot names a file: C:/... on the drive, ~/... in the home."""
        # The shell folders are links into the home, and the drive is a link in dosdevices.
        path = Path(os.path.realpath(Path(path).parent)) / Path(path).name
        for top, name in ((self.prefix / "drive_c", "C:"), (self.home, "~")):
            try:
                return name + "/" + str(path.relative_to(top)) if path != top else name
            except ValueError:
                continue
        return str(path)

    # --- the registry ---------------------------------------------------------------------

    def values(self, key):
        """The values of one key, {name: text}; None when the key does not exist."""
        code, text = self.wine("reg", "query", key)
        if code != 0:
            return None
        values = {}
        for line in text.splitlines():
            parts = line.strip().split(None, 2)
            if not line.startswith("HKEY") and len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) == 3 else ""
        return values

    def subkeys(self, key):
        """The names of a key's direct subkeys."""
        code, text = self.wine("reg", "query", key)
        if code != 0:
            return []
        depth = key.count("\\") + 1
        return [line.strip().rsplit("\\", 1)[-1] for line in text.splitlines()
                if line.upper().startswith("HKEY_") and line.strip().count("\\") == depth]

    def export(self, hive):
        target = self.prefix.parent / f"{self.prefix.name}.{hive}.reg"
        code, text = self.wine("reg", "export", hive, "Z:" + str(target).replace("/", "\\"),
                               "/y", timeout=120)
        if code != 0 or not target.is_file():
            raise TourError(f"reg export {hive} failed: {text.strip()}")
        data = target.read_bytes()
        target.unlink()
        encoding = "utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8"
        return parse_reg_export(data.decode(encoding, errors="replace"), hive)

    # --- the snapshot ---------------------------------------------------------------------

    def files(self):
        found = {}
        for top in (self.prefix / "drive_c", self.home):
            for folder, dirs, names in os.walk(top):
                for name in dirs + names:
                    path = Path(folder) / name
                    info = path.lstat()
                    if stat.S_ISLNK(info.st_mode):
                        entry = Entry("link", target=os.readlink(path))
                    elif stat.S_ISDIR(info.st_mode):
                        entry = Entry("dir")
                    else:
                        digest = ""
                        if info.st_size <= HASHED_SIZE:
                            digest = hashlib.sha1(path.read_bytes()).hexdigest()
                        entry = Entry("file", info.st_size, info.st_mtime_ns, digest)
                    found[self.place(path)] = entry
        return found

    def snapshot(self):
        registry = {**self.export("HKLM"), **self.export("HKCU")}
        return Snapshot(self.files(), registry)

    def shortcuts(self):
        """The links in the users' folders and the common ones, each named once."""
        drive_c = self.prefix / "drive_c"
        found = {}
        for top in (drive_c / "users", drive_c / "ProgramData"):
            for folder, _, files in os.walk(top, followlinks=True):
                for name in files:
                    path = Path(folder) / name
                    if name.lower().endswith(".lnk"):
                        known = found.setdefault(path.resolve(), path)
                        if len(path.parts) < len(known.parts):
                            found[path.resolve()] = path
        return sorted(found.values())
