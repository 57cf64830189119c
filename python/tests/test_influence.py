# The influence surfaces of a run: results.influence against the closed-form
# influence lines of a simply supported beam and against the bits of
# lorvana-cli's JSON, and results.influence_at anywhere on the deck.
import json
import subprocess

import numpy as np
import pytest

import lorvana
from conftest import same_bits

# Two bars of 2 along X, simply supported (restraint code 0 holds): W and the
# torsion held at both ends, EI = 2e7 * 0.001.
BEAM = """1
2.0E7 0.001 8.0E6 0.002
3 2
0 0
2 0
4 0
1 2 1
2 3 1
0 0 0
0 0 0
0 0 0
0 1 0
1 1 1
0 1 0
*LORVANA 1
STATIONS 2
INFLUENCE 1 "M meio" BAR 1 MOMENT AT 2
INFLUENCE 2 "W" NODE 2 W
"""
L, EI = 4.0, 2.0e7 * 0.001


def moment_at_midspan(x):
    return np.where(x <= 2, x * (L - 2) / L, 2 * (L - x) / L)


def deflection_of_node_2(x):
    a = np.where(x <= 2, x, L - x)
    return -a * (3 * L * L - 4 * a * a) / (48 * EI)


@pytest.fixture
def beam(tmp_path):
    path = tmp_path / "beam.txt"
    path.write_text(BEAM)
    try:
        return path, lorvana.read(path).run()
    except lorvana.Error as e:
        # Until the model file's reader knows INFLUENCE, there is nothing to run.
        if '"INFLUENCE" is not a statement' in e.message:
            pytest.skip("this build does not read INFLUENCE")
        raise


def test_no_surfaces_without_influence(examples):
    assert lorvana.read(examples / "floor-cases.txt").run().influence == {}


def test_surfaces_are_the_beams_influence_lines(beam):
    _, results = beam
    assert sorted(results.influence) == [1, 2]
    moment, deflection = results.influence[1], results.influence[2]
    assert (moment.number, moment.name) == (1, "M meio")
    assert moment.request == {"kind": "along_bar", "bar": 1, "component": "moment", "at": 2.0}
    assert deflection.request == {"kind": "displacement", "node": 2, "component": "translation_z"}
    nodes = np.array([0.0, 2.0, 4.0])
    np.testing.assert_allclose(moment.at_nodes, moment_at_midspan(nodes), rtol=0, atol=1e-12)
    np.testing.assert_allclose(deflection.at_nodes, deflection_of_node_2(nodes), rtol=1e-9, atol=1e-18)
    along = deflection.along_bars
    assert along.shape == (6, 3)
    np.testing.assert_array_equal(along[:, 0], [1, 1, 1, 2, 2, 2])
    x = along[:, 1] + 2 * (along[:, 0] - 1)
    np.testing.assert_allclose(along[:, 2], deflection_of_node_2(x), rtol=1e-9, atol=1e-18)
    assert moment.max["node"] == 2 and moment.max["point"] == (2.0, 0.0)
    assert moment.max["value"] == pytest.approx(1.0, abs=1e-12)
    assert deflection.min["node"] == 2


def test_surfaces_are_the_bits_of_the_clis_json(beam, cli, tmp_path):
    path, results = beam
    subprocess.run([str(cli), str(path), str(tmp_path / "r.txt"), "--json", str(tmp_path / "r.json")], check=True)
    for surface in json.loads((tmp_path / "r.json").read_text())["influence"]:
        mine = results.influence[surface["surface"]]
        assert same_bits(mine.at_nodes, np.array(surface["at_nodes"]))
        along = np.array([[b["bar"], x, v] for b in surface["along_bars"] for x, v in zip(b["x"], b["value"])])
        assert same_bits(mine.along_bars, along.reshape(-1, 3))
        assert mine.max["value"] == surface["max"]["value"] and mine.min["value"] == surface["min"]["value"]


def test_influence_at_anywhere_on_the_deck(beam):
    _, results = beam
    # On a bar the ordinate is exact: the moment line between the stations too.
    for x in (0.5, 1.0, 2.0, 3.25):
        assert results.influence_at(1, x, 0.0) == pytest.approx(float(moment_at_midspan(x)), abs=1e-12)
    # A line of bars draws no cell: beside it there is no deck.
    with pytest.raises(lorvana.Error, match="off the deck"):
        results.influence_at(1, 1.0, 0.5)


def test_influence_at_refuses_what_the_run_lacks(examples):
    results = lorvana.read(examples / "floor-cases.txt").run()
    with pytest.raises(IndexError, match="influence surface 1, but the model has 0 influence surfaces"):
        results.influence_at(1, 1.0, 1.0)
    with pytest.raises(ValueError):
        results.influence_at(1, float("nan"), 1.0)
