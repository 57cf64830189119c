// The fixed texts and number formats of the report's results along the
// bars and of its envelope. Windows-1252 bytes, as in ReportText.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvana::report_text {

// Up to this many bars the report gives every station; from there on, the
// extremes of each bar alone (every station stays in --json and --csv).
constexpr int32_t ManyBarsForStations = 200;

constexpr std::string_view AlongBarsTitle =
    "                                 Esfor\xE7os e flechas ao longo das barras";
constexpr std::string_view AlongBarsLegend[] = {
    "x a partir do n\xF3 inicial. Momento fletor positivo com tra\xE7\xE3o na face inferior (-Z): em x = 0 igual ao",
    "esfor\xE7o de extremidade do n\xF3 inicial, no fim igual ao do n\xF3 final com o sinal trocado. Cortante = dM/dx,",
    "com o sinal trocado se a barra for descrita ao contr\xE1rio. Flecha ao longo de Z, positiva para cima.",
    "Esta\xE7\xF5" "es: as divis\xF5" "es iguais, os dois lados de cada carga concentrada e os pontos de momento extremo.",
};
constexpr std::string_view ExtremesOnlyNote =
    "Somente os extremos de cada barra (modelo com muitas barras); todas as esta\xE7\xF5" "es em --json e --csv.";

constexpr std::string_view BarBlock = "Barra ";          // + number + " (nós i a j, comprimento L)"
constexpr std::string_view BarNodes = " (n\xF3s ";
constexpr std::string_view BarNodesTo = " a ";
constexpr std::string_view BarLength = ", comprimento ";
constexpr std::string_view BarBlockEnd = ")";

constexpr int PositionWidth = 12;
constexpr int PositionDecimals = 4;
constexpr int ForceWidth = 20;
constexpr int ForceDecimals = 4;
constexpr int DeflectionWidth = 20;
constexpr int DeflectionDecimals = 7;
constexpr std::string_view StationHeading =
    "           x  Momento tor\xE7or (x)  Momento fletor (y)  Esfor\xE7o cortante (z)           Flecha (Z)";
constexpr std::string_view BeforeLoadMark = "  antes da carga";
constexpr std::string_view AfterLoadMark = "  depois da carga";
constexpr std::string_view PeakMark = "  momento extremo";

constexpr std::string_view ExtremeLabels[5] = {
    "  Momento fletor m\xE1ximo     ",
    "  Momento fletor m\xEDnimo     ",
    "  Maior esfor\xE7o cortante    ",
    "  Maior momento tor\xE7or      ",
    "  Maior flecha             ",
};
constexpr std::string_view AtPosition = " em x = ";

// One line per bar when only the extremes are shown.
constexpr int ExtremeWidth = 14;
constexpr int ExtremePositionWidth = 10;
constexpr int ExtremeBarWidth = 6;
constexpr std::string_view ExtremesHeading =
    "Barra      M m\xE1ximo         x      M m\xEDnimo         x      Cortante         x        Tor\xE7or         x"
    "        Flecha         x";

// The envelope, after the last combination.
constexpr std::string_view EnvelopeOfCombinations = "Envolt\xF3ria das combina\xE7\xF5" "es";
constexpr std::string_view EnvelopeOfCases = "Envolt\xF3ria dos casos de carga (o modelo n\xE3o tem combina\xE7\xF5" "es)";
constexpr std::string_view EnvelopeBarsTitle =
    "                        Envolt\xF3ria dos esfor\xE7os ao longo das barras";
constexpr std::string_view EnvelopeLegend[] = {
    "Em cada esta\xE7\xE3o, o maior e o menor valor e o n\xFAmero da combina\xE7\xE3o (ou do caso) que o d\xE1; num empate,",
    "o menor n\xFAmero. Sinais e esta\xE7\xF5" "es como nos esfor\xE7os ao longo das barras.",
};
constexpr std::string_view EnvelopeLegendCases =
    "Sem combina\xE7\xF5" "es, a envolt\xF3ria \xE9 tomada sobre os casos de carga.";
constexpr int SourceWidth = 5;
constexpr std::string_view EnvelopeStationHeading =
    "           x      M m\xE1ximo     n      M m\xEDnimo     n      V m\xE1ximo     n      V m\xEDnimo     n"
    "      T m\xE1ximo     n      T m\xEDnimo     n";
constexpr std::string_view GoverningLabels[4] = {
    "  Momento fletor m\xE1ximo     ",
    "  Momento fletor m\xEDnimo     ",
    "  Maior esfor\xE7o cortante    ",
    "  Maior momento tor\xE7or      ",
};
constexpr std::string_view GivenBy = ", n\xBA ";
constexpr std::string_view WithForces = "; com M = ";
constexpr std::string_view WithShear = ", V = ";
constexpr std::string_view WithTorsion = ", T = ";
constexpr std::string_view EnvelopeExtremesHeading =
    "Barra      M m\xE1ximo         x    n      M m\xEDnimo         x    n      Cortante         x    n"
    "        Tor\xE7or         x    n";

constexpr std::string_view EnvelopeNodesTitle = "                                  Envolt\xF3ria dos deslocamentos nodais";
constexpr std::string_view EnvelopeNodesHeading =
    "N\xF3                 Rota\xE7\xE3o em X     n      Rota\xE7\xE3o em Y     n   Deslocamento em Z     n";
constexpr std::string_view EnvelopeSupportsTitle = "                                   Envolt\xF3ria das rea\xE7\xF5" "es de apoio";
constexpr std::string_view EnvelopeSupportsHeading =
    "N\xF3               Momento em X     n        Momento em Y     n         For\xE7" "a em Z     n";
constexpr std::string_view MaximumRow = "m\xE1ximo";
constexpr std::string_view MinimumRow = "m\xEDnimo";
constexpr int EnvelopeLabelWidth = 10;
constexpr int EnvelopeValueWidth = 20;

}  // namespace lorvana::report_text
