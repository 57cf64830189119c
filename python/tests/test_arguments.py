# Arguments as the module takes them: a number that is not finite, or a
# choice that is not one, is a ValueError, a value of the wrong type a
# TypeError, each naming its argument; the refused step leaves the model as
# it was, and none of them is called a fault of the program.
import pydoc

import numpy as np
import pytest

import lorvana
from conftest import same_bits
from test_builder import build_example

NAN, INF = float("nan"), float("inf")


def slab(**given):
    arguments = dict(outline=[(0, 0), (4, 0), (4, 3), (0, 3)], thickness=0.1, e=3e7, spacing=0.5)
    return lorvana.Slab(**{**arguments, **given})


class Subjects:
    """The example beam with a case of its own, another model, and a slab."""

    def __init__(self):
        self.model = build_example()
        self.case = self.model.add_case("one")
        self.other = lorvana.Model()
        self.slab = slab()

    def as_written(self, tmp_path):
        self.model.write(tmp_path / "model.txt")
        return (tmp_path / "model.txt").read_bytes(), self.slab.text


VALUE_MISTAKES = [
    # the step, how its message starts
    (lambda s: s.model.add_node(INF, 0.0), "x must be a finite number, not inf"),
    (lambda s: s.model.add_section(e=NAN, i=1, g=1, j=1), "e must be a finite number, not nan"),
    (lambda s: s.model.add_load(2, fz=NAN), "fz must be a finite number, not nan"),
    (lambda s: s.model.add_spring(2, w=-INF), "w must be a finite number, not -inf"),
    (lambda s: s.model.modify(1, gj=NAN), "gj must be a finite number"),
    (lambda s: s.case.uniform(1, NAN), "q must be a finite number"),
    (lambda s: s.case.linear(1, -1.0, INF), "q2 must be a finite number"),
    (lambda s: s.case.uniform(1, -1.0, start=0.0, end=INF), "end must be a finite number"),
    (lambda s: s.case.point(1, -1.0, at=NAN), "at must be a finite number"),
    (lambda s: s.case.temperature(1, 10.0, depth=INF, alpha=1e-5), "depth must be a finite number"),
    (lambda s: s.case.settle(1, w=NAN), "w must be a finite number"),
    (lambda s: s.model.add_combination("ELU", {s.case: INF}), "the factor of case 1 must be a finite number"),
    (lambda s: slab(outline=[(0, 0), (NAN, 0), (4, 3), (0, 3)]), "outline must hold finite coordinates"),
    (lambda s: slab(weight=INF), "weight must be a finite number"),
    (lambda s: setattr(s.slab, "thickness", NAN), "thickness must be a finite number"),
    (lambda s: s.slab.add_column(2.0, INF), "y must be a finite number"),
    (lambda s: s.slab.case(1).area(-1.0, polygon=[(0, 0), (INF, 0), (1, 1)]), "polygon must hold finite coordinates"),
    # What was raised inside the model's steps came out as an internal error.
    (lambda s: s.model.release(1, ends="middle"), 'ends must be "start", "end" or "both"'),
    (lambda s: s.case.uniform(1, -1.0, start=1.0), "give both start and end"),
    (lambda s: s.model.modify(1), "give ei, gj or both"),
    # The model file writes a name between double quotes, on one line.
    (lambda s: s.model.add_case('say "hi"'), "name may not hold a double quote or a control character"),
    (lambda s: s.model.add_combination("ELU\nCASE 3", {1: 1.0}), "name may not hold"),
    (lambda s: s.slab.add_case("a\tb"), "name may not hold"),
    (lambda s: s.model.add_case("a\u0085b"), "name may not hold"),  # a C1 control, as the reader refuses
    (lambda s: s.model.add_combination("ELU", {s.other.add_case("x"): 1.0}), "factors: case 1 is a case of another model"),
]


