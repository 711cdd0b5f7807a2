#!/usr/bin/env python3
"""Writes the payload archives of the engine tests (run from this folder, commit the output).

Made with Python's zipfile (deflate), the encrypted package with Info-ZIP's zip (password
"secret"). payload_*.rc put them, with the encrypted archive
tests/zip/data/infozip_zipcrypto.zip (Info-ZIP, password "secret"), into resource-only
modules as resources of type VEXILON.
"""
import io
import os
import subprocess
import tempfile
import zipfile


def archive(name, entries):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            z.writestr(entry, data)


def nested(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            z.writestr(entry, data)
    return buffer.getvalue()


inner = nested([("kept.txt", b"kept inside")])
archive("application.zip", [
    ("Vexilon.exe", b"MZ application"),
    ("New/Dir/a.txt", b"alpha"),
    ("Dictionaries/de.dic", b"dictionary"),
    ("Data/Extra.zip", nested([("a.txt", b"from the nested archive"), ("Inner.zip", inner)])),
])
archive("net.zip", [("readme.txt", b"net sample"), ("Forms/Form1.vxp", b"project")])
# An explicit, empty directory entry: recorded like the directories of files.
archive("mysamples.zip", [("x.txt", b"x" * 1000), ("Empty/", b"")])
archive("readme.zip", [("Readme.html", b"<html></html>")])
archive("uninstall.zip", [("VxUninstall.exe", b"MZ uninstaller")])


def damaged(entries):
    """A stored archive whose first entry's data has one byte flipped: a CRC error."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as z:
        for entry, data in entries:
            z.writestr(entry, data)
    data = bytearray(buffer.getvalue())
    data[30 + len(entries[0][0])] ^= 0xFF
    return bytes(data)


# A nested archive that fails to expand: it must not stay behind.
archive("broken.zip", [("Data/Extra.zip", damaged([("b.txt", b"bravo")]))])


def flip_data_byte(source, entry_name, target):
    """Copies an encrypted archive with one byte of the entry's data flipped, past the salt
    and the password verifier: the password is accepted, the data is damaged."""
    with zipfile.ZipFile(source) as z:
        info = z.getinfo(entry_name)
    data = bytearray(open(source, "rb").read())
    offset = info.header_offset
    name_length = int.from_bytes(data[offset + 26:offset + 28], "little")
    extra_length = int.from_bytes(data[offset + 28:offset + 30], "little")
    # WinZip AES-256: 16 bytes of salt and 2 of verifier come before the ciphertext.
    data[offset + 30 + name_length + extra_length + 18 + 4] ^= 0xFF
    open(target, "wb").write(bytes(data))


# A damaged AES entry under the right password ("secret").
flip_data_byte("../../zip/data/7z_aes256.zip", "dir/sub/data.bin", "damaged_aes.zip")


# A translator package: two project files (the last one written is the one opened) and a
# file whose name only contains ".vxp".
archive("package.zip", [
    ("First.vxp", b"first project"),
    ("Notes.vxp.txt", b"notes"),
    ("Sub/Second.VXP", b"second project"),
])

# A package whose second project file is encrypted (Info-ZIP adds it to the plain archive).
with tempfile.TemporaryDirectory() as work:
    for name, data in [("First.vxp", b"first project"), ("Second.vxp", b"second project")]:
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    target = os.path.abspath("package_secret.zip")
    if os.path.exists(target):
        os.remove(target)
    subprocess.run(["zip", "-q", "-X", target, "First.vxp"], cwd=work, check=True)
    subprocess.run(["zip", "-q", "-X", "-P", "secret", target, "Second.vxp"], cwd=work, check=True)


# The install run's payload (payload_install.rc): every kind of component once, with fixed
# times so the archives come out the same on every run. APPLICATION is made by the build
# (tests/engine/CMakeLists.txt), since its Vexilon.exe is a module with a version resource;
# install_nested.zip becomes its nested archive Data/Extra.zip.
def fixed(name, entries):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            z.writestr(zipfile.ZipInfo(entry, (2008, 6, 15, 14, 30, 0)), data,
                       zipfile.ZIP_DEFLATED)


fixed("install_nested.zip", [("Help/Nested.txt", b"from the nested archive")])
fixed("install_spellcheck.zip", [("SpellGER.lex", b"german"), ("SpellFRA.lex", b"french")])
fixed("install_languages.zip", [("Vexilon.DEU", b"deutsch"), ("Vexilon.CHT", b"chinese")])
fixed("install_readme.zip", [("Readme.html", b"<html>read me</html>")])
fixed("install_common.zip", [("Shared.txt", b"shared by the samples")])
fixed("install_net.zip", [("WinForms/CSharp/Converter/Project/Converter.vxp", b"net project"),
                          ("readme.txt", b"net sample")])
fixed("install_xml.zip", [("Country.vxp", b"xml project")])
fixed("install_vcl.zip", [("VxVcl.hlp", b"help"), ("VxVcl.cnt", b"contents"),
                          ("Source/VxVcl.pas", b"unit VxVcl;")])
