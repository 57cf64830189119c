// The fixed texts and number formats of the report's part for a slab.
// Windows-1252 bytes, as in ReportText.h; the Greek ν has no byte there
// and is written "nu".
#pragma once

#include <cstddef>
#include <string_view>

#include "report/ReportText.h"

namespace lorvana::report_text {

constexpr std::string_view SlabGridTitle =
    "                              Laje: grelha equivalente (analogia de grelha)";
constexpr std::string_view SlabResultsTitle =
    "                         Laje: deslocamentos e momentos por unidade de largura";

// The grid that stands for the slab.
constexpr std::string_view ThicknessLabel = "Espessura h = ";
constexpr std::string_view ModulusLabel = "   E = ";
constexpr std::string_view PoissonLabel = "   nu = ";
constexpr std::string_view ShearModulusLabel = "   G = E/(2(1 + nu)) = ";
constexpr std::string_view WeightLabel = "   peso espec\xED" "fico = ";
constexpr std::string_view OutlineLabel = "Contorno: ";
constexpr std::string_view VerticesLabel = " v\xE9rtices   aberturas: ";
constexpr std::string_view WallsLabel = "   paredes: ";
constexpr std::string_view ColumnsLabel = "   pilares: ";
constexpr std::string_view BeamsLabel = "   vigas: ";
// "Linhas da grelha: 13 paralelas a Y, 11 paralelas a X (espaçamento até
// 0.5000 × 0.5000)": the lines at each X run parallel to Y.
constexpr std::string_view GridLinesLabel = "Linhas da grelha: ";
constexpr std::string_view ParallelToY = " paralelas a Y, ";
constexpr std::string_view ParallelToX = " paralelas a X (espa\xE7" "amento at\xE9 ";
constexpr std::string_view SpacingTimes = " \xD7 ";
constexpr std::string_view SpacingEnd = ")";
constexpr std::string_view NodesLabel = "N\xF3s: ";
constexpr std::string_view BarsLabel = "   barras: ";
constexpr std::string_view UnderBeamsLabel = " sob vigas)   c\xE9lulas na laje: ";
constexpr std::string_view SectionsLabel = "   se\xE7\xF5" "es: ";
constexpr std::string_view StripLegend =
    "Cada barra representa a faixa de laje at\xE9 a metade da dist\xE2ncia \xE0s barras vizinhas (largura b):";
constexpr std::string_view StripSection = "I = b\xB7h\xB3/12, J = b\xB7h\xB3/6 \xD7 ";
constexpr std::string_view StripSectionEnd =
    "; nas vigas, se\xE7\xE3o T com a mesa colaborante (NBR 6118) menos as faixas vizinhas que ela cobre, e J da alma "
    "somado.";

// The results of a case or combination at every node.
constexpr int SlabNodeWidth = 8;
constexpr int CoordinateDecimals = 4;
constexpr int SlabDeflectionDecimals = 7;
constexpr int SlabMomentDecimals = 4;
constexpr Column SlabNodeColumns[] = {{"x", Quantity::Length, 12},
                                      {"y", Quantity::Length, 12},
                                      {"Flecha w", Quantity::Length, 22},
                                      {"mx", Quantity::MomentPerLength, 14},
                                      {"my", Quantity::MomentPerLength, 14},
                                      {"mxy", Quantity::MomentPerLength, 14}};
constexpr std::string_view SlabLegend[] = {
    "mx, my: momentos fletores por unidade de largura das barras ao longo de X e de Y, positivos com tra\xE7\xE3o na "
    "face inferior;",
    "mxy: momento volvente por unidade de largura, D(1 - nu)\xB7" "d\xB2" "w/dxdy com w ao longo de Z; nas linhas das vigas, "
    "os da laje ao lado da viga.",
};

// Their extremes: "  Flecha w (m)      mínimo      -0.0063562 no nó 72 (3.0000, 2.5000)".
constexpr std::string_view ExtremesTitle = "Extremos";
constexpr std::string_view DeflectionName = "Flecha w";
constexpr std::string_view MxName = "mx";
constexpr std::string_view MyName = "my";
constexpr std::string_view LargestLabel = "m\xE1ximo";
constexpr std::string_view LeastLabel = "m\xEDnimo";
constexpr std::string_view AtNode = " no n\xF3 ";
constexpr std::size_t ExtremeNameWidth = 20;
constexpr int ExtremeValueWidth = 16;

// The reactions of the supports, each with the points it runs between.
constexpr std::string_view SupportReactionsTitle = "Rea\xE7\xF5" "es de apoio ao longo de Z ";  // + "(kN)"
constexpr std::string_view EdgeLabel = "  Borda ";
constexpr std::string_view WallLabel = "  Parede ";
constexpr std::string_view ColumnLabel = "  Pilar ";
constexpr std::string_view TotalLabel = "  Total";
constexpr std::string_view PointsBetween = " - ";
constexpr int SupportLabelWidth = 60;
constexpr int SupportForceWidth = 16;

// Each beam along its length, after the reactions: "  Viga 1 (0.0000,
// 5.0000) - (6.0000, 5.0000)", its stations, and its extremes
// "    M máximo   12.3456 em s = 3.0000".
constexpr std::string_view SlabBeamsTitle = "Vigas: esfor\xE7os ao longo do eixo";
constexpr std::string_view BeamLabel = "  Viga ";
constexpr Column SlabBeamColumns[] = {{"s", Quantity::Length, 12},
                                      {"M", Quantity::Moment, 16},
                                      {"M barra", Quantity::Moment, 16},
                                      {"V", Quantity::Force, 16},
                                      {"T", Quantity::Moment, 16}};
constexpr std::string_view SlabBeamLegend[] = {
    "s a partir da extremidade de menor X (ou Y); M: momento fletor da se\xE7\xE3o T com a mesa colaborante (a barra "
    "da viga",
    "e as faixas de laje que a mesa cobre), positivo com tra\xE7\xE3o embaixo; M barra, V e T: da barra da viga.",
};
constexpr std::string_view BeamMaxMoment = "    M m\xE1ximo   ";
constexpr std::string_view BeamMinMoment = "    M m\xEDnimo   ";
constexpr std::string_view BeamShear = "    V maior    ";
constexpr std::string_view BeamTorsion = "    T maior    ";
constexpr std::string_view AtPosition = " em s = ";

}  // namespace lorvana::report_text