def refused(step, error, tmp_path):
    """The message of the `error` that the step raises on fresh subjects: not
    one of the program's failures, and nothing changed."""
    s = Subjects()
    before = s.as_written(tmp_path)
    with pytest.raises(error) as raised:
        step(s)
    assert not isinstance(raised.value, lorvana.Error)
    assert s.as_written(tmp_path) == before
    return str(raised.value)


@pytest.mark.parametrize("step, message", VALUE_MISTAKES)
def test_value_mistakes_are_value_errors(step, message, tmp_path):
    assert refused(step, ValueError, tmp_path).startswith(message)


TYPE_MISTAKES = [
    # the step, how its message starts (None: pybind11's list of signatures)
    (lambda s: s.case.uniform("1-2", -1.0), "bars must be a bar number, a list of them or \"all\", not '1-2'"),
    (lambda s: s.case.uniform(None, -1.0), 'bars must be a bar number, a list of them or "all", not NoneType'),
    (lambda s: s.case.uniform([1.0, 2.0], -1.0), "bars must be a whole number, not float"),
    (lambda s: s.case.uniform(1, None), None),
    (lambda s: s.case.point(1, -1.0, at="2"), "at must be a number, not str"),
    (lambda s: s.case.settle(1, w="0"), "w must be a number, not str"),
    (lambda s: s.model.modify(1, ei=[0.5]), "ei must be a number, not list"),
    (lambda s: s.model.add_combination("ELU", {"1": 1.4}), "a case in factors must be a whole number, not str"),
    (lambda s: s.model.add_combination("ELU", {1: "1.4"}), "the factor of case 1 must be a number, not str"),
    (lambda s: s.model.run(stations=2.5), "stations must be a whole number, not float"),
    (lambda s: s.model.write(None), None),
    (lambda s: lorvana.read(None), None),
    (lambda s: s.model.run().svg(case=1.0), "case must be a whole number, not float"),
    (lambda s: slab(weight="25"), "weight must be a number, not str"),
    (lambda s: setattr(s.slab, "spacing", "0.5"), "spacing must be a number, not str"),
    (lambda s: s.slab.edge([1.5], "free"), "edges must be a whole number, not float"),
    (lambda s: s.slab.case(1).area(-1.0, polygon="all"), None),
]


@pytest.mark.parametrize("step, message", TYPE_MISTAKES)
def test_type_mistakes_are_type_errors(step, message, tmp_path):
    text = refused(step, TypeError, tmp_path)
    assert message is None or text.startswith(message)


def test_numpy_numbers_are_numbers():
    """What the checks take: numpy's integers for bars and counts, numpy's
    floats for values, as Python's own."""
    plain, numeric = build_example(), build_example()
    plain.add_case("one").uniform([1, 2], -2.0, start=0.5, end=3.5)
    numeric.add_case("one").uniform(np.array([1, 2]), np.float64(-2.0), start=np.float32(0.5), end=np.float64(3.5))
    plain.case(1).point(2, -1.0, at=1.0)
    numeric.case(1).point(np.int64(2), -1.0, at=np.int64(1))
    plain.add_combination("ELU", {1: 1.4})
    numeric.add_combination("ELU", {np.int64(1): np.float64(1.4)})
    a, b = plain.run(stations=4), numeric.run(stations=np.int64(4))
    assert same_bits(a.combination(1).along_bars, b.combination(1).along_bars)


def test_help_names_the_module_s_classes():
    """help(lorvana) shows Python's names, never the C++ ones."""
    text = pydoc.render_doc(lorvana, renderer=pydoc.plaintext)
    assert "::" not in text
    assert "add_case(self: lorvana.Model, name: str = '') -> lorvana.Case" in text
    assert "add_case(self: lorvana.Slab, name: str = '') -> lorvana.SlabCase" in text
    for name in ("Model", "Case", "Slab", "SlabCase", "Results", "ResultSet", "Envelope"):
        assert getattr(lorvana, name).__doc__, name
