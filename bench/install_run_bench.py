#!/usr/bin/env python3
"""Times a whole install run against a plain extraction of the same archive, both under
Wine in one prefix, and compares the install's peak memory for ~1,000 and ~10,000 files.

  install_run_bench.py --bench bench_install_run.exe --vxzip vxzip.exe
                       --module install_run_payload.dll [--prefix DIR] [--work DIR]
                       [--files 10000] [--small-files 1000] [--size-mb 300]
                       [--runs 3] [--small-runs 1]

Two payloads of the same size (--size-mb of mixed text, repetitive binary and random files)
are made once and kept in --work (default /dev/shm, a tmpfs, when it has room: the disk must
not decide the figures): one of --files files, one of --small-files files. Same size, so
that their memory differs only by the number of files. Each is zipped with Info-ZIP zip
(deflate, level 6; Python's zipfile when zip is missing), beside the two small archives
every setup carries ("UNINSTALL" with the uninstaller, "NET" for a normal setup).

Then, alternately, vxzip.exe extracts the archive into a fresh directory and
bench_install_run.exe installs it from a payload module prepared beforehand (Install: the
uninstaller, the components, the start-menu shortcuts, the settings file, the registry and
the uninstall log). The install's time is the one it measures around Install(); vxzip's is
its wall time less a Wine process start (the median time of `vxzip.exe list` on a one-entry
archive). Beside the wall times it prints the CPU time of each program and of its
wineserver, which other work on the machine hardly changes. The goal: the install runs at
least 0.8x as fast as vxzip, so that what it does beyond extracting costs at most a fifth;
and its peak memory does not grow with the number of files.

Wine runs through tools/wine-run in its own prefix (default: bench-wineprefix in the build
tree above --bench), with its output in files, and its server is stopped at the end."""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORDS = ("setup vexilon archive entry install language dictionary sample component "
         "directory registry shortcut version update translator package license " * 3).split()
# Files the start-menu shortcuts point at: present, so that the run makes its shortcuts.
LINKED_FILES = ("Vexilon.exe", "Vexilon.chm", "Vexilon.pdf", "VxTmEditor.exe",
                "ReadmeBeta.html", "Readme.html")
GOAL = 0.8
# Peak memory counts as flat when the payload with ten times the files needs at most this
# much more (the uninstall log's records are kept until the run saves them).
FLAT_TOLERANCE = 0.10


