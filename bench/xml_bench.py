#!/usr/bin/env python3
"""Reads XML documents of 2, 20 and 200 MB into a tree with TLaXmlFile and with libxml2
(xmllint --noout, which builds the tree too), writes the tree back, and runs vxxml canon;
prints MB/s, the speed ratio and peak resident memory against the file size; then reads
crafted documents (many attributes, self-inclusion, entities with markup) and prints how
long each took.

  xml_bench.py --bench PATH --vxxml PATH [--work DIR] [--sizes 2,20,200]

The documents are generated once into --work (default /dev/shm, a tmpfs, so the disk does
not decide the figures). Needs xmllint (libxml2-utils) and GNU time (/usr/bin/time)."""
import argparse
import os
import subprocess
import sys


def timed(cmd, stdout=subprocess.DEVNULL):
    """Runs cmd; returns (seconds, peak RSS in MB, stdout) with GNU time's figures."""
    proc = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + cmd, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True)
    elapsed, rss = proc.stderr.decode().strip().splitlines()[-1].split()
    return float(elapsed), int(rss) / 1024, proc.stdout.decode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True)
    ap.add_argument("--vxxml", required=True)
    ap.add_argument("--work", default="/dev/shm/vx-xml-bench")
    ap.add_argument("--sizes", default="2,20,200")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    print(f"{'size':>6} {'ours MB/s':>10} {'xmllint MB/s':>13} {'ratio':>6} {'ours RSS':>9} "
          f"{'xmllint RSS':>12} {'RSS/size':>9} {'write MB/s':>11} {'canon s':>8}")
    for size in (int(s) for s in args.sizes.split(",")):
        doc = os.path.join(args.work, f"doc{size}.xml")
        out = os.path.join(args.work, f"out{size}.xml")
        if not os.path.exists(doc):
            subprocess.run([args.bench, "generate", doc, str(size)], check=True)
        mb = os.path.getsize(doc) / 1e6
        best_ours = best_lint = None
        for _ in range(3 if size < 200 else 1):
            _, lint_rss, _ = timed(["xmllint", "--noout", doc])
            lint_s, lint_rss, _ = timed(["xmllint", "--noout", doc])
            _, ours_rss, text = timed([args.bench, "read", doc])
            ours_s = float(text.split()[0])
            best_ours = ours_s if best_ours is None else min(best_ours, ours_s)
            best_lint = lint_s if best_lint is None else min(best_lint, lint_s)
        _, _, text = timed([args.bench, "roundtrip", doc, out])
        write_s = float(text.split()[1])
        canon_s, _, _ = timed([args.vxxml, "canon", doc])
        os.remove(out)
        ours, lint = mb / best_ours, mb / max(best_lint, 0.01)
        print(f"{size:>4}MB {ours:>10.1f} {lint:>13.1f} {ours / lint:>6.2f} {ours_rss:>7.0f}MB "
              f"{lint_rss:>10.0f}MB {ours_rss / mb:>9.2f} {mb / write_s:>11.1f} {canon_s:>8.2f}")
        sys.stdout.flush()
    # Crafted documents: each must end quickly, refused or read.
    subprocess.run([args.bench, "hostile", args.work], check=True)


if __name__ == "__main__":
    main()
