# Slabs described in Python: the bundled slab to the bits of its file, and a
# study over the thickness against plate theory.
import json
import math

import numpy as np
import pytest

import lorvana
from conftest import same_bits


def build_floor_slab():
    """examples/floor-slab.txt."""
    slab = lorvana.Slab(outline=[(0, 0), (6, 0), (6, 5), (0, 5)], thickness=0.12, e=2.5e7, nu=0.2, weight=25,
                        spacing=0.5)
    slab.units = ("kN", "m")
    slab.edge(3, "free")
    slab.add_beam(0, 5, 6, 5, width=0.2, depth=0.5)
    slab.add_column(0, 5)
    slab.add_column(6, 5)
    slab.add_opening([(4, 3), (5.5, 3), (5.5, 4.5), (4, 4.5)])
    dead = slab.add_case("Permanente")
    dead.selfweight()
    dead.area(-1.5)
    dead.line(-5, 0, 2.5, 3, 2.5)
    live = slab.add_case("Acidental")
    live.area(-2)
    live.area(-3, polygon=[(0, 0), (3, 0), (3, 2.5), (0, 2.5)])
    slab.add_combination("ELU", {1: 1.4, 2: 1.4})
    slab.add_combination("ELS", {dead: 1, live: 0.3})
    return slab


def test_built_slab_runs_to_the_bits_of_the_file(examples):
    mine, theirs = build_floor_slab().mesh().run(), lorvana.read(examples / "floor-slab.txt").run()
    for a, b in zip(mine.cases + mine.combinations, theirs.cases + theirs.combinations):
        for field in ("displacements", "end_forces", "reactions", "along_bars", "slab", "slab_beams"):
            assert same_bits(getattr(a, field), getattr(b, field)), (a, field)


def test_slab_beams_are_the_json_beams(examples):
    results = build_floor_slab().mesh().run()
    document = json.loads(results.to_json())["slab"]
    for sets, kind in ((results.cases, "cases"), (results.combinations, "combinations")):
        for mine, theirs in zip(sets, document[kind]):
            rows = [[beam["beam"], at["s"], at["moment"], at["bar_moment"], at["shear"], at["torsion"]]
                    for beam in theirs["beams"] for at in beam["stations"]]
            assert len(rows) > 0
            assert same_bits(mine.slab_beams, np.array(rows, dtype=float)), (kind, mine)
    assert lorvana.read(examples / "floor-cases.txt").run().cases[0].slab_beams is None


def test_slab_fault_names_the_line_of_its_text():
    slab = lorvana.Slab(outline=[(0, 0), (4, 0), (4, 3), (1, 3.5)], thickness=0.1, e=3e7, spacing=0.5)
    with pytest.raises(lorvana.ModelError) as raised:
        slab.mesh()
    assert raised.value.message.startswith('slab, line 5: "OUTLINE": edge 3, from (4, 3) to (1, 3.5), is slanted')
    assert slab.text.splitlines()[4].startswith("OUTLINE")


def navier_centre_deflection(q, a, D, terms=199):
    """A simply supported square plate under a uniform load: Navier's double series at the centre."""
    w = 0.0
    for m in range(1, terms + 1, 2):
        for n in range(1, terms + 1, 2):
            sign = (-1) ** ((m + n) // 2 - 1)
            w += sign / (m * n * (m * m + n * n) ** 2)
    return 16 * q * a**4 / (math.pi**6 * D) * w


def test_thickness_study_against_navier():
    """A unit square, simply supported, nu = 0, under -1 per area, for
    several thicknesses: the centre deflection within half a per cent of
    Navier's, and w * h^3 the same for every thickness, since every bar's
    stiffness goes as h^3 and the loads do not change."""
    E, q = 1.0e7, -1.0
    slab = lorvana.Slab(outline=[(0, 0), (1, 0), (1, 1), (0, 1)], thickness=0.1, e=E, nu=0.0, spacing=1 / 16)
    slab.case(1).area(q)
    deflections = []
    for h in (0.05, 0.08, 0.10, 0.15, 0.20):
        slab.thickness = h
        results = slab.mesh().run()
        nodes = slab.mesh().nodes
        centre = int(np.flatnonzero((nodes[:, 0] == 0.5) & (nodes[:, 1] == 0.5))[0])
        w = results.case(1).slab[centre, 0]
        D = E * h**3 / 12
        assert w == pytest.approx(navier_centre_deflection(q, 1.0, D), rel=5e-3)
        deflections.append((h, w))
    magnitudes = [-w for _, w in deflections]
    assert magnitudes == sorted(magnitudes, reverse=True)
    scaled = [w * h**3 for h, w in deflections]
    assert scaled == pytest.approx([scaled[0]] * len(scaled), rel=1e-12)
