#!/usr/bin/env python3
"""The release package of Quorvex for Windows: its version, its zip, and the
comparison of two zips. Called by ../release.sh; standard library only.

    package.py version EXE            the program's version, as 1.0.0
    package.py zip OUT COMMIT EPOCH FILE...
                                      the zip of FILEs (in that order, each
                                      under its own name), dated EPOCH
    package.py describe ZIP           "VERSION COMMIT" of a release zip
    package.py compare ZIP REBUILT    names each file in which they differ

The zip is the same bytes whenever and wherever it is made from the same
files: the entries come in the order given, every one dated with the
commit's time and given the same mode, stored without compression (the
bytes of a compressed entry would depend on the compressor's version).
Its comment names the version and the commit, for `describe`.

Exit status: 0 done (compare: identical), 1 compare found differences,
2 not a release zip of Quorvex (or a usage error).
"""

import re
import struct
import sys
import time
import zipfile

PROGRAM = "Quorvex.exe"
COMMENT = re.compile(r"^Quorvex (\S+) for Windows x64, built from commit ([0-9a-f]{40})$")
REGULAR_FILE = 0o100000


class NotARelease(Exception):
    pass


def version_of(image):
    """FILEVERSION of the version resource: VS_VERSION_INFO's fixed part,
    which follows its key on the next 32-bit boundary of the resource."""
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    at = image.find(key)
    if at < 0:
        raise NotARelease("has no version information")
    fixed = (at + len(key) + 3) & ~3
    signature, _, most, least = struct.unpack_from("<4I", image, fixed)
    if signature != 0xFEEF04BD:
        raise NotARelease("has a damaged version information")
    parts = [most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF]
    if parts[3] == 0:
        parts = parts[:3]
    return ".".join(str(part) for part in parts)


def write_zip(out, commit, epoch, files):
    with open(files[0], "rb") as program:
        version = version_of(program.read())
    date = time.gmtime(int(epoch))[:6]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as archive:
        for path in files:
            name = path.replace("\\", "/").rsplit("/", 1)[-1]
            entry = zipfile.ZipInfo(name, date_time=date)
            entry.create_system = 3  # modes as Unix gives them
            mode = 0o755 if name.endswith(".exe") else 0o644
            entry.external_attr = (REGULAR_FILE | mode) << 16
            with open(path, "rb") as file:
                archive.writestr(entry, file.read(), compress_type=zipfile.ZIP_STORED)
        archive.comment = f"Quorvex {version} for Windows x64, built from commit {commit}".encode()


def describe(path):
    """(version, commit) of a release zip; raises NotARelease."""
    if not zipfile.is_zipfile(path):
        raise NotARelease("is not a zip file")
    with zipfile.ZipFile(path) as archive:
        match = COMMENT.match(archive.comment.decode("utf-8", "replace"))
        if not match:
            raise NotARelease("is not a release of Quorvex (its comment names no version and commit)")
        try:
            image = archive.read(PROGRAM)
        except KeyError:
            raise NotARelease(f"holds no {PROGRAM}") from None
    version = version_of(image)
    if version != match.group(1):
        raise NotARelease(f"says it is Quorvex {match.group(1)}, but its {PROGRAM} is {version}")
    return version, match.group(2)


def entries(path):
    with zipfile.ZipFile(path) as archive:
        return [(info.filename, info.date_time, info.external_attr, info.create_system,
                 archive.read(info)) for info in archive.infolist()]


def compare(path, rebuilt):
    ours = {name: data for name, *_, data in entries(path)}
    theirs = {name: data for name, *_, data in entries(rebuilt)}
    differences = []
    for name in ours.keys() | theirs.keys():
        if name not in theirs:
            differences.append(f"{name}: not in the rebuilt package")
        elif name not in ours:
            differences.append(f"{name}: missing (the rebuilt package holds it)")
        elif ours[name] != theirs[name]:
            differences.append(f"{name}: differs")
    differences.sort()
    if not differences:
        with open(path, "rb") as a, open(rebuilt, "rb") as b:
            if a.read() != b.read():
                layout = [meta[:4] for meta in entries(path)] != [meta[:4] for meta in entries(rebuilt)]
                differences.append("the zip itself: every file is the same, but "
                                   + ("their order, dates or modes differ" if layout
                                      else "the archive's other bytes differ"))
    return differences


def main(argv):
    command, arguments = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    try:
        if command == "version" and len(arguments) == 1:
            with open(arguments[0], "rb") as program:
                print(version_of(program.read()))
            return 0
        if command == "zip" and len(arguments) >= 4:
            write_zip(arguments[0], arguments[1], arguments[2], arguments[3:])
            return 0
        if command == "describe" and len(arguments) == 1:
            print(*describe(arguments[0]))
            return 0
        if command == "compare" and len(arguments) == 2:
            differences = compare(*arguments)
            for difference in differences:
                print(difference)
            return 1 if differences else 0
    except NotARelease as failure:
        print(f"{arguments[0]} {failure}", file=sys.stderr)
        return 2
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