def make_tree(root, files, total):
    """files files of total bytes in all, in 37 x 5 folders; always the same for the same
    arguments. Sizes spread over two orders of magnitude, now and then a big one."""
    rnd = random.Random(20261216)
    weights = []
    for _ in range(files - len(LINKED_FILES)):
        w = rnd.choice((1, 2, 4, 8, 16, 32, 64, 128)) * rnd.uniform(0.5, 1.0)
        if rnd.random() < 0.01:
            w *= 16
        weights.append(w)
    scale = (total - 4096 * len(LINKED_FILES)) / sum(weights)
    os.makedirs(root)
    for name in LINKED_FILES:
        with open(os.path.join(root, name), "wb") as f:
            f.write(rnd.randbytes(4096))
    for n, w in enumerate(weights):
        size = int(w * scale)
        kind = rnd.choice(("text", "text", "binary", "random"))
        sub = os.path.join(root, "d%02d" % (n % 37), "s%d" % (n % 5))
        os.makedirs(sub, exist_ok=True)
        path = os.path.join(sub, "f%05d.%s" % (n, {"text": "txt", "binary": "bin",
                                                   "random": "dat"}[kind]))
        with open(path, "wb") as f:
            if kind == "text":
                line = " ".join(rnd.choice(WORDS) for _ in range(12)).encode() + b"\n"
                block = b"".join(line[rnd.randrange(len(line)):] + line for _ in range(64))
                f.write((block * (size // len(block) + 1))[:size])
            elif kind == "binary":
                base = bytes(rnd.randrange(64) for _ in range(4096))
                f.write((base * (size // 4096 + 1))[:size])
            else:
                f.write(rnd.randbytes(size))


def make_archive(archive, tree):
    if shutil.which("zip"):
        subprocess.run(["zip", "-q", "-r", "-6", archive, "."], cwd=tree, check=True)
        return
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for dirpath, dirnames, filenames in os.walk(tree):
            dirnames.sort()
            for name in sorted(filenames):
                path = os.path.join(dirpath, name)
                z.write(path, os.path.relpath(path, tree))


def small_archive(archive, name, data):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(name, data)


def payload(work, files, total):
    archive = os.path.join(work, "application-%d-%dmb.zip" % (files, total // 1000000))
    if not os.path.exists(archive):
        tree = os.path.join(work, "tree")
        shutil.rmtree(tree, ignore_errors=True)
        start = time.perf_counter()
        make_tree(tree, files, total)
        make_archive(archive + ".part", tree)
        os.replace(archive + ".part", archive)
        shutil.rmtree(tree)
        print("made %s in %.0f s" % (archive, time.perf_counter() - start), flush=True)
    with zipfile.ZipFile(archive) as z:
        entries = [i for i in z.infolist() if not i.is_dir()]
    return archive, len(entries), sum(i.file_size for i in entries)


def dos(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def tree_size(root):
    files = size = 0
    for dirpath, _, filenames in os.walk(root):
        for name in filenames:
            files += 1
            size += os.path.getsize(os.path.join(dirpath, name))
    return files, size


class Wine:
    def __init__(self, prefix, work):
        self.prefix = prefix
        self.tool = os.path.join(ROOT, "tools", "wine-run")
        self.work = work
        self.count = 0
        self.server = None

    def server_cpu(self):
        """CPU seconds the prefix's wineserver has used so far: file and registry calls are
        its work as much as the program's."""
        if self.server is None:
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    comm = open("/proc/%s/comm" % pid).read().strip()
                    env = open("/proc/%s/environ" % pid, "rb").read().split(b"\0")
                except OSError:
                    continue
                if comm.startswith("wineserver") and \
                        ("WINEPREFIX=" + self.prefix).encode() in env:
                    self.server = pid
        if self.server is None:
            return 0.0
        fields = open("/proc/%s/stat" % self.server).read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def run(self, args):
        """Runs a Windows program; returns (wall seconds, its CPU seconds, the server's CPU
        seconds, peak RSS in MB, stdout text). Its output goes to files, never to a pipe:
        Wine's services would keep a pipe open."""
        self.count += 1
        out = os.path.join(self.work, "wine-%03d.out" % self.count)
        err = os.path.join(self.work, "wine-%03d.err" % self.count)
        usage = os.path.join(self.work, "wine-%03d.time" % self.count)
        cmd = ["/usr/bin/time", "-f", "%M %U %S", "-o", usage, self.tool, "--prefix",
               self.prefix] + args
        server = self.server_cpu()
        with open(out, "w") as o, open(err, "w") as e:
            start = time.perf_counter()
            code = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=o, stderr=e).returncode
            seconds = time.perf_counter() - start
        server = self.server_cpu() - server
        text = open(out).read()
        if code != 0:
            sys.exit("failed (%d): %s\n%s%s" % (code, " ".join(args), text, open(err).read()))
        rss, user, system = open(usage).read().split()[-3:]
        return seconds, float(user) + float(system), server, int(rss) / 1024.0, text

    def stop(self):
        subprocess.run([self.tool, "--prefix", self.prefix, "--stop"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure(a, wine, work, label, archive, uninstall, net, runs, start):
    """runs alternating extractions and installs; the medians and the install's figures."""
    vx_out = os.path.join(work, "vxzip-out")
    install_work = os.path.join(work, "install-" + label)
    install_out = os.path.join(install_work, "out")
    wine.run([a.bench, "prepare", dos(archive), dos(uninstall), dos(net), dos(a.module),
              dos(install_work)])
    vx_times, vx_cpu, vx_rss, installs = [], [], [], []
    for _ in range(runs):
        shutil.rmtree(vx_out, ignore_errors=True)
        os.makedirs(vx_out)
        seconds, cpu, server, rss, _ = wine.run([a.vxzip, "extract", dos(archive), dos(vx_out)])
        vx_times.append(seconds - start["wall"])
        vx_cpu.append(cpu + server - start["cpu"] - start["server"])
        vx_rss.append(rss)
        shutil.rmtree(vx_out)

        shutil.rmtree(install_out, ignore_errors=True)
        _, _, server, _, text = wine.run([a.bench, "install", dos(install_work)])
        figures = {k: float(v) for k, v in
                   (line.strip().split("=", 1) for line in text.splitlines() if "=" in line)}
        figures["cpu"] = figures["cpu_seconds"] + server - start["server"]
        figures["files"], figures["bytes"] = tree_size(install_out)
        installs.append(figures)
        shutil.rmtree(install_out)
    median = lambda key: statistics.median(i[key] for i in installs)
    return {
        "vxzip_s": statistics.median(vx_times),
        "vxzip_cpu": statistics.median(vx_cpu),
        "vxzip_rss": max(vx_rss),
        "install_s": median("seconds"),
        "install_cpu": median("cpu"),
        "files": installs[0]["files"],
        "bytes": installs[0]["bytes"],
        "records": installs[0]["records"],
        "shortcuts": installs[0]["shortcuts"],
        "peak_ws": max(i["peak_working_set_mb"] for i in installs),
        "ws_before": max(i["working_set_before_mb"] for i in installs),
        "pagefile_before": max(i["pagefile_before_mb"] for i in installs),
        "pagefile_after": max(i["pagefile_after_mb"] for i in installs),
    }


def add_place_arguments(ap):
    """The programs, the payload's size and the folders that places() works out."""
    ap.add_argument("--bench", required=True, help="bench_install_run.exe")
    ap.add_argument("--vxzip", required=True, help="vxzip.exe")
    ap.add_argument("--module", required=True, help="a resource-only DLL")
    ap.add_argument("--prefix", help="Wine prefix (default: BUILD/bench-wineprefix)")
    ap.add_argument("--work")
    ap.add_argument("--files", type=int, default=10000)
    ap.add_argument("--size-mb", type=int, default=300)


def places(a):
    """Makes the paths of --bench, --vxzip and --module absolute; returns the Wine prefix
    (--prefix, default bench-wineprefix in the build tree above --bench) and the work folder
    (--work, made if missing; default /dev/shm, a tmpfs, when it has room for six times
    --size-mb, else install-bench in the build tree)."""
    for name in ("bench", "vxzip", "module"):
        setattr(a, name, os.path.abspath(getattr(a, name)))
    build = os.path.dirname(os.path.dirname(a.bench))
    prefix = os.path.abspath(a.prefix or os.path.join(build, "bench-wineprefix"))
    work = a.work
    if not work:
        shm_free = shutil.disk_usage("/dev/shm").free if os.path.isdir("/dev/shm") else 0
        need = 6 * a.size_mb * 1000000
        work = "/dev/shm/vx-install-bench" if shm_free > need else os.path.join(build,
                                                                               "install-bench")
    work = os.path.abspath(work)
    os.makedirs(work, exist_ok=True)
    return prefix, work


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    add_place_arguments(ap)
    ap.add_argument("--small-files", type=int, default=1000)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--small-runs", type=int, default=1)
    a = ap.parse_args()
    # Two archives, the payload module, two extracted copies and a tree being zipped.
    prefix, work = places(a)
    total = a.size_mb * 1000000

    uninstall = os.path.join(work, "uninstall.zip")
    small_archive(uninstall, "VxUninstall.exe", random.Random(1).randbytes(200000))
    net = os.path.join(work, "net.zip")
    small_archive(net, "Readme.txt", b"The .NET samples.\r\n" * 100)
    big, big_files, big_bytes = payload(work, a.files, total)
    small, small_files, small_bytes = payload(work, a.small_files, total)
    for archive, files, size in ((big, big_files, big_bytes), (small, small_files, small_bytes)):
        print("archive %s: %d files, %.1f MB, %.1f MB compressed" %
              (os.path.basename(archive), files, size / 1e6, os.path.getsize(archive) / 1e6))

    wine = Wine(prefix, work)
    try:
        # The first start of a prefix creates it: never timed.
        starts = [wine.run([a.vxzip, "list", dos(uninstall)]) for _ in range(4)][1:]
        start = {"wall": statistics.median(s[0] for s in starts),
                 "cpu": statistics.median(s[1] for s in starts),
                 "server": statistics.median(s[2] for s in starts)}
        print("Wine process start (vxzip.exe list of one entry): %.2f s, %.2f s CPU; taken off "
              "vxzip's figures" % (start["wall"], start["cpu"] + start["server"]), flush=True)
        results = {}
        for label, archive, runs in (("big", big, a.runs), ("small", small, a.small_runs)):
            results[label] = measure(a, wine, work, label, archive, uninstall, net, runs, start)
    finally:
        wine.stop()

    print()
    print("machine: %d cores; work directory %s; median of %d runs (%d for the small payload)"
          % (os.cpu_count(), work, a.runs, a.small_runs))
    for label in ("big", "small"):
        r = results[label]
        mb = r["bytes"] / 1e6
        print("%-5s payload: %5d files %6.1f MB | vxzip extract %6.2f s %6.1f MB/s "
              "(CPU %5.2f s) | install %6.2f s %6.1f MB/s (CPU %5.2f s) | %d log records, "
              "%d shortcuts" % (label, r["files"], mb, r["vxzip_s"], mb / r["vxzip_s"],
                                r["vxzip_cpu"], r["install_s"], mb / r["install_s"],
                                r["install_cpu"], r["records"], r["shortcuts"]))
    big_r, small_r = results["big"], results["small"]
    ratio = big_r["vxzip_s"] / big_r["install_s"]
    print("install / vxzip speed (%d files): %.2fx, goal >= %.1fx: %s" %
          (big_r["files"], ratio, GOAL, "PASS" if ratio >= GOAL else "FAIL"))
    # CPU time (the program's and its wineserver's) hardly depends on what else the machine
    # runs; wall time does.
    print("the same by CPU time (program + wineserver): %.2fx" %
          (big_r["vxzip_cpu"] / big_r["install_cpu"]))
    print()
    print("peak memory of the install (PeakWorkingSetSize, the mapped payload included):")
    for label in ("small", "big"):
        r = results[label]
        print("  %5d files: peak working set %6.1f MB (%.1f MB before Install), "
              "PagefileUsage %.1f MB before, %.1f MB after; vxzip.exe peak RSS %.1f MB" %
              (r["files"], r["peak_ws"], r["ws_before"], r["pagefile_before"],
               r["pagefile_after"], r["vxzip_rss"]))
    growth = big_r["peak_ws"] - small_r["peak_ws"]
    per_file = growth * 1048576 / (big_r["files"] - small_r["files"])
    flat = growth <= FLAT_TOLERANCE * small_r["peak_ws"]
    print("  %d -> %d files: %+.1f MB (%+.0f bytes a file): %s" %
          (small_r["files"], big_r["files"], growth, per_file,
           "flat in the number of files (within %d%%): PASS" % (FLAT_TOLERANCE * 100) if flat
           else "grows with the number of files: FAIL"))


if __name__ == "__main__":
    main()
