# Models built in Python against the same models read from their files: the
# same tables (the model file each writes is the same text) and the same
# bits in every result; the builder's faults with the reader's messages.
import numpy as np
import pytest

import lorvana
from conftest import same_bits


def build_example():
    """examples/example.txt: a beam of two bars fixed at both ends, -10 at mid-span."""
    m = lorvana.Model()
    s = m.add_section(e=2.0e7, i=0.001, g=8.0e6, j=0.002)
    nodes = [m.add_node(x, 0.0) for x in (0.0, 4.0, 8.0)]
    m.add_bar(nodes[0], nodes[1], s)
    m.add_bar(nodes[1], nodes[2], s)
    m.add_load(nodes[1], fz=-10.0)
    m.fix(nodes[0])
    m.fix(nodes[2])
    return m


def build_floor_cases():
    """examples/floor-cases.txt: a 6 m x 5 m floor on four corner columns."""
    m = lorvana.Model()
    girder = m.add_section(e=2.5e7, i=0.0036, g=1.04e7, j=0.0023)
    beam = m.add_section(e=2.5e7, i=0.0021, g=1.04e7, j=0.0016)
    node = {}
    for y in (0, 2.5, 5):
        for x in (0, 3, 6):
            node[x, y] = m.add_node(x, y)
    for y in (0, 2.5, 5):
        m.add_bar(node[0, y], node[3, y], girder)
        m.add_bar(node[3, y], node[6, y], girder)
    for x in (0, 3, 6):
        m.add_bar(node[x, 0], node[x, 2.5], beam)
        m.add_bar(node[x, 2.5], node[x, 5], beam)
    for corner in ((0, 0), (6, 0), (0, 5), (6, 5)):
        m.fix(node[corner], rx=False, ry=False)
    m.units = ("kN", "m")
    m.modify("all", gj=0.15)
    dead = m.add_case("Permanente")
    dead.uniform("all", -6.5)
    live = m.add_case("Acidental")
    live.uniform([3, 4], -4)
    live.uniform([9, 10], -4)
    live.point(1, -15, at=1.5)
    m.add_combination("ELU", {dead: 1.4, live: 1.4})
    m.add_combination("ELS", {1: 1.0, 2: 0.4})
    return m


FIELDS = ["displacements", "end_forces", "reactions", "applied_loads", "equilibrium", "along_bars", "bar_extremes"]


@pytest.mark.parametrize("name, build", [("example", build_example), ("floor-cases", build_floor_cases)])
def test_built_model_runs_to_the_bits_of_the_file(name, build, examples, tmp_path):
    built, read = build(), lorvana.read(examples / f"{name}.txt")
    built.write(tmp_path / "built.txt")
    read.write(tmp_path / "read.txt")
    assert (tmp_path / "built.txt").read_bytes() == (tmp_path / "read.txt").read_bytes()

    mine, theirs = built.run(), read.run()
    assert len(mine.cases) == len(theirs.cases) and len(mine.combinations) == len(theirs.combinations)
    for a, b in zip(mine.cases + mine.combinations, theirs.cases + theirs.combinations):
        assert (a.kind, a.number, a.name) == (b.kind, b.number, b.name)
        for field in FIELDS:
            assert same_bits(getattr(a, field), getattr(b, field)), (a, field)
    if theirs.envelope is not None:
        assert same_bits(mine.envelope.bars, theirs.envelope.bars)
    # The report names the line of the file where the extension starts; a
    # built model has no file, and the report no such line.
    mine.write_report(tmp_path / "report.txt")
    golden = (examples / f"{name}.report.txt").read_bytes().split(b"\r\n")
    golden = [line for line in golden if b"(*LORVANA 1)" not in line]
    assert (tmp_path / "report.txt").read_bytes().split(b"\r\n") == golden


def test_written_model_reads_back_to_the_same_bits(tmp_path):
    """Every kind of statement, through the model file and back."""
    m = build_floor_cases()
    m.stations = 7
    m.release(5, ends="end", actions="all")
    m.add_spring(5, w=2.0e4)
    live = m.case(2)
    live.linear(6, -1.0, -3.0, start=0.5, end=2.0)
    live.moment(7, 2.5, at=1.0)
    live.torque(8, 1.5, at=2.0)
    live.torque(11, 0.25)
    live.temperature(12, 10.0, depth=0.5, alpha=1e-5)
    live.add_load(5, mx=1.0, fz=-3.0)
    m.case(1).settle(1, w=-0.001)
    m.write(tmp_path / "model.txt")
    again = lorvana.read(tmp_path / "model.txt")
    mine, theirs = m.run(), again.run()
    for a, b in zip(mine.cases + mine.combinations, theirs.cases + theirs.combinations):
        for field in FIELDS:
            assert same_bits(getattr(a, field), getattr(b, field)), (a, field)
    assert mine.case(2).station_kinds(7).count("before_load") == 1


