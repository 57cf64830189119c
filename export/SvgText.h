// Every fixed text of the drawings (--svg, --svg-envelope, --svg-deflection,
// --svg-influence and a slab's maps), in the report's language; UTF-8, as
// SVG is. The words the report has too (a load case, a combination, the
// loads along bars, the units, what an influence surface is of) are taken
// from report/, so that both say the same.
#pragma once

#include <string>
#include <string_view>

#include "export/Results.h"
#include "model/ModelStore.h"
#include "report/ReportSections.h"

namespace lorvana::svg_text {

// ---- Words shared with the report ----

// A report text (Windows-1252) as the drawings write it.
std::string FromReport(std::string_view text);

// The units of the model, as its report's headings name them: UNITS, or
// "força" and "comprimento".
struct DrawingUnits {
  bool declared = false;  // the model gives UNITS
  std::string force, length, moment, forcePerLength, momentPerLength, rotation;
};
DrawingUnits UnitsOf(const ModelStore& store);
// "(kN·m)", for a heading.
std::string InParentheses(const std::string& unit);
// "2.5 m" when the model declares its units, "2.5" when it does not (a
// value followed by the word "comprimento" reads badly).
std::string WithUnit(const std::string& value, const std::string& unit, const DrawingUnits& units);
// "Unidades: força kN, comprimento m", or that none are declared.
std::string UnitsLine(const ModelStore& store);
// "2.5 do nó 4" inside a bar, "no nó 5" at its end: where the largest
// moment is.
std::string MomentPlace(const ModelStore& store, const Extremes& e);

// "Caso de carga 2: Acidental", "Combinação 1: ELU"; empty for a model
// without load cases.
std::string ResultsName(const ModelStore& store, bool isCase, int32_t number);
std::string ResultsName(bool isCase, int32_t number, const std::string& name);
// What a load along a bar is, times `factor` (a combination's): "carga
// uniformemente distribuída q = -9.1 em toda a barra", "força P = -21 em x
// = 1.5".
std::string BarLoadName(const ModelStore& store, const BarLoad& load, double factor);

// ---- The drawing of a case or combination in plan ----

inline constexpr std::string_view DrawingTitle = "Lorvana: grelha";
inline constexpr std::string_view NodeWord = "nó";
inline constexpr std::string_view NodesWord = "nós";
inline constexpr std::string_view BarWord = "barra";
inline constexpr std::string_view BarsWord = "barras";
inline constexpr std::string_view SupportedWord = "apoiados";
inline constexpr std::string_view AtNode = " no nó ";
inline constexpr std::string_view InBar = " na barra ";
inline constexpr std::string_view FromNode = " do nó ";    // " a 2.5 do nó 4": inside a bar
inline constexpr std::string_view AtDistance = " a ";
inline constexpr std::string_view AtX = " em x = ";

inline constexpr std::string_view LargestDisplacement = "Maior deslocamento ao longo de Z ";  // + "(m):"
inline constexpr std::string_view LargestMoment = "Maior momento fletor ";                  // + "(kN·m)"
inline constexpr std::string_view SaggingPositive = ", positivo com tração embaixo:";
inline constexpr std::string_view LargestTorsion = "Maior momento torçor ";
inline constexpr std::string_view LargestReaction = "Maior reação ao longo de Z ";
inline constexpr std::string_view EquilibriumResidual = "Resíduo do equilíbrio: Mx, My ";  // + "(kN·m), Fz (kN):"
inline constexpr std::string_view ResidualForce = ", Fz ";
inline constexpr std::string_view Colon = ":";

inline constexpr std::string_view DisplacementScale = "Deslocamento ao longo de Z ";
inline constexpr std::string_view SupportsLegend =
    "Apoios: células para a rotação em torno de X, a rotação em torno de Y e a translação ao longo de Z, "
    "cheias onde fixas";
inline constexpr std::string_view FullyFixed = "engastado";
inline constexpr std::string_view HeldAlongZ = "apoio em Z";
inline constexpr std::string_view ForceUp = "força +Z";
inline constexpr std::string_view ForceDown = "força −Z";
inline constexpr std::string_view MomentSymbolLegend = "momento";
inline constexpr std::string_view MomentDiagramLegend = "momento fletor";
inline constexpr std::string_view SaggingSide =
    "O momento positivo (tração embaixo) é desenhado abaixo das barras ao longo de X e à direita das barras ao "
    "longo de Y.";
inline constexpr std::string_view NumbersLegend = "[n] números das barras, n números dos nós;";
inline constexpr std::string_view RingLegend = "círculo vermelho: maior deslocamento ao longo de Z.";
// "Cargas: forças (kN), momentos (kN·m); q ao longo das barras (kN/m), ...".
inline constexpr std::string_view LoadsLegend = "Cargas: forças ";
inline constexpr std::string_view MomentsInLegend = ", momentos ";
inline constexpr std::string_view PerLengthLegend = "; q ao longo das barras ";
inline constexpr std::string_view BarLoadsLegend =
    ", para −Z do lado oposto ao diagrama de momentos; várias cargas na mesma barra ou no mesmo ponto: a soma, "
    "com quantas são.";
inline constexpr std::string_view LegendEnd = ".";

// Labels on the plan.
inline constexpr std::string_view ForcePerLengthLabel = "q ";
inline constexpr std::string_view TorquePerLengthLabel = "t ";
inline constexpr std::string_view CoupleLabel = "M ";
inline constexpr std::string_view TorqueLabel = "T ";
inline constexpr std::string_view TemperatureLabel = "ΔT ";
inline constexpr std::string_view NodeMomentXLabel = "Mx ";
inline constexpr std::string_view NodeMomentYLabel = "My ";
inline constexpr std::string_view UpTo = "até ";  // a sum of loads over different stretches: its largest
inline constexpr std::string_view ValuesBetween = "…";
// " (2 cargas)": how many loads a label adds up.
std::string LoadCount(std::size_t count);

// Tooltips.
inline constexpr std::string_view BarTip = "Barra ";
inline constexpr std::string_view NodeTip = "Nó ";
inline constexpr std::string_view BarNodesTip = ", nós ";
inline constexpr std::string_view BarNodesToTip = " a ";
inline constexpr std::string_view LengthTip = ", comprimento ";
inline constexpr std::string_view BendingTip = ": momento fletor ";
inline constexpr std::string_view BendingToTip = " a ";
inline constexpr std::string_view TorsionTip = ", momento torçor ";
inline constexpr std::string_view DisplacementTip = ": deslocamento em Z ";
inline constexpr std::string_view RotationsTip = ", rotações ";
inline constexpr std::string_view LoadsSeparator = "; ";

// ---- The envelope of bending moments ----

inline constexpr std::string_view EnvelopeTitle = "Envoltória dos momentos fletores ";  // + "(kN·m)"
inline constexpr std::string_view OverCombinations = "sobre as combinações";
inline constexpr std::string_view OverCases = "sobre os casos de carga";
inline constexpr std::string_view NoEnvelope = "Sem envoltória: o arquivo do modelo não tem casos de carga";
inline constexpr std::string_view LargestSagging = "Maior momento positivo:";
inline constexpr std::string_view LargestHogging = "Maior momento negativo:";
inline constexpr std::string_view FromCombination = "  da combinação ";
inline constexpr std::string_view FromCase = "  do caso de carga ";
inline constexpr std::string_view LargestAtStation = "maior momento em cada seção de cálculo";
inline constexpr std::string_view LeastAtStation = "menor momento em cada seção de cálculo";
inline constexpr std::string_view EnvelopeSides =
    "O momento positivo (tração embaixo) é desenhado abaixo das barras ao longo de X e à direita das barras ao "
    "longo de Y.";
inline constexpr std::string_view GridLabels =
    "Rótulos: o maior momento positivo e o maior negativo da grelha; (n) a combinação que o produz.";
inline constexpr std::string_view BarLabels =
    "Rótulos: o maior momento positivo e o maior negativo de cada barra; (n) a combinação que o produz.";
inline constexpr std::string_view GridLabelsCases =
    "Rótulos: o maior momento positivo e o maior negativo da grelha; (n) o caso de carga que o produz.";
inline constexpr std::string_view BarLabelsCases =
    "Rótulos: o maior momento positivo e o maior negativo de cada barra; (n) o caso de carga que o produz.";
inline constexpr std::string_view SupportedNodes = "Os nós cheios são apoiados.";
inline constexpr std::string_view EnvelopeDocument = ", envoltória dos momentos fletores";

// ---- The deflected shape ----

inline constexpr std::string_view DeflectedShape = "Deformada ao longo de Z";
inline constexpr std::string_view LargestDeflection = "Maior flecha ";  // + "(m):"
inline constexpr std::string_view DeflectionScale = "Flechas desenhadas ";  // + "155.2 vezes maiores ..."
inline constexpr std::string_view DeflectionScaleEnd =
    " vezes maiores que a planta; a planta em cinza, vista de frente (−Y) e de cima; azul desce, vermelho sobe; "
    "triângulos pretos: nós apoiados.";
inline constexpr std::string_view DeflectionDocument = ", deformada";

// ---- A slab's maps ----

// "floor.txt: flecha w (m) e momentos por unidade de largura mx, my (kN·m/m),
// positivos com tração embaixo".
inline constexpr std::string_view SlabHeading = ": flecha w ";
inline constexpr std::string_view SlabMomentsHeading = " e momentos por unidade de largura mx, my ";
inline constexpr std::string_view SlabSagging = ", positivos com tração embaixo";
inline constexpr std::string_view MapSeparator = " — ";  // "Caso de carga 1: Permanente — mx (kN·m/m)"
inline constexpr std::string_view SlabLegend =
    "Bordas: grossa engastada, contínua apoiada, tracejada livre; vigas em cinza tracejado, suas linhas "
    "coloridas além da escala (o momento da viga com o da laje); pilares: quadrados pretos.";
inline constexpr std::string_view SlabMapNames[3] = {"flecha w", "mx", "my"};

// ---- An influence surface ----

// "Superfície de influência 1 "M meio do vão"" (or "Linha de influência"),
// and what it is of, as the report says them; the name as UTF-8.
std::string InfluenceName(const ModelStore& store, int32_t surface);
std::string InfluenceResult(const ModelStore& store, int32_t surface);
// The ordinate's unit: the result's per force, "(kN·m/kN)".
std::string OrdinateUnit(const ModelStore& store, int32_t surface);
// "Ordenada máxima", "Ordenada mínima", as the report has them.
std::string MaxOrdinateName();
std::string MinOrdinateName();

inline constexpr std::string_view InfluenceDocument = ", influência ";  // + number
inline constexpr std::string_view OrdinateScale = "Ordenada ";             // + "(kN·m/kN)"
inline constexpr std::string_view UnitPer = "/";
inline constexpr std::string_view MaxMark = "máx ";
inline constexpr std::string_view MinMark = "mín ";
inline constexpr std::string_view PointOpen = " (ponto ";  // " (ponto 2, 0)"
inline constexpr std::string_view PointSeparator = ", ";
inline constexpr std::string_view PointClose = ")";
inline constexpr std::string_view UnitForceLegend =
    "Ordenada: o valor do resultado quando uma força unitária para baixo (−Z) atua no ponto.";
inline constexpr std::string_view CellsLegend =
    "Células do tabuleiro coloridas pela ordenada em faixas iguais: vermelho positiva, azul negativa, branco "
    "perto de zero.";
inline constexpr std::string_view UnloadedCellLegend =
    "Cinza: célula de mais de quatro cantos, onde nenhuma carga fica.";
inline constexpr std::string_view LineLegend =
    "Sem células no tabuleiro: a linha de influência ao longo das barras, a ordenada positiva (vermelho) abaixo "
    "das barras ao longo de X e à direita das barras ao longo de Y, a negativa (azul) do outro lado.";
inline constexpr std::string_view PositiveOrdinate = "ordenada positiva";
inline constexpr std::string_view NegativeOrdinate = "ordenada negativa";
inline constexpr std::string_view MarksLegend = "Círculos: a ordenada máxima e a mínima.";

}  // namespace lorvana::svg_text
