"""The deflection of a floor slab against its thickness.

A 6 m x 5 m slab simply supported on its four edges, under its own weight
and 2 kN/m2 of use load: for each thickness, the largest deflection of the
service combination (ELS) and the largest moment mx, tabulated, and plotted
with matplotlib when it is installed.

    PYTHONPATH=build/python /usr/bin/python3 python/examples/slab_thickness.py [PLOT.png]
"""
import sys

import lorvana

slab = lorvana.Slab(outline=[(0, 0), (6, 0), (6, 5), (0, 5)], thickness=0.10, e=2.5e7, nu=0.2, weight=25,
                    spacing=0.25, name="floor")
slab.units = ("kN", "m")
dead = slab.add_case("Permanente")
dead.selfweight()
live = slab.add_case("Acidental")
live.area(-2.0)
slab.add_combination("ELS", {dead: 1.0, live: 0.3})

thicknesses = [0.08, 0.10, 0.12, 0.14, 0.16, 0.18, 0.20]
deflections = []
print(" h (m)   w max (mm)   mx max (kNm/m)")
for h in thicknesses:
    slab.thickness = h
    els = slab.mesh().run().combination(1).slab  # nodes x (w, mx, my, mxy)
    w, mx = -els[:, 0].min() * 1000, els[:, 1].max()
    deflections.append(w)
    print(f"{h:6.2f} {w:12.3f} {mx:16.3f}")

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    print("(matplotlib is not installed: no plot)")
    sys.exit(0)
plt.plot([h * 100 for h in thicknesses], deflections, marker="o")
plt.xlabel("thickness (cm)")
plt.ylabel("largest deflection under ELS (mm)")
plt.title("6 m x 5 m slab, simply supported")
plt.grid(True)
plt.savefig(sys.argv[1] if len(sys.argv) > 1 else "slab-thickness.png", dpi=100)
