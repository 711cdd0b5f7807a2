#!/usr/bin/env python3
"""Runs bench_main_form.exe under Wine and prints the main window's figures.

1. Process start to the first page painted, over the demo payload: the median of --runs
   starts as the program measures it (from the process's creation time), and the wall time
   of the whole Wine process as the shell sees it (that includes tearing the window down).
2. A language switch on the first page (DEU, FIN, FRA, ARA, EN, --rounds times over): median
   and maximum per language.
3. The largest gap between two progress reports of an install run whose APPLICATION archive
   holds one large entry (--big-mb MB of random-ish text, deflated) and --small-files small
   ones.

Windows go to Wine's null graphics driver, or with --display :N to a running X server, such
as an Xvfb the caller started (Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>FILE
&, FILE then holds N; no window manager: Wine draws the frames). The prefix then uses the X11
driver, as tools/screenshots does; tearing a window down there takes ~2 s, which shows in the
wall time of each start.
Each graphics driver gets its own prefix (PREFIX-null or PREFIX-x11), created on first use;
its server is stopped at the end. Archives live in --work (default /dev/shm/vx-main-form-bench).
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "tools", "wine-run")


def dos(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(prefix, args, env, log):
    """Runs one program in the prefix; its output goes to files, never to a pipe."""
    with open(log + ".out", "w") as out, open(log + ".err", "w") as err:
        start = time.monotonic()
        rc = subprocess.call([WINE_RUN, "--prefix", prefix] + args, stdout=out, stderr=err,
                             stdin=subprocess.DEVNULL, env=env)
        wall = time.monotonic() - start
    with open(log + ".out") as f:
        text = f.read()
    if rc != 0:
        with open(log + ".err") as f:
            sys.exit("%s failed (%d):\n%s%s" % (" ".join(args), rc, text, f.read()[-2000:]))
    return text, wall


def values(text):
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line and " " not in line)


def make_archives(work, big_mb, small_files):
    application = os.path.join(work, "application-%dmb-%d.zip" % (big_mb, small_files))
    if not os.path.exists(application):
        rng = random.Random(7)
        # Random letters and spaces: deflate takes it to about 60 %, at zlib's usual speed.
        table = bytes((b"abcdefghijklmnopqrstuvwxyz      \r\n" * 8)[:256])
        with zipfile.ZipFile(application + ".part", "w", zipfile.ZIP_DEFLATED,
                             compresslevel=6) as z:
            with z.open("Data/Large.dat", "w", force_zip64=True) as f:
                for _ in range(big_mb):
                    f.write(rng.randbytes(1 << 20).translate(table))
            for i in range(small_files):
                z.writestr("Small/%03d/File%05d.txt" % (i // 100, i),
                           rng.randbytes(rng.randrange(200, 8000)).translate(table))
        os.rename(application + ".part", application)
    uninstall = os.path.join(work, "uninstall.zip")
    with zipfile.ZipFile(uninstall, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("VxUninstall.exe", random.Random(1).randbytes(200000))
    net = os.path.join(work, "net.zip")
    with zipfile.ZipFile(net, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Readme.txt", b"The .NET samples.\r\n" * 100)
    return application, uninstall, net


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bench", required=True, help="bench_main_form.exe")
    p.add_argument("--demo", required=True, help="demo_payload.dll")
    p.add_argument("--module", required=True, help="a resource-only module for the archives")
    p.add_argument("--prefix", required=True, help="prefix path; -null or -x11 is appended")
    p.add_argument("--work", default="/dev/shm/vx-main-form-bench")
    p.add_argument("--display", help="windows on this running X server (:N), e.g. an Xvfb")
    p.add_argument("--runs", type=int, default=9)
    p.add_argument("--rounds", type=int, default=10)
    p.add_argument("--big-mb", type=int, default=200)
    p.add_argument("--small-files", type=int, default=2000)
    p.add_argument("--skip", default="", help="comma-separated: start,switch,progress")
    a = p.parse_args()
    skip = set(filter(None, a.skip.split(",")))
    os.makedirs(a.work, exist_ok=True)
    env = dict(os.environ)
    if a.display:
        env["DISPLAY"] = a.display
    else:
        env.pop("DISPLAY", None)
    prefix = a.prefix + ("-x11" if a.display else "-null")
    print("graphics: %s, prefix %s" % ("X server " + a.display if a.display else "null driver",
                                       prefix))
    logs = tempfile.mkdtemp(prefix="main-form-bench-", dir=a.work)
    try:
        subprocess.call([WINE_RUN, "--prefix", prefix, "--init"] if not os.path.exists(
            os.path.join(prefix, ".vx-ready")) else ["true"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        if a.display:
            # No window manager: Wine draws the frames itself, as tools/screenshots has it.
            subprocess.call([WINE_RUN, "--prefix", prefix, "reg", "add",
                             "HKCU\\Software\\Wine\\X11 Driver", "/v", "Decorated", "/d", "N",
                             "/f"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        bench = os.path.abspath(a.bench)
        if "start" not in skip:
            run(prefix, [bench, "start", dos(a.demo)], env, os.path.join(logs, "warm"))
            painted, walls, steps = [], [], {}
            for i in range(a.runs):
                text, wall = run(prefix, [bench, "start", dos(a.demo)], env,
                                 os.path.join(logs, "start%d" % i))
                v = values(text)
                painted.append(float(v["process_to_painted_ms"]))
                walls.append(wall * 1000)
                for k, x in v.items():
                    steps.setdefault(k, []).append(float(x))
            print("start to first page painted: median %.0f ms (min %.0f, max %.0f) over %d runs"
                  % (statistics.median(painted), min(painted), max(painted), a.runs))
            for k in ("process_to_main_ms", "extract_satellites_ms", "create_form_ms",
                      "show_and_paint_ms"):
                print("  %s median %.1f" % (k, statistics.median(steps[k])))
            print("  wall time of the whole Wine process from the shell: median %.0f ms "
                  "(min %.0f, max %.0f)" % (statistics.median(walls), min(walls), max(walls)))
        if "switch" not in skip:
            scratch = os.path.join(a.work, "switch")
            shutil.rmtree(scratch, ignore_errors=True)
            text, _ = run(prefix, [bench, "switch", dos(a.demo), dos(scratch), str(a.rounds)],
                          env, os.path.join(logs, "switch"))
            times, painted = {}, {}
            for line in text.splitlines():
                if line.startswith("switch="):
                    f = dict(part.split("=") for part in line.split())
                    times.setdefault(f["switch"], []).append(float(f["switch_ms"]))
                    painted.setdefault(f["switch"], []).append(float(f["with_paint_ms"]))
            print("language switch (%d rounds; the first round includes loading each "
                  "satellite):" % a.rounds)
            for code in ("DEU", "FIN", "FRA", "ARA", "EN"):
                t, q = times[code], painted[code]
                print("  %-3s median %6.1f ms  max %6.1f ms   with repaint: median %6.1f  "
                      "max %6.1f" % (code, statistics.median(t), max(t), statistics.median(q),
                                     max(q)))
        if "progress" not in skip:
            application, uninstall, net = make_archives(a.work, a.big_mb, a.small_files)
            print("archive %s: %.1f MB compressed" % (os.path.basename(application),
                                                     os.path.getsize(application) / 1e6))
            install = os.path.join(a.work, "install")
            shutil.rmtree(install, ignore_errors=True)
            run(prefix, [bench, "prepare", dos(application), dos(uninstall), dos(net),
                         dos(a.module), dos(install)], env, os.path.join(logs, "prepare"))
            text, _ = run(prefix, [bench, "progress", dos(install)], env,
                          os.path.join(logs, "progress"))
            print("install run progress:")
            for line in text.splitlines():
                print("  " + line)
            shutil.rmtree(install, ignore_errors=True)
    finally:
        subprocess.call([WINE_RUN, "--prefix", prefix, "--stop"], env=env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                        stdin=subprocess.DEVNULL)
        shutil.rmtree(logs, ignore_errors=True)


if __name__ == "__main__":
    main()
