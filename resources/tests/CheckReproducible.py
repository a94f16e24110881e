#!/usr/bin/env python3
"""Fails unless a PE executable could be rebuilt byte for byte elsewhere.

    CheckReproducible.py EXECUTABLE [PATH ...]

- The COFF header's TimeDateStamp is 0: a link time would differ from build
  to build.
- The optional header's CheckSum is the one computed over the file as it
  is: nothing rewrote the image after the linker summed it.
- None of the PATHs (the source and build trees) occurs in the file, as
  UTF-8 or UTF-16LE text, with / or with \\ between its folders.

Each failure is one line on stdout; the exit status is 1 if there is any.
Standard library only.
"""

import struct
import sys


def pe_header_offsets(image):
    if image[:2] != b"MZ":
        raise ValueError("not an MZ executable")
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    coff = pe + 4
    optional = coff + 20
    return coff, optional


def pe_checksum(image, checksum_offset):
    """The image checksum as the linker and the loader compute it: the
    16-bit words of the file summed with their carries folded back, the
    checksum field itself left out, plus the file's length."""
    total = 0
    padded = image + b"\0" * (len(image) % 2)
    skipped = (checksum_offset // 2, checksum_offset // 2 + 1)
    for index, (word,) in enumerate(struct.iter_unpack("<H", padded)):
        if index in skipped:
            continue
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


def path_forms(path):
    forms = set()
    for text in (path, path.replace("/", "\\")):
        forms.add(("UTF-8", text.encode("utf-8", "surrogateescape")))
        forms.add(("UTF-16LE", text.encode("utf-16-le", "surrogatepass")))
    return sorted(forms)


def check(executable, paths):
    with open(executable, "rb") as file:
        image = file.read()
    coff, optional = pe_header_offsets(image)
    failures = []

    stamp = struct.unpack_from("<I", image, coff + 4)[0]
    if stamp != 0:
        failures.append(f"TimeDateStamp is 0x{stamp:08X}, not 0")

    checksum_offset = optional + 64  # the same in PE32 and PE32+ headers
    stored = struct.unpack_from("<I", image, checksum_offset)[0]
    computed = pe_checksum(image, checksum_offset)
    if stored != computed:
        failures.append(f"CheckSum is 0x{stored:08X}, the file's is 0x{computed:08X}")

    for path in paths:
        for encoding, form in path_forms(path.rstrip("/")):
            at = image.find(form)
            if at >= 0:
                failures.append(f"holds the path {path} ({encoding}) at offset {at}")
    return failures


def main(argv):
    if len(argv) < 2:
        print("usage: CheckReproducible.py EXECUTABLE [PATH ...]", file=sys.stderr)
        return 2
    executable, paths = argv[1], argv[2:]
    failures = check(executable, paths)
    for failure in failures:
        print(f"{executable}: {failure}")
    if not failures:
        print(f"{executable}: no time stamp, checksum as computed, none of {len(paths)} paths")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
