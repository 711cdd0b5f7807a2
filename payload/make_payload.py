#!/usr/bin/env python3
"""Makes the archives of the demo payload from the text sources in components/.

    make_payload.py --out DIR [--file COMPONENT/PATH=BUILT_FILE ...]

Every folder components/<NAME> becomes DIR/<NAME>.zip, its files as the entries (paths
relative to the folder, "/" separated, in sorted order). A folder whose name ends in ".zip"
becomes a nested archive: one entry holding a ZIP of that folder's files, which the installer
expands where the component goes. --file adds a file the build made (the demo program) as an
entry; an archive with nothing in its folder is made from such files alone.

The output is the same on every run: fixed times, sorted entries, and a fixed seed for the
encryption header. Entries are deflated, or stored when deflating does not make them smaller.
Entries listed in ENCRYPTED get the traditional PKWARE encryption (ZipCrypto), which Python's
zipfile can read but not write. Every archive is read back with zipfile before the script
ends, with the passwords, so a bad archive fails the build instead of the setup.
"""
import argparse
import hashlib
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
COMPONENTS = os.path.join(HERE, "components")

# 2008-10-18 12:00:00: the tool's release day (day 292 of 2008).
DOS_TIME = 12 << 11
DOS_DATE = ((2008 - 1980) << 9) | (10 << 5) | 18

# Entries written encrypted, by component and path, with their passwords.
ENCRYPTED = {("PACKAGE", "Second.vxp"): b"secret"}


def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = crc_table()


class ZipCrypto:
    """The traditional PKWARE stream cipher: three keys updated with every plain byte."""

    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for c in password:
            self.update(c)

    def update(self, c):
        k0, k1, k2 = self.keys
        k0 = CRC_TABLE[(k0 ^ c) & 0xFF] ^ (k0 >> 8)
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = CRC_TABLE[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8)
        self.keys = [k0, k1, k2]

    def encrypt(self, data):
        out = bytearray(len(data))
        for i, p in enumerate(data):
            t = (self.keys[2] | 2) & 0xFFFF
            out[i] = p ^ (((t * (t ^ 1)) >> 8) & 0xFF)
            self.update(p)
        return bytes(out)


def encrypt(name, data, crc, password):
    """The 12-byte header then the (compressed) data, all encrypted. The header's first 11
    bytes are random in other writers; here they come from the entry name, so the archive
    is reproducible. Its last byte is the CRC's high byte, which readers check the password
    against (no data descriptor is written)."""
    seed = hashlib.sha256(b"vexilon demo payload:" + name.encode()).digest()[:11]
    header = seed + bytes([crc >> 24])
    return ZipCrypto(password).encrypt(header + data)


def deflate(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


def write_zip(entries):
    """entries: (name, data, password or None), in order. Returns the archive's bytes."""
    out = io.BytesIO()
    central = []
    for name, data, password in entries:
        raw_name = name.encode("ascii")  # every demo name is ASCII: no UTF-8 flag needed
        crc = zlib.crc32(data) & 0xFFFFFFFF
        packed = deflate(data)
        method = 8
        if len(packed) >= len(data):
            packed, method = data, 0
        flags = 0
        if password is not None:
            packed = encrypt(name, packed, crc, password)
            flags |= 1
        offset = out.tell()
        fields = (20, flags, method, DOS_TIME, DOS_DATE, crc, len(packed), len(data),
                  len(raw_name), 0)
        out.write(struct.pack("<I5H3I2H", 0x04034B50, *fields))
        out.write(raw_name)
        out.write(packed)
        # Made by MS-DOS 2.0; external attributes: an archived file.
        central.append(struct.pack("<I6H3I5H2I", 0x02014B50, 20, *fields, 0, 0, 0, 0x20, offset)
                       + raw_name)
    start = out.tell()
    for record in central:
        out.write(record)
    size = out.tell() - start
    out.write(struct.pack("<I4H2IH", 0x06054B50, 0, 0, len(central), len(central), size, start, 0))
    return out.getvalue()


def folder_entries(component, root, prefix=""):
    """The entries of one folder, with nested archives made from folders named "*.zip"."""
    entries = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        entry = prefix + name
        if os.path.isdir(path) and name.lower().endswith(".zip"):
            entries.append((entry, write_zip(folder_entries(component, path)), None))
        elif os.path.isdir(path):
            entries.extend(folder_entries(component, path, entry + "/"))
        else:
            with open(path, "rb") as f:
                data = f.read()
            entries.append((entry, data, ENCRYPTED.get((component, entry))))
    return entries


def check(path, entries):
    """Reads the archive back with zipfile: names, passwords, CRCs and contents."""
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        if names != [name for name, _, _ in entries]:
            sys.exit(f"{path}: wrote {names}")
        for name, data, password in entries:
            info = z.getinfo(name)
            if bool(info.flag_bits & 1) != (password is not None):
                sys.exit(f"{path}: {name} encrypted is {bool(info.flag_bits & 1)}")
            if z.read(name, pwd=password) != data:
                sys.exit(f"{path}: {name} reads back wrong")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--file", action="append", default=[],
                        help="COMPONENT/PATH=BUILT_FILE: a built file as an entry")
    args = parser.parse_args()

    built = {}
    for spec in args.file:
        target, _, source = spec.partition("=")
        component, _, entry = target.partition("/")
        if not source or not entry:
            sys.exit(f"--file {spec}: expected COMPONENT/PATH=FILE")
        with open(source, "rb") as f:
            built.setdefault(component, []).append((entry, f.read()))

    os.makedirs(args.out, exist_ok=True)
    components = sorted(set(os.listdir(COMPONENTS)) | set(built))
    for component in components:
        folder = os.path.join(COMPONENTS, component)
        entries = folder_entries(component, folder) if os.path.isdir(folder) else []
        for entry, data in built.get(component, []):
            entries.append((entry, data, ENCRYPTED.get((component, entry))))
        entries.sort(key=lambda e: e[0])
        if len({name for name, _, _ in entries}) != len(entries):
            sys.exit(f"{component}: an entry is given twice")
        path = os.path.join(args.out, component + ".zip")
        data = write_zip(entries)
        # Unchanged archives keep their time, so the resources are not rebuilt for nothing.
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
        check(path, entries)


if __name__ == "__main__":
    main()
