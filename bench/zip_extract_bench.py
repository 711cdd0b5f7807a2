#!/usr/bin/env python3
"""Extracts one archive of mixed files with Info-ZIP unzip and with vxzip, alternately,
into a fresh directory each time, and prints throughput (uncompressed MB/s), the ratio and
the peak resident memory of each.

  zip_extract_bench.py --vxzip PATH [--work DIR] [--size-mb 200] [--runs 3]
                       [--wine-exe vxzip.exe --wine-prefix DIR]

The archive is made once with Info-ZIP zip (deflate, level 6) and kept in --work (default
/dev/shm, a tmpfs, so the disk does not decide the figures). Needs zip, unzip and GNU
time (/usr/bin/time)."""
import argparse
import os
import random
import shutil
import subprocess
import sys
import time

WORDS = ("setup vexilon archive entry install language dictionary sample component "
         "directory registry shortcut version update translator package license " * 3).split()


def make_tree(root, total):
    rnd = random.Random(20240501)
    made = 0
    n = 0
    while made < total:
        kind = rnd.choice(("text", "text", "binary", "random"))
        # Mostly small and middle-sized files, now and then a big one.
        kb = rnd.choice((1, 2, 4, 8, 16, 32, 64, 128, 256, 512))
        if rnd.random() < 0.05:
            kb = rnd.choice((2048, 4096, 8192))
        size = int(min(total - made, kb * 1024 * rnd.uniform(0.5, 1.0)))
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
        made += size
        n += 1
    return n


def run(cmd, env=None):
    """Runs cmd; returns (seconds, peak RSS in MB). GNU time reports the RSS: the rusage of
    a child forked from this interpreter would count the interpreter's pages too."""
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, env=env)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), proc.stderr))
    return elapsed, int(proc.stderr.strip().splitlines()[-1]) / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vxzip", required=True)
    ap.add_argument("--work", default="/dev/shm/vxzip-bench")
    ap.add_argument("--size-mb", type=int, default=200)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--wine-exe")
    ap.add_argument("--wine-prefix")
    a = ap.parse_args()

    os.makedirs(a.work, exist_ok=True)
    archive = os.path.join(a.work, "mixed-%dmb.zip" % a.size_mb)
    if not os.path.exists(archive):
        tree = os.path.join(a.work, "tree")
        shutil.rmtree(tree, ignore_errors=True)
        files = make_tree(tree, a.size_mb * 1000 * 1000)
        subprocess.run(["zip", "-q", "-r", "-6", archive, "."], cwd=tree, check=True)
        shutil.rmtree(tree)
        print("made %s: %d files" % (archive, files))
    listing = subprocess.run([a.vxzip, "list", archive], capture_output=True, text=True,
                             check=True).stdout.splitlines()
    total = sum(int(l.split("\t")[0]) for l in listing)
    print("archive: %d entries, %.1f MB uncompressed, %.1f MB compressed" %
          (len(listing), total / 1e6, os.path.getsize(archive) / 1e6))

    out = os.path.join(a.work, "out")
    tools = {
        "unzip -o -q": lambda: ["unzip", "-o", "-q", archive, "-d", out],
        "vxzip extract": lambda: [a.vxzip, "extract", archive, out],
    }
    best = {}
    for _ in range(a.runs):
        for name, cmd in tools.items():
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            seconds, rss = run(cmd())
            t, r = best.get(name, (float("inf"), 0.0))
            best[name] = (min(t, seconds), max(r, rss))
    shutil.rmtree(out, ignore_errors=True)
    for name, (seconds, rss) in best.items():
        print("%-14s %7.1f MB/s  (best of %d: %.2f s)  peak RSS %.1f MB" %
              (name, total / 1e6 / seconds, a.runs, seconds, rss))
    ratio = best["unzip -o -q"][0] / best["vxzip extract"][0]
    print("vxzip / unzip throughput: %.2fx" % ratio)

    if a.wine_exe:
        env = dict(os.environ, WINEPREFIX=a.wine_prefix, WINEDEBUG="-all")
        os.makedirs(out)
        # Wine's services must never write into a pipe: its output goes to a file.
        with open(os.path.join(a.work, "wine.log"), "w") as log:
            start = time.perf_counter()
            code = subprocess.run(["/usr/lib/wine/wine64", a.wine_exe, "extract",
                                   "Z:" + archive, "Z:" + out], stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log, env=env).returncode
            seconds = time.perf_counter() - start
        if code != 0:
            sys.exit("vxzip.exe failed, see wine.log")
        shutil.rmtree(out, ignore_errors=True)
        print("vxzip.exe under Wine: %.1f MB/s (%.2f s, Wine start included)" %
              (total / 1e6 / seconds, seconds))


if __name__ == "__main__":
    main()
