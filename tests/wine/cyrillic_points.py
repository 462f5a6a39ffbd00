#!/usr/bin/python3
"""Writes a point file as a Windows editor keeps it: N points with Cyrillic names, CR LF
lines, the count line first.

    cyrillic_points.py N OUT.txt
"""
import sys


def main() -> int:
    n, out = int(sys.argv[1]), sys.argv[2]
    with open(out, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(f"{n}\n")
        for i in range(n):
            f.write(f"Пункт{i} {6000000 + (i * 7919) % 100000 / 10:.3f} "
                    f"{400000 + (i * 104729) % 100000 / 10:.3f} {150 + (i % 997) / 100:.2f}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
