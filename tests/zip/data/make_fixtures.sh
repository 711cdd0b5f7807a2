#!/usr/bin/env bash
# Makes the ZIP fixtures of the reader's tests with real archivers. The archives are
# committed, so the tests need none of these tools; run this again only to change them.
# Needs: zip (Info-ZIP 3.0), 7z (p7zip-full), python3. Contents and times are fixed, so
# the expected values in ZipReaderTest.cpp stay valid; the archives' bytes may differ
# between tool versions (AES salts are random).
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The tree every archiver packs: a text file, a compressible binary, an empty file, a
# nested directory and an empty directory.
mkdir -p tree/dir/sub tree/empty
printf 'Hello, world!\n' > tree/hello.txt
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 7) % 251 for i in range(70000)))" \
  > tree/dir/sub/data.bin
: > tree/dir/empty.txt
TZ=UTC touch -d '2021-03-04 05:06:08' tree/hello.txt tree/dir/sub/data.bin tree/dir/empty.txt
cd tree

# Info-ZIP zip: deflate with directory entries and extended timestamps (UTC times).
rm -f "$out"/infozip.zip && zip -q -r "$out"/infozip.zip hello.txt dir empty
# Info-ZIP zip: stored entries.
rm -f "$out"/infozip_stored.zip && zip -q -0 -r "$out"/infozip_stored.zip hello.txt dir
# Info-ZIP zip: traditional PKWARE encryption, password "secret".
rm -f "$out"/infozip_zipcrypto.zip && zip -q -P secret -r "$out"/infozip_zipcrypto.zip hello.txt dir
# Info-ZIP zip with ZIP64 forced: ZIP64 extra fields and end records.
rm -f "$out"/infozip_zip64.zip && zip -q -fz -r "$out"/infozip_zip64.zip hello.txt dir
# Info-ZIP zip to a pipe: data descriptors. (With -fz as well, zip 3.0 writes a broken end
# record to a pipe, so the two are made apart.)
zip -q -r - hello.txt dir | cat > "$out"/infozip_stream.zip

# 7-Zip: WinZip AES with 128, 192 and 256-bit keys, and ZipCrypto; password "secret".
for m in AES128 AES192 AES256 ZipCrypto; do
  lower=$(echo "$m" | tr 'A-Z' 'a-z')
  rm -f "$out/7z_$lower.zip"
  7z a -bd -bso0 -tzip -psecret -mem=$m "$out/7z_$lower.zip" hello.txt dir >/dev/null
done
# 7-Zip: methods the reader does not support.
rm -f "$out"/7z_bzip2.zip && 7z a -bd -bso0 -tzip -mm=BZip2 "$out"/7z_bzip2.zip dir/sub/data.bin >/dev/null
rm -f "$out"/7z_lzma.zip && 7z a -bd -bso0 -tzip -mm=LZMA "$out"/7z_lzma.zip dir/sub/data.bin >/dev/null

# Python's zipfile: ZIP64 forced on every entry, and data descriptors (written to a stream
# that cannot seek); a UTF-8 name (flag bit 11) and a code page 437 name.
python3 - "$out" <<'PY'
import io, sys, zipfile
out = sys.argv[1]
hello = open("hello.txt", "rb").read()
data = open("dir/sub/data.bin", "rb").read()
stamp = (2021, 3, 4, 5, 6, 8)

def add(zf, name, payload, method=zipfile.ZIP_DEFLATED, force_zip64=False):
    info = zipfile.ZipInfo(name, stamp)
    info.compress_type = method
    info.external_attr = 0o644 << 16
    with zf.open(info, "w", force_zip64=force_zip64) as f:
        f.write(payload)

with zipfile.ZipFile(f"{out}/python_zip64.zip", "w") as zf:
    add(zf, "hello.txt", hello, force_zip64=True)
    add(zf, "dir/sub/data.bin", data, zipfile.ZIP_STORED, force_zip64=True)

class Unseekable(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)

with open(f"{out}/python_stream.zip", "wb") as raw:
    with zipfile.ZipFile(Unseekable(raw), "w") as zf:
        add(zf, "hello.txt", hello)
        add(zf, "dir/sub/data.bin", data)

with zipfile.ZipFile(f"{out}/python_names.zip", "w") as zf:
    add(zf, "caf\u00e9/na\u00efve.txt", hello)
    add(zf, "Mxller.txt", hello)
# Python writes non-ASCII names as UTF-8; put a code page 437 name (0x81 is u-umlaut) in
# both headers by hand.
path = f"{out}/python_names.zip"
blob = open(path, "rb").read().replace(b"Mxller.txt", b"M\x81ller.txt")
open(path, "wb").write(blob)
PY
echo "fixtures written to $out"
