// The fixed texts and number formats of the report's results along the
// bars and of its envelope. Windows-1252 bytes, as in ReportText.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/ReportText.h"

namespace lorvana::report_text {

// Up to this many bars the report gives every station; from there on, the
// extremes of each bar alone (every station stays in --json and --csv).
constexpr int32_t ManyBarsForStations = 200;

// The leading spaces centre the title by hand over the report's rule; bytes such as \xE7 are
// Windows-1252 letters, written to the report as they are.
constexpr std::string_view AlongBarsTitle =
    "                                 Esfor\xE7os e flechas ao longo das barras";
// One report line per element. Literals such as "Se\xE7\xF5" "es" are split because a hex escape
// keeps reading hex digits, so "\xF5es" would swallow the "e".
constexpr std::string_view AlongBarsLegend[] = {
    "x a partir do n\xF3 inicial. Momento fletor positivo com tra\xE7\xE3o na face inferior (-Z): em x = 0 igual ao",
    "esfor\xE7o de extremidade do n\xF3 inicial, no fim igual ao do n\xF3 final com o sinal trocado. Cortante = dM/dx,",
    "com o sinal trocado se a barra for descrita ao contr\xE1rio. Flecha ao longo de Z, positiva para cima.",
    "Se\xE7\xF5" "es de c\xE1lculo: divis\xF5" "es iguais, os dois lados de cada carga concentrada e os pontos de momento extremo.",
};
// Printed in place of the station tables when only each bar's extremes are listed, pointing the
// reader to the outputs that keep every station.
constexpr std::string_view ExtremesOnlyNote =
    "Somente os extremos de cada barra (modelo com muitas barras); todas as se\xE7\xF5" "es de c\xE1lculo em --json e --csv.";

// Appended in declaration order with the bar number, the two node numbers and the length between
// them, these pieces give the bar line shown in AlongBarsReport.h.
constexpr std::string_view BarBlock = "Barra ";          // + number + " (nós i a j, comprimento L)"
constexpr std::string_view BarNodes = " (n\xF3s ";
constexpr std::string_view BarNodesTo = " a ";
constexpr std::string_view BarLength = ", comprimento ";
constexpr std::string_view BarBlockEnd = ")";

// Four decimals for every x, e.g. 2.5 prints as 2.5000. InfluenceReport uses the same count for x
// and for the plan coordinates of a point.
constexpr int PositionDecimals = 4;
// InfluenceReport also uses this as the cell width of its largest and least ordinate lines.
constexpr int ForceWidth = 20;
constexpr int ForceDecimals = 4;
// Deflections are far smaller than the forces, so they get seven decimals; SmallInfluenceDecimals
// matches this for displacement ordinates.
constexpr int DeflectionDecimals = 7;
// Each entry gives a heading, the quantity whose unit the table shows, and a width. Each station
// line has five cells, filled by column index in this order.
constexpr Column StationColumns[] = {{"x", Quantity::Length, 12},
                                     {"Momento tor\xE7or (x)", Quantity::Moment, 20},
                                     {"Momento fletor (y)", Quantity::Moment, 20},
                                     {"Esfor\xE7o cortante (z)", Quantity::Force, 20},
                                     {"Flecha (Z)", Quantity::Length, 20}};
// Suffixes after a station's values: the two stations at the same x on either side of a
// concentrated load, and the station added at a moment extreme, as the legend's last line lists.
constexpr std::string_view BeforeLoadMark = "  antes da carga";
constexpr std::string_view AfterLoadMark = "  depois da carga";
constexpr std::string_view PeakMark = "  momento extremo";

// Padded to one width so that the values after them line up. There are five, one per extreme given
// after a bar's stations, in the order of the station columns that follow x.
constexpr std::string_view ExtremeLabels[5] = {
    "  Momento fletor m\xE1ximo     ",
    "  Momento fletor m\xEDnimo     ",
    "  Maior esfor\xE7o cortante    ",
    "  Maior momento tor\xE7or      ",
    "  Maior flecha             ",
};
// Sits between an extreme's value and its position, which prints with PositionDecimals.
constexpr std::string_view AtPosition = " em x = ";

// One line per bar when only the extremes are shown: each value, then
// where it is.
constexpr std::string_view BarHeading = "Barra";
// This is only the narrowest label column. InfluenceReport widens it to one more than the digits
// of the bar count, e.g. 123456 bars give a width of 7.
constexpr int ExtremeBarWidth = 6;
// Five value and position pairs, ten columns in all; each x is where the value before it occurs.
constexpr Column ExtremesColumns[] = {
    {"M m\xE1ximo", Quantity::Moment, 14}, {"x", Quantity::Length, 10}, {"M m\xEDnimo", Quantity::Moment, 14},
    {"x", Quantity::Length, 10},         {"Cortante", Quantity::Force, 14}, {"x", Quantity::Length, 10},
    {"Tor\xE7or", Quantity::Moment, 14},  {"x", Quantity::Length, 10},       {"Flecha", Quantity::Length, 14},
    {"x", Quantity::Length, 10}};

// The envelope, after the last combination.
constexpr std::string_view EnvelopeOfCombinations = "Envolt\xF3ria das combina\xE7\xF5" "es";
// Used instead of EnvelopeOfCombinations when the model has no combinations, so the envelope is
// taken over the load cases.
constexpr std::string_view EnvelopeOfCases = "Envolt\xF3ria dos casos de carga (o modelo n\xE3o tem combina\xE7\xF5" "es)";
constexpr std::string_view EnvelopeBarsTitle =
    "                        Envolt\xF3ria dos esfor\xE7os ao longo das barras";
// The first line states the tie rule: when two combinations give the same extreme, the lower
// number is reported.
constexpr std::string_view EnvelopeLegend[] = {
    "Em cada se\xE7\xE3o de c\xE1lculo, o maior e o menor valor e o n\xFAmero da combina\xE7\xE3o (ou do caso) que o produz;",
    "em caso de empate, vale o menor. Sinais e se\xE7\xF5" "es de c\xE1lculo como nos esfor\xE7os ao longo das barras.",
};
constexpr std::string_view EnvelopeLegendCases =
    "Sem combina\xE7\xF5" "es, a envolt\xF3ria \xE9 tomada sobre os casos de carga.";
// Each value with the number of the combination (or case) that gives it.
constexpr Column EnvelopeStationColumns[] = {
    {"x", Quantity::Length, 12},       {"M m\xE1ximo", Quantity::Moment, 14}, {"n", Quantity::None, 5},
    {"M m\xEDnimo", Quantity::Moment, 14}, {"n", Quantity::None, 5},        {"V m\xE1ximo", Quantity::Force, 14},
    {"n", Quantity::None, 5},          {"V m\xEDnimo", Quantity::Force, 14},  {"n", Quantity::None, 5},
    {"T m\xE1ximo", Quantity::Moment, 14}, {"n", Quantity::None, 5},        {"T m\xEDnimo", Quantity::Moment, 14},
    {"n", Quantity::None, 5}};
// The same labels as the first four ExtremeLabels. The envelope along the bars has no deflection
// column, so it has no fifth line.
constexpr std::string_view GoverningLabels[4] = {
    "  Momento fletor m\xE1ximo     ",
    "  Momento fletor m\xEDnimo     ",
    "  Maior esfor\xE7o cortante    ",
    "  Maior momento tor\xE7or      ",
};
// Texts of a governing line: GivenBy comes before the number of the combination, and the With
// pieces come before the M, V and T values printed with it.
constexpr std::string_view GivenBy = ", n\xBA ";
constexpr std::string_view WithForces = "; com M = ";
constexpr std::string_view WithShear = ", V = ";
constexpr std::string_view WithTorsion = ", T = ";
// Three columns per extreme: the value, its x and the number n of the combination or case; n has
// Quantity::None, so it shows no unit.
constexpr Column EnvelopeExtremesColumns[] = {
    {"M m\xE1ximo", Quantity::Moment, 14}, {"x", Quantity::Length, 10}, {"n", Quantity::None, 5},
    {"M m\xEDnimo", Quantity::Moment, 14}, {"x", Quantity::Length, 10}, {"n", Quantity::None, 5},
    {"Cortante", Quantity::Force, 14},  {"x", Quantity::Length, 10}, {"n", Quantity::None, 5},
    {"Tor\xE7or", Quantity::Moment, 14},  {"x", Quantity::Length, 10}, {"n", Quantity::None, 5}};

// Each nodal component has its extreme and the number that gives it, over the two rows of
// MaximumRow and MinimumRow per node.
constexpr std::string_view EnvelopeNodesTitle = "                                  Envolt\xF3ria dos deslocamentos nodais";
constexpr Column EnvelopeNodesColumns[] = {
    {"Rota\xE7\xE3o em X", Quantity::Rotation, 20}, {"n", Quantity::None, 5},
    {"Rota\xE7\xE3o em Y", Quantity::Rotation, 20}, {"n", Quantity::None, 5},
    {"Deslocamento em Z", Quantity::Length, 20}, {"n", Quantity::None, 5}};
constexpr std::string_view EnvelopeSupportsTitle = "                                   Envolt\xF3ria das rea\xE7\xF5" "es de apoio";
constexpr Column EnvelopeSupportsColumns[] = {
    {"Momento em X", Quantity::Moment, 20}, {"n", Quantity::None, 5}, {"Momento em Y", Quantity::Moment, 20},
    {"n", Quantity::None, 5},            {"For\xE7" "a em Z", Quantity::Force, 20}, {"n", Quantity::None, 5}};
// Two rows per node: its number and "máximo", then "mínimo" under it.
constexpr std::string_view MaximumRow = "m\xE1ximo";
constexpr std::string_view MinimumRow = "m\xEDnimo";
// Width of the node number that opens the first of each node's two rows.
constexpr int EnvelopeNumberWidth = 4;

}  // namespace lorvana::report_text
