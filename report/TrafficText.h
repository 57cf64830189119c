// The fixed texts of the report's traffic cases (TRAFFIC). Windows-1252
// bytes, as in ReportText.h.
#pragma once

#include <string_view>

#include "report/ReportText.h"

namespace lorvana::report_text {

// "Tráfego 1 "TB-450 na faixa 1"", centred over the rule.
constexpr std::string_view TrafficTitle = "Tr\xE1" "fego ";

// "Veículo TB-450 nas faixas 1, 2; passo 0.2500; fator 1.0000; carga uniforme da faixa 5.0000"
constexpr std::string_view VehicleLabel = "Ve\xED" "culo ";
constexpr std::string_view InLane = " na faixa ";
constexpr std::string_view InLanes = " nas faixas ";
constexpr std::string_view LaneSeparator = ", ";
constexpr std::string_view StepLabel = "; passo ";
constexpr std::string_view FactorLabel = "; fator ";
constexpr std::string_view LaneLoadLabel = "; carga uniforme da faixa ";

constexpr std::string_view TrafficLegend[] = {
    "Efeito: o fator vezes a soma das cargas das rodas (para baixo) pelas ordenadas onde est\xE3" "o, mais a carga",
    "uniforme da faixa onde ela aumenta o efeito, fora da \xE1" "rea ocupada pelo ve\xED" "culo; posi\xE7\xE3" "o: o ponto de",
    "refer\xEA" "ncia do ve\xED" "culo a s do in\xED" "cio da faixa e a um desvio para a esquerda do seu eixo.",
};

// "  Máximo    3150.0000 na faixa 1 em s = 15.0000, desvio 0.0000, no sentido da faixa (tandem)"
constexpr std::string_view MaxEffect = "  M\xE1" "ximo ";
constexpr std::string_view MinEffect = "  M\xED" "nimo ";
constexpr std::string_view AtS = " em s = ";
constexpr std::string_view OffsetLabel = ", desvio ";
constexpr std::string_view WithLane = ", no sentido da faixa";
constexpr std::string_view AgainstLane = ", contra o sentido da faixa";
constexpr std::string_view LayoutOpen = " (";
constexpr std::string_view LayoutClose = ")";

}  // namespace lorvana::report_text
