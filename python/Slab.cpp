// lorvana.Slab: a slab described in Python. It is kept as the statements of
// a slab description, numbers written to read back to the same bits, and
// meshed by the description's own reader and mesher, so that every rule and
// message is theirs; the messages name the lines of Slab.text.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <optional>

#include "export/Export.h"
#include "export/Results.h"
#include "python/Binding.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"

namespace lorvana::python {

namespace {

// A number as the description holds it, to read back to the same bits.
std::string Written(double value) { return RoundTrip(value); }

// A name between quotes, as CASE and COMBO take it.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string Points(const std::vector<std::pair<double, double>>& points) {
  std::string text;
  for (const auto& [x, y] : points) {
    text += ' ';
    text += Written(x);
    text += ' ';
    text += Written(y);
  }
  return text;
}

struct SlabCaseText {
  std::string name;
  std::vector<std::string> loads;
};

struct Slab {
  std::string name = "slab";
  std::string forceUnit, lengthUnit;
  double e = 0, nu = 0, thickness = 0, spacingX = 0, spacingY = 0;
  std::optional<double> weight, torsion;
  std::vector<std::pair<double, double>> outline;
  std::vector<std::string> supports;  // EDGE, OPENING, WALL, COLUMN and BEAM statements, in order
  std::vector<SlabCaseText> cases{1};
  bool caseNamed = false;  // whether add_case has named case 1, which exists from the start
  std::vector<std::string> combinations;

  std::string Text() const {
    std::string t = "*LORVANA SLAB 1\n";
    if (!forceUnit.empty() || !lengthUnit.empty()) t += "UNITS " + forceUnit + " " + lengthUnit + "\n";
    t += "MATERIAL E " + Written(e) + " NU " + Written(nu);
    if (weight) t += " WEIGHT " + Written(*weight);
    t += "\nTHICKNESS " + Written(thickness) + "\n";
    t += "SPACING " + Written(spacingX) + (spacingY != spacingX ? " " + Written(spacingY) : "") + "\n";
    if (torsion) t += "TORSION " + Written(*torsion) + "\n";
    t += "OUTLINE" + Points(outline) + "\n";
    for (const std::string& statement : supports) t += statement + "\n";
    for (std::size_t c = 0; c < cases.size(); ++c) {
      t += "CASE " + std::to_string(c + 1) + " " + Quoted(cases[c].name) + "\n";
      for (const std::string& load : cases[c].loads) t += load + "\n";
    }
    for (const std::string& combination : combinations) t += combination + "\n";
    return t;
  }
};

using SlabPtr = std::shared_ptr<Slab>;

struct SlabCase {
  SlabPtr slab;
  int32_t number = 1;
  void Add(std::string load) const { slab->cases[static_cast<std::size_t>(number - 1)].loads.push_back(std::move(load)); }
};

std::string EdgeList(const py::object& edges) {
  if (py::isinstance<py::str>(edges)) return edges.cast<std::string>();
  if (!py::isinstance<py::iterable>(edges)) return std::to_string(Whole("edges", edges));
  std::string list;
  for (py::handle k : edges) list += (list.empty() ? "" : ",") + std::to_string(Whole("edges", k));
  return list;
}

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

}  // namespace

