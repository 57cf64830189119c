#!/usr/bin/env python3
"""A force in the middle of a cell, by the cell's shape functions, against
the same force split by statics onto the two girders that bound the cell
(each half a concentrated load on its girder, exact along the bar).

The deck: 10 m x 10 m, bars along X (girders) and Y at a spacing s, every
bar standing for a strip s wide (E = 30 GPa, I = 0.02 s, G = 12.5 GPa,
J = 0.004 s, so that the deck is the same at every spacing), the edge nodes
held against translation. P = -100 at (5 - s/2, 5 - s/2), the middle of the
cell beside the deck's centre. Printed for each spacing, shape functions
then statics and their difference: the two nearest girders' moments at
x = 5 added up, the larger of their peak moments, and the largest
deflection (mm)."""
import json
import os
import subprocess
import sys
import tempfile

CLI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "lorvana-cli")


def model(n, extension):
    s = 10.0 / n
    node = {}
    xy = []
    for j in range(n + 1):
        for i in range(n + 1):
            node[i, j] = len(xy) + 1
            xy.append((i * s, j * s))
    bars = [(node[i, j], node[i + 1, j]) for j in range(n + 1) for i in range(n)]
    bars += [(node[i, j], node[i, j + 1]) for i in range(n + 1) for j in range(n)]
    lines = ["1", f"3.0E7 {0.02 * s!r} 1.25E7 {0.004 * s!r}", f"{len(xy)} {len(bars)}"]
    lines += [f"{x!r} {y!r}" for x, y in xy] + [f"{a} {b} 1" for a, b in bars] + ["0 0 0"] * len(xy)
    lines += ["1 1 0" if i in (0, n) or j in (0, n) else "1 1 1" for j in range(n + 1) for i in range(n + 1)]
    return "\n".join(lines) + "\n*LORVANA 1\n" + extension


def figures(folder, n, extension):
    path = os.path.join(folder, "deck.txt")
    with open(path, "w") as f:
        f.write(model(n, extension))
    subprocess.run([CLI, path, os.path.join(folder, "deck.report.txt"), "--json", os.path.join(folder, "deck.json")],
                   check=True)
    with open(os.path.join(folder, "deck.json")) as f:
        case = json.load(f)["cases"][0]
    along = {a["bar"]: a["stations"] for a in case["along_bars"]}
    girders = (n // 2 - 1, n // 2)  # the rows y = 5 - s and y = 5
    at_middle = sum(along[j * n + n // 2][-1]["moment"] for j in girders)
    peak = max(abs(t["moment"]) for j in girders for i in range(n) for t in along[j * n + i + 1])
    deflection = min(d["translation_z"] for d in case["displacements"]) * 1e3
    return at_middle, peak, deflection


def main():
    print("| s (m) | M at x = 5: shape | statics | diff | peak M: shape | statics | diff | w (mm): shape | statics | diff |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for n in (10, 20, 40, 80):
            s = 10.0 / n
            x = 5 - s / 2
            shape = figures(folder, n, f"POINT -100 {x!r} {5 - s / 2!r}\n")
            statics = figures(folder, n, f"POINT -50 {x!r} {5 - s!r}\nPOINT -50 {x!r} 5\n")
            cells = " | ".join(f"{a:.3f} | {b:.3f} | {100 * (a - b) / b:+.1f} %" for a, b in zip(shape, statics))
            print(f"| {s} | {cells} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
