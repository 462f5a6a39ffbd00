#!/usr/bin/python3
"""Packs PNG pictures into one Windows icon file (.ico with PNG entries, Windows Vista and
newer), for the installer and the file association.

    make_ico.py OUT.ico IN-16.png IN-32.png IN-48.png IN-256.png ...
"""
import struct
import sys


def png_size(data: bytes) -> tuple[int, int]:
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main() -> int:
    out, pictures = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    if not pictures:
        print(__doc__, file=sys.stderr)
        return 2
    header = struct.pack("<HHH", 0, 1, len(pictures))  # reserved, type 1 = icon, count
    offset = len(header) + 16 * len(pictures)
    entries, blobs = b"", b""
    for data in pictures:
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise ValueError("an icon picture is at most 256 pixels wide")
        # width and height 0 stand for 256; no palette; 1 plane, 32 bits a pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset + len(blobs))
        blobs += data
    with open(out, "wb") as f:
        f.write(header + entries + blobs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