def test_nodal_loads_of_case_1_are_written_with_block_6(tmp_path):
    """NODE statements of case 1 add to block 6; the model file written
    carries their sum."""
    text = ("1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n0 0 0\n0 0 -10\n0 0 0\n"
            "0 0 0\n1 1 1\n0 0 0\n*LORVANA 1\nCASE 1 \"a\"\nNODE 2 0 0 -5\n")
    (tmp_path / "model.txt").write_text(text)
    model = lorvana.read(tmp_path / "model.txt")
    model.write(tmp_path / "written.txt")
    mine, theirs = model.run().case(1), lorvana.read(tmp_path / "written.txt").run().case(1)
    assert mine.applied_loads[1, 2] == -15.0
    for field in FIELDS:
        assert same_bits(getattr(mine, field), getattr(theirs, field)), field


def test_nodal_loads_add_up_and_keep_minus_zero():
    m = build_example()
    m.add_load(2, fz=-5.0)
    assert m.run().case(1).applied_loads[1, 2] == -15.0
    # The first load on a degree of freedom is taken as written, -0 included.
    c = lorvana.Model()
    c.add_section(1, 1, 1, 1)
    c.add_node(0, 0)
    c.add_case("one")
    two = c.add_case("two")
    two.add_load(1, fz=-0.0)
    c.fix(1)
    assert np.signbit(c.run().case(2).applied_loads[0, 2])


def test_settlement_of_minus_zero_is_written(tmp_path):
    """A support settling by -0 reports a displacement of -0: the model file
    written keeps it, and reads back to the same bits."""
    m = build_example()
    m.add_case("settles").settle(1, w=-0.0)
    m.write(tmp_path / "model.txt")
    assert b"SETTLE 1 W -0\r\n" in (tmp_path / "model.txt").read_bytes()
    mine, theirs = m.run().case(1), lorvana.read(tmp_path / "model.txt").run().case(1)
    assert np.signbit(mine.displacements[0, 2])
    for field in FIELDS:
        assert same_bits(getattr(mine, field), getattr(theirs, field)), field


def test_model_without_extension_stays_plain():
    """No case, spring, release or modifier: the plain report of the seven blocks."""
    results = build_example().run()
    assert results.envelope is None and results.combinations == []
    assert results.case(1).along_bars.shape == (0, 6)


FAULTS = [
    # what is done to the example beam, the error, its message as shown
    (lambda m: m.add_bar(1, 7, 1), lorvana.ModelError, "Bar 3 refers to node 7, but the model has 3 nodes."),
    (lambda m: m.add_bar(1, 2, 2), lorvana.ModelError, "Bar 3 refers to property 2, but the model has 1 property."),
    (lambda m: m.add_spring(1, w=10.0), lorvana.ModelError,
     "node 1 is fixed in translation along Z: a spring needs a free degree of freedom (block 7 frees it with 1)"),
    (lambda m: m.add_spring(2, w=-1.0), lorvana.ModelError, "a spring's stiffness must not be negative."),
    (lambda m: m.add_case().settle(2, w=0.01), lorvana.ModelError,
     "node 2 is free in translation along Z: a settlement needs a fixed degree of freedom (block 7 fixes it with 0)"),
    (lambda m: m.add_case().point(1, -1.0, at=4.5), lorvana.ModelError,
     "the position 4.5 is beyond the length of bar 1 (4)"),
    (lambda m: m.add_case().uniform(1, -1.0, start=3, end=1), lorvana.ModelError,
     "a loaded stretch must end further along the bar than it starts (FROM 3 TO 1)"),
    (lambda m: m.add_combination("ELU", {2: 1.4}), lorvana.ModelError,
     "combination 1 takes case 2, but the file has 1 load case."),
    (lambda m: m.fix(4), lorvana.ModelError, "There is no node 4: the model has 3 nodes."),
    (lambda m: m.modify(3, ei=0.5), lorvana.ModelError, "There is no bar 3: the model has 2 bars."),
]


@pytest.mark.parametrize("fault, error, message", FAULTS)
def test_faults_raise_the_reader_s_message(fault, error, message):
    m = build_example()
    with pytest.raises(error) as raised:
        fault(m)
    assert raised.value.message == message
    assert isinstance(raised.value, lorvana.Error)
    # A refused step leaves the model as it was.
    assert m.bar_count == 2
    assert same_bits(m.run().displacements, build_example().run().displacements)


def test_bar_of_no_length_is_the_reader_s_division_fault():
    m = lorvana.Model()
    m.add_section(1, 1, 1, 1)
    m.add_node(1.0, 2.0)
    m.add_node(1.0, 2.0)
    with pytest.raises(lorvana.NumericError) as raised:
        m.add_bar(1, 2, 1)
    assert raised.value.message == "Invalid floating point operation."
    assert raised.value.detail == "bar 1 has no length: its nodes 1 and 2 stand at the same point"
