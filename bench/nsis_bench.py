#!/usr/bin/env python3
"""The install run side by side with an NSIS installer of the same files, under Wine in one
prefix.

  nsis_bench.py --bench bench_install_run.exe --vxzip vxzip.exe
                --module install_run_payload.dll [--prefix DIR] [--work DIR]
                [--files 10000] [--size-mb 300] [--runs 5] [--profile]

The payload is the one of install_run_bench.py (--files files, --size-mb of mixed text,
repetitive binary and random data, zipped by Info-ZIP zip at level 6), kept in the same work
directory. From the same files makensis makes two installers (install_run_peer.nsi, NSIS's
amd64 Unicode stub, CRC check on): one with zlib per file, like the entries of a ZIP
archive, one with lzma, NSIS's usual choice, for reference. Each writes the files, an
uninstaller, the seven start-menu shortcuts and an uninstall entry.

Then, alternately, every round runs the NSIS zlib installer silently (/S /D=), the whole
install run (bench_install_run.exe install: uninstaller, components, shortcuts, settings
file, registry, uninstall log), vxzip.exe extract of the archive and the NSIS lzma installer,
each into a fresh directory; the two programs of ours run as copies without their debug
information, as they ship. For each it prints the median over the rounds of: the wall time
of the whole Windows process (a Wine process start included for all of them), the program's
CPU time, the CPU time of the prefix's wineserver during the run, and the peak resident set
of the process (what Wine reports as its peak working set); then the ratios to NSIS (zlib).
The goals: the install run and vxzip take no more wall time and no more program plus
wineserver CPU than NSIS (zlib).

--profile then splits the program CPU into a process start, decoding alone (vxzip test),
decoding and writing (vxzip extract) and the whole install run, and runs each of the three
once more with Wine's server trace on (WINEDEBUG=+server) to print the server requests per
file, by request (these runs are not timed).

Wine runs through tools/wine-run (default prefix: bench-wineprefix in the build tree above
--bench); its server is stopped at the end."""
import argparse
import collections
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_run_bench as irb  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "install_run_peer.nsi")
PEER_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexilon NSIS Bench"
PEER_LINKS = "Vexilon NSIS Bench"
# A request line of Wine's server trace: "0124: create_file( access=..." (replies read
# "0124: create_file() = 0 { ... }").
REQUEST = re.compile(r"^[0-9a-f]+: (\w+)\((?!\) =)")


def make_peers(work, archive, stamp):
    """The two NSIS installers of archive's files; made once for each archive."""
    peers = {}
    missing = []
    for compressor in ("zlib", "lzma"):
        exe = os.path.join(work, "nsis-%s-%s.exe" % (stamp, compressor))
        peers[compressor] = exe
        if not os.path.exists(exe):
            missing.append((compressor, exe))
    if not missing:
        return peers
    if not shutil.which("makensis"):
        sys.exit("makensis not found: install the nsis package (tools/vx bootstrap)")
    tree = os.path.join(work, "nsis-tree")
    shutil.rmtree(tree, ignore_errors=True)
    with zipfile.ZipFile(archive) as z:
        z.extractall(tree)
    try:
        for compressor, exe in missing:
            subprocess.run(["makensis", "-V2", "-DTREE=" + tree, "-DOUTFILE=" + exe + ".part",
                            "-DCOMPRESSOR=" + compressor, SCRIPT], check=True,
                           stdin=subprocess.DEVNULL)
            os.replace(exe + ".part", exe)
            print("made %s (%.1f MB)" % (exe, os.path.getsize(exe) / 1e6), flush=True)
    finally:
        shutil.rmtree(tree)
    return peers


def strip_debug_info(a, work):
    """Runs copies of the programs without their debug information, as they ship (the
    release build has none): Wine copies every section of a MinGW image into memory, the
    debug sections too, and they would count as the program's working set (20 MB for
    bench_install_run.exe)."""
    strip = shutil.which("x86_64-w64-mingw32-strip")
    if not strip:
        print("x86_64-w64-mingw32-strip not found: the programs run with their debug "
              "information", flush=True)
        return
    for name in ("bench", "vxzip"):
        copy = os.path.join(work, "stripped-" + os.path.basename(getattr(a, name)))
        subprocess.run([strip, "--strip-debug", "-o", copy, getattr(a, name)], check=True)
        setattr(a, name, copy)


def start_menu(prefix):
    """The current user's start-menu program folders of the prefix."""
    return glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                  "Microsoft", "Windows", "Start Menu", "Programs"))


