// The fixed texts and number formats of the report's influence surfaces.
// Windows-1252 bytes, as in ReportText.h.
#pragma once

#include <string_view>

#include "report/ReportText.h"

namespace lorvana::report_text {

// "Superfície de influência 1: "M meio do vão"", or "Linha de influência"
// for a grid whose bars draw no cell.
constexpr std::string_view InfluenceSurfaceTitle = "Superf\xED" "cie de influ\xEA" "ncia ";
constexpr std::string_view InfluenceLineTitle = "Linha de influ\xEA" "ncia ";
constexpr std::string_view NameOpen = " \"";
constexpr std::string_view NameClose = "\"";
constexpr std::string_view ResultLabel = "Resultado: ";

// What the surface is of. A bar's end force: "momento fletor de
// extremidade da barra 3 no nó inicial (4)".
constexpr std::string_view AlongBarQuantity[3] = {"momento fletor", "esfor\xE7o cortante", "momento tor\xE7or"};
constexpr std::string_view InBar = " na barra ";
constexpr std::string_view AtDistance = " a x = ";
constexpr std::string_view FromStartNode = " do n\xF3 inicial";
constexpr std::string_view EndForceQuantity[4] = {"", "momento tor\xE7or", "momento fletor", "esfor\xE7o cortante"};
constexpr std::string_view OfBarEnd = " de extremidade da barra ";
constexpr std::string_view AtStartNode = " no n\xF3 inicial (";
constexpr std::string_view AtEndNode = " no n\xF3 final (";
constexpr std::string_view NodeClose = ")";
constexpr std::string_view DisplacementQuantity[4] = {"", "rota\xE7\xE3o em torno de X", "rota\xE7\xE3o em torno de Y",
                                                      "deslocamento ao longo de Z"};
constexpr std::string_view ReactionQuantity[4] = {"", "rea\xE7\xE3o: momento em torno de X",
                                                  "rea\xE7\xE3o: momento em torno de Y", "rea\xE7\xE3o: for\xE7" "a ao longo de Z"};
constexpr std::string_view OfNode = " do n\xF3 ";
constexpr std::string_view AtNode = " no n\xF3 ";

constexpr std::string_view InfluenceLegend[] = {
    "Ordenada: o valor do resultado quando uma for\xE7" "a unit\xE1ria para baixo (-Z) atua no ponto e nada mais carrega",
    "a grelha; sinais como nos resultados dos casos de carga. Dentro de uma c\xE9lula do tabuleiro, as ordenadas dos",
    "cantos pelas suas parcelas.",
};

constexpr std::string_view AtNodesHeading = "Ordenadas nos n\xF3s";
constexpr std::string_view AlongBarsHeading = "Ordenadas ao longo das barras";
constexpr std::string_view ExtremesOnlyInfluenceNote =
    "Somente a maior e a menor ordenada de cada barra (modelo com muitas barras); todas em --json e --csv.";
constexpr Column NodeOrdinateColumns[] = {{"Ordenada", Quantity::None, 20}};
constexpr Column StationOrdinateColumns[] = {{"x", Quantity::Length, 12}, {"Ordenada", Quantity::None, 20}};
constexpr Column BarOrdinateColumns[] = {{"M\xE1xima", Quantity::None, 14}, {"x", Quantity::Length, 10},
                                         {"M\xEDnima", Quantity::None, 14}, {"x", Quantity::Length, 10}};
// Where the ordinate jumps under the force, the bar has two at one x: the
// force at the point (read, like a load along the bar, as come from the
// start node's side), then the force just past it.
constexpr std::string_view ForceAtMark = "  for\xE7" "a no ponto";
constexpr std::string_view ForcePastMark = "  for\xE7" "a logo depois do ponto";

// "  Ordenada máxima    1.2345 na barra 3 em x = 2.0000 (ponto X = 2.0000, Y = 0.0000)"
constexpr std::string_view MaxOrdinate = "  Ordenada m\xE1xima   ";
constexpr std::string_view MinOrdinate = "  Ordenada m\xEDnima   ";
constexpr std::string_view PlaceInBar = " na barra ";
constexpr std::string_view PlaceAtX = " em x = ";
constexpr std::string_view PlaceAtNode = " no n\xF3 ";
constexpr std::string_view PointX = " (ponto X = ";
constexpr std::string_view PointY = ", Y = ";
constexpr std::string_view PointClose = ")";

// Ordinates of a rotation or a displacement are small: as many decimals as
// the displacements have.
constexpr int InfluenceDecimals = 4;
constexpr int SmallInfluenceDecimals = 7;

}  // namespace lorvana::report_text