void BindSlab(py::module_& m) {
  // Declared before Slab, so that help() shows Slab.add_case() -> lorvana.SlabCase rather than the C++ name.
  py::class_<SlabCase> slabCase(m, "SlabCase", "A load case of a Slab. Loads act along Z, negative down.");
  py::class_<Slab, SlabPtr>(m, "Slab", R"(A slab to analyse by the grillage analogy, described as a slab description
file would (see the manual's "Slabs", docs/slabs.md), and meshed into a Model by mesh().

    slab = lorvana.Slab(outline=[(0, 0), (6, 0), (6, 5), (0, 5)], thickness=0.12,
                        e=2.5e7, nu=0.2, weight=25, spacing=0.5)
    slab.edge(3, "free")
    slab.add_beam(0, 5, 6, 5, width=0.2, depth=0.5)
    slab.add_column(0, 5); slab.add_column(6, 5)
    slab.case(1).selfweight()
    slab.add_case("Acidental").area(-2.0)
    results = slab.mesh().run()
    results.case(1).slab       # nodes x 4: w, mx, my, mxy

Loads act along Z, negative down. The slab is checked when it is meshed, by
the reader of slab descriptions: a failure is a lorvana.ModelError naming
the line of slab.text.)")
      .def(py::init([](const std::vector<std::pair<double, double>>& outline, double thickness, double e, double nu,
                       double spacing, const py::object& spacingY, const py::object& weight, const py::object& torsion,
                       const std::string& name) {
             RequireFinite("outline", outline);
             RequireFinite({{"thickness", thickness}, {"e", e}, {"nu", nu}, {"spacing", spacing}});
             auto slab = std::make_shared<Slab>();
             slab->outline = outline;
             slab->thickness = thickness;
             slab->e = e;
             slab->nu = nu;
             slab->spacingX = spacing;
             slab->spacingY = OptionalReal("spacing_y", spacingY).value_or(spacing);
             slab->weight = OptionalReal("weight", weight);
             slab->torsion = OptionalReal("torsion", torsion);
             slab->name = name;
             return slab;
           }),
           py::kw_only(), py::arg("outline"), py::arg("thickness"), py::arg("e"), py::arg("nu") = 0.0,
           py::arg("spacing"), py::arg("spacing_y") = py::none(), py::arg("weight") = py::none(),
           py::arg("torsion") = py::none(), py::arg("name") = "slab",
           R"(outline: the vertices [(x, y), ...], edges along X or Y, edge k from
vertex k to the next (every edge SIMPLE until edge() says otherwise);
thickness; e and nu (0 <= nu < 0.5) of the material, weight its unit
weight for selfweight(); spacing: the largest distance between grid lines
(spacing_y along Y when it differs); torsion: a factor on every bar's
torsion constant; name: what the messages and exports call the slab.)")
      .def_readwrite("name", &Slab::name, "What the messages and exports call the slab.")
      .def_property("thickness", [](const Slab& s) { return s.thickness; },
                    [](Slab& s, double thickness) { s.thickness = Finite("thickness", thickness); }, "The slab's thickness.")
      .def_property("e", [](const Slab& s) { return s.e; }, [](Slab& s, double e) { s.e = Finite("e", e); },
                    "The material's modulus.")
      .def_property("nu", [](const Slab& s) { return s.nu; }, [](Slab& s, double nu) { s.nu = Finite("nu", nu); },
                    "The material's Poisson's ratio.")
      .def_property("spacing", [](const Slab& s) { return py::make_tuple(s.spacingX, s.spacingY); },
                    [](Slab& s, const py::object& spacing) {
                      if (py::isinstance<py::tuple>(spacing) || py::isinstance<py::list>(spacing)) {
                        const py::sequence pair = spacing;
                        if (pair.size() != 2) throw py::type_error("spacing must be a number or a pair of them");
                        const double x = Real("spacing", pair[0]), y = Real("spacing", pair[1]);
                        s.spacingX = x;
                        s.spacingY = y;
                      } else {
                        s.spacingX = s.spacingY = Real("spacing", spacing);
                      }
                    },
                    "(along X, along Y): the largest distances between grid lines; set one number for both.")
      .def_property("units", [](const Slab& s) { return py::make_tuple(s.forceUnit, s.lengthUnit); },
                    [](Slab& s, const std::pair<std::string, std::string>& units) {
                      s.forceUnit = units.first;
                      s.lengthUnit = units.second;
                    }, "(force, length): names only; nothing is converted.")
      .def("edge", [](Slab& s, const py::object& edges, const std::string& support) {
        s.supports.push_back("EDGE " + EdgeList(edges) + " " + Upper(support));
      }, py::arg("edges"), py::arg("support"),
         "The support of outline edges (a number, a list or \"all\"): \"simple\", \"fixed\" or \"free\".")
      .def("add_opening", [](Slab& s, const std::vector<std::pair<double, double>>& points) {
        RequireFinite("points", points);
        s.supports.push_back("OPENING" + Points(points));
      }, py::arg("points"), "A hole, a polygon of edges along X or Y inside the slab.")
      .def("add_wall", [](Slab& s, double x1, double y1, double x2, double y2, bool fixed) {
        RequireFinite({{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
        s.supports.push_back("WALL " + Written(x1) + " " + Written(y1) + " " + Written(x2) + " " + Written(y2) +
                             (fixed ? " FIXED" : " SIMPLE"));
      }, py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"), py::kw_only(), py::arg("fixed") = false,
         "A line support along X or Y; fixed holds the rotations as well.")
      .def("add_column", [](Slab& s, double x, double y, const std::string& support, double rx, double ry, double w) {
        RequireFinite({{"x", x}, {"y", y}, {"rx", rx}, {"ry", ry}, {"w", w}});
        std::string statement = "COLUMN " + Written(x) + " " + Written(y);
        if (rx != 0 || ry != 0 || w != 0) {
          statement += " SPRING";
          if (w != 0) statement += " W " + Written(w);
          if (rx != 0) statement += " RX " + Written(rx);
          if (ry != 0) statement += " RY " + Written(ry);
        } else {
          statement += " " + Upper(support);
        }
        s.supports.push_back(statement);
      }, py::arg("x"), py::arg("y"), py::kw_only(), py::arg("support") = "pinned", py::arg("rx") = 0.0,
         py::arg("ry") = 0.0, py::arg("w") = 0.0,
         R"(A point support: "pinned" (holds the deflection) or "fixed"; with rx, ry
or w, springs of those stiffnesses instead.)")
      .def("add_beam", [](Slab& s, double x1, double y1, double x2, double y2, double width, double depth) {
        RequireFinite({{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"width", width}, {"depth", depth}});
        s.supports.push_back("BEAM " + Written(x1) + " " + Written(y1) + " " + Written(x2) + " " + Written(y2) + " WIDTH " +
                             Written(width) + " DEPTH " + Written(depth));
      }, py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"), py::kw_only(), py::arg("width"), py::arg("depth"),
         "A beam under the slab along X or Y; depth is its whole depth, the slab's included.")
      .def("add_case", [](const SlabPtr& s, const std::string& name) {
        Name("name", name);
        if (!s->caseNamed) {
          s->caseNamed = true;
          s->cases[0].name = name;
          return SlabCase{s, 1};
        }
        s->cases.push_back({name, {}});
        return SlabCase{s, static_cast<int32_t>(s->cases.size())};
      }, py::arg("name") = "", "A load case; the first call names case 1, later calls add the next case.")
      .def("case", [](const SlabPtr& s, int32_t number) {
        if (number < 1 || number > static_cast<int32_t>(s->cases.size())) throw py::index_error("no load case " + std::to_string(number));
        return SlabCase{s, number};
      }, py::arg("number"), "Load case `number` (from 1).")
      .def("add_combination", [](const SlabPtr& s, const std::string& name, const py::dict& factors) {
        Name("name", name);
        std::string terms;
        for (auto [key, factor] : factors) {
          if (py::isinstance<SlabCase>(key) && key.cast<SlabCase>().slab != s) {
            throw py::value_error("factors: case " + std::to_string(key.cast<SlabCase>().number) + " is a case of another slab");
          }
          const int32_t c = py::isinstance<SlabCase>(key) ? key.cast<SlabCase>().number : Whole("a case in factors", key);
          const double f = Real(("the factor of case " + std::to_string(c)).c_str(), factor);
          terms += (terms.empty() ? " " : " + ") + Written(f) + "*" + std::to_string(c);
        }
        s->combinations.push_back("COMBO " + std::to_string(s->combinations.size() + 1) + " " + Quoted(name) + terms);
        return static_cast<int32_t>(s->combinations.size());
      }, py::arg("name"), py::arg("factors"), "A combination {case: factor, ...}. Returns its number.")
      .def_property_readonly("text", &Slab::Text, "The slab description, as a file would hold it.")
      .def("write", [](const Slab& s, const py::object& path) {
        const std::string name = PathOf(path);
        const std::string text = s.Text();
        Guarded([&] { WriteTextFile(name, text); });
      }, py::arg("path"), "Writes the slab description to `path`.")
      .def("mesh", [](const Slab& s) {
        auto model = std::make_shared<Model>();
        model->name = s.name;
        const std::string text = s.Text();
        {
          py::gil_scoped_release unlocked;
          Guarded([&] { MeshSlab(*model->store, ReadSlabText(s.name, text)); });
        }
        const ModelStore& store = *model->store;
        model->given.assign(static_cast<std::size_t>(store.Extension.CaseCount()) + 1,
                            std::vector<bool>(static_cast<std::size_t>(EquationCount(store)) + 1, true));
        model->caseNamed = true;
        return model;
      }, "The grid of bars that stands for the slab, as a Model ready to run.")
      .def("__repr__", [](const Slab& s) { return "<lorvana.Slab " + s.name + ">"; });

  slabCase
      .def_readonly("number", &SlabCase::number, "The case's number, from 1.")
      .def("selfweight", [](const SlabCase& c, double factor) { c.Add("SELFWEIGHT " + Written(Finite("factor", factor))); },
           py::arg("factor") = 1.0, "The weight of the slab and its beams (weight x volume), times `factor`, downwards.")
      .def("area", [](const SlabCase& c, double q, const std::optional<std::vector<std::pair<double, double>>>& polygon) {
        std::string load = "AREA " + Written(Finite("q", q));
        if (polygon) {
          RequireFinite("polygon", *polygon);
          load += " POLYGON" + Points(*polygon);
        }
        c.Add(load);
      }, py::arg("q"), py::arg("polygon") = py::none(), "A load per area over the slab, or over `polygon` [(x, y), ...].")
      .def("line", [](const SlabCase& c, double q, double x1, double y1, double x2, double y2) {
        RequireFinite({{"q", q}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
        c.Add("LINE " + Written(q) + " " + Written(x1) + " " + Written(y1) + " " + Written(x2) + " " + Written(y2));
      }, py::arg("q"), py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"), "A load per length along a segment.")
      .def("point", [](const SlabCase& c, double p, double x, double y) {
        RequireFinite({{"p", p}, {"x", x}, {"y", y}});
        c.Add("POINT " + Written(p) + " " + Written(x) + " " + Written(y));
      }, py::arg("p"), py::arg("x"), py::arg("y"), "A force at (x, y).");
}

}  // namespace lorvana::python