class Runner:
    def __init__(self, a, wine, work):
        self.a = a
        self.wine = wine
        self.work = work

    def timed(self, args):
        seconds, cpu, server, rss, text = self.wine.run(args)
        return {"wall": seconds, "cpu": cpu, "server": server, "rss": rss}, text

    def nsis(self, exe, out):
        shutil.rmtree(out, ignore_errors=True)
        figures, _ = self.timed([exe, "/S", "/D=" + irb.dos(out)])
        files, size = irb.tree_size(out)
        figures.update(files=files, bytes=size, links=self.peer_links())
        self.clean_peer(out)
        return figures

    def peer_links(self):
        return sum(len(glob.glob(os.path.join(p, PEER_LINKS, "*.lnk")))
                   for p in start_menu(self.wine.prefix))

    def clean_peer(self, out):
        # The next run starts from the same state: no files, no links, no uninstall entry.
        shutil.rmtree(out, ignore_errors=True)
        for programs in start_menu(self.wine.prefix):
            shutil.rmtree(os.path.join(programs, PEER_LINKS), ignore_errors=True)
        subprocess.run([self.wine.tool, "--prefix", self.wine.prefix, "reg", "delete", PEER_KEY,
                        "/f"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def install(self, install_work):
        out = os.path.join(install_work, "out")
        shutil.rmtree(out, ignore_errors=True)
        figures, text = self.timed([self.a.bench, "install", irb.dos(install_work)])
        own = {k: float(v) for k, v in
               (line.strip().split("=", 1) for line in text.splitlines() if "=" in line)}
        files, size = irb.tree_size(out)
        figures.update(files=files, bytes=size, links=own["shortcuts"],
                       own_seconds=own["seconds"], own_ws=own["peak_working_set_mb"],
                       records=own["records"])
        shutil.rmtree(out)
        return figures

    def vxzip(self, archive, out):
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        figures, _ = self.timed([self.a.vxzip, "extract", irb.dos(archive), irb.dos(out)])
        figures["files"], figures["bytes"] = irb.tree_size(out)
        figures["links"] = 0
        shutil.rmtree(out)
        return figures


class ServerTrace:
    """Runs a program once with Wine's server trace on and counts its requests by name. The
    program asks the running server to trace; the server writes the trace to its own output,
    the prefix's log, and goes on tracing until it stops: profile only after the timed runs."""

    def __init__(self, wine):
        self.wine = wine
        self.log = wine.prefix + ".log"

    def count(self, args):
        start = os.path.getsize(self.log) if os.path.exists(self.log) else 0
        os.environ["VX_WINEDEBUG"] = "+server"
        try:
            self.wine.run(args)
        finally:
            del os.environ["VX_WINEDEBUG"]
        counts = collections.Counter()
        with open(self.log, errors="replace") as trace:
            trace.seek(start)
            for line in trace:
                m = REQUEST.match(line)
                if m:
                    counts[m.group(1)] += 1
        return counts


def cpu_split(runner, archive, uninstall, install_work, files):
    """Where the program CPU goes: a Wine process start, decoding the archive alone (vxzip
    test: inflate and CRC), extracting it (the files written too), the whole install run."""
    out = os.path.join(runner.work, "vxzip-out")
    steps = collections.OrderedDict()
    steps["process start (vxzip list, 1 entry)"] = lambda: runner.timed(
        [runner.a.vxzip, "list", irb.dos(uninstall)])[0]
    steps["decode only (vxzip test)"] = lambda: runner.timed(
        [runner.a.vxzip, "test", irb.dos(archive)])[0]
    steps["decode and write (vxzip extract)"] = lambda: runner.vxzip(archive, out)
    steps["install run (bench_install_run)"] = lambda: runner.install(install_work)
    print()
    print("program CPU by step (median of 3 runs; %d files):" % files)
    print("  %-40s %8s %9s %12s" % ("", "CPU s", "server s", "CPU+srv/file"))
    for name, step in steps.items():
        runs = [step() for _ in range(3)]
        cpu = statistics.median(r["cpu"] for r in runs)
        server = statistics.median(r["server"] for r in runs)
        print("  %-40s %8.2f %9.2f %9.0f us" % (name, cpu, server, (cpu + server) / files * 1e6))


def profile(runner, trace, peers, install_work, archive, files):
    columns = collections.OrderedDict()
    out = os.path.join(runner.work, "nsis-out")
    shutil.rmtree(out, ignore_errors=True)
    columns["NSIS zlib"] = trace.count([peers["zlib"], "/S", "/D=" + irb.dos(out)])
    runner.clean_peer(out)
    shutil.rmtree(os.path.join(install_work, "out"), ignore_errors=True)
    columns["install"] = trace.count([runner.a.bench, "install", irb.dos(install_work)])
    shutil.rmtree(os.path.join(install_work, "out"), ignore_errors=True)
    out = os.path.join(runner.work, "vxzip-out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    columns["vxzip"] = trace.count([runner.a.vxzip, "extract", irb.dos(archive), irb.dos(out)])
    shutil.rmtree(out)
    names = sorted(set().union(*columns.values()),
                   key=lambda n: -max(c[n] for c in columns.values()))
    print()
    print("wineserver requests per file (%d files; WINEDEBUG=+server, untimed runs):" % files)
    print("  %-28s" % "request" + "".join("%12s" % c for c in columns))
    print("  %-28s" % "all" + "".join("%12.2f" % (sum(c.values()) / files)
                                      for c in columns.values()))
    for name in names:
        if max(c[name] for c in columns.values()) < files / 100:
            continue
        print("  %-28s" % name + "".join("%12.2f" % (c[name] / files) for c in columns.values()))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    irb.add_place_arguments(ap)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--profile", action="store_true",
                    help="also count the server requests per file of each program")
    a = ap.parse_args()
    # The archive, the payload module, two installers, the tree they are made from and one
    # installed copy.
    prefix, work = irb.places(a)

    uninstall = os.path.join(work, "uninstall.zip")
    irb.small_archive(uninstall, "VxUninstall.exe", irb.random.Random(1).randbytes(200000))
    net = os.path.join(work, "net.zip")
    irb.small_archive(net, "Readme.txt", b"The .NET samples.\r\n" * 100)
    archive, files, size = irb.payload(work, a.files, a.size_mb * 1000000)
    print("archive %s: %d files, %.1f MB, %.1f MB compressed" %
          (os.path.basename(archive), files, size / 1e6, os.path.getsize(archive) / 1e6))
    peers = make_peers(work, archive, os.path.splitext(os.path.basename(archive))[0])
    strip_debug_info(a, work)

    wine = irb.Wine(prefix, work)
    runner = Runner(a, wine, work)
    install_work = os.path.join(work, "install-nsis")
    rows = collections.OrderedDict((k, []) for k in ("NSIS zlib", "install", "vxzip extract",
                                                     "NSIS lzma"))
    try:
        # The first start of a prefix creates it: never timed.
        for _ in range(2):
            wine.run([a.vxzip, "list", irb.dos(uninstall)])
        wine.run([a.bench, "prepare", irb.dos(archive), irb.dos(uninstall), irb.dos(net),
                  irb.dos(a.module), irb.dos(install_work)])
        nsis_out = os.path.join(work, "nsis-out")
        vx_out = os.path.join(work, "vxzip-out")
        for n in range(a.runs):
            rows["NSIS zlib"].append(runner.nsis(peers["zlib"], nsis_out))
            rows["install"].append(runner.install(install_work))
            rows["vxzip extract"].append(runner.vxzip(archive, vx_out))
            rows["NSIS lzma"].append(runner.nsis(peers["lzma"], nsis_out))
            print("round %d: " % (n + 1) + ", ".join(
                "%s %.2f s" % (k, v[-1]["wall"]) for k, v in rows.items()), flush=True)
        if a.profile:
            cpu_split(runner, archive, uninstall, install_work, files)
            profile(runner, ServerTrace(wine), peers, install_work, archive, files)
    finally:
        wine.stop()

    med = {k: {f: statistics.median(r[f] for r in v) for f in ("wall", "cpu", "server", "rss")}
           for k, v in rows.items()}
    print()
    print("machine: %d cores, load %.1f; work directory %s; median of %d alternating rounds"
          % (os.cpu_count(), os.getloadavg()[0], work, a.runs))
    print("%-14s %8s %8s %10s %10s %9s %7s %6s" % ("whole process", "wall s", "CPU s",
                                                  "server s", "CPU+srv s", "peak MB", "files",
                                                  "links"))
    for k, v in rows.items():
        m = med[k]
        print("%-14s %8.2f %8.2f %10.2f %10.2f %9.1f %7d %6d" %
              (k, m["wall"], m["cpu"], m["server"], m["cpu"] + m["server"], m["rss"],
               v[0]["files"], v[0]["links"]))
    inst = rows["install"]
    print("install run inside the process (Install() alone): %.2f s, peak working set %.1f MB, "
          "%d log records" % (statistics.median(r["own_seconds"] for r in inst),
                              max(r["own_ws"] for r in inst), inst[0]["records"]))
    print()
    base = med["NSIS zlib"]
    goals = []
    for k in ("install", "vxzip extract", "NSIS lzma"):
        m = med[k]
        wall = m["wall"] / base["wall"]
        cpu = (m["cpu"] + m["server"]) / (base["cpu"] + base["server"])
        print("%-14s / NSIS zlib: wall %.2fx, program CPU %.2fx, wineserver CPU %.2fx, "
              "CPU+server %.2fx, peak %.2fx" % (k, wall, m["cpu"] / base["cpu"],
                                                m["server"] / base["server"], cpu,
                                                m["rss"] / base["rss"]))
        if k != "NSIS lzma":
            goals.append((k, wall <= 1.0 and cpu <= 1.0))
    for k, ok in goals:
        print("goal: %s <= 1.0x NSIS (zlib) in wall time and in CPU+server: %s" %
              (k, "PASS" if ok else "FAIL"))


if __name__ == "__main__":
    main()
