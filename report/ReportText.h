// Every fixed text and number format of the report, for both of its forms:
// the two sections of a positional model, and the load cases and
// combinations of a model with the extension.
//
// The report is Windows-1252 text: the accented letters are single bytes
// (0xF3 "ó", 0xE7 "ç", 0xE3 "ã", 0xF5 "õ", 0xE9 "é", 0xED "í", 0xE1 "á",
// 0xEA "ê", 0xE2 "â"), and so are "×" (0xD7) and "·" (0xB7); never UTF-8.
// A hexadecimal escape takes every hexadecimal digit after it, so a text
// is split ("\xF5" "es") where a letter a to f follows one.
#pragma once

#include <string_view>

namespace lorvana::report_text {

constexpr std::string_view LineEnd = "\r\n";
constexpr int RuleLength = 107;
constexpr char RuleCharacter = '*';

// The two sections of today's report.
constexpr std::string_view DisplacementTitle =
    "                                                Deslocamento nodal";
constexpr std::string_view DisplacementHeading =
    "N\xF3            Rota\xE7\xE3o em torno do eixo X    Rota\xE7\xE3o em torno do eixo Y   "
    "Deslocamentos na dire\xE7\xE3o do eixo Z";
constexpr std::string_view NodeSeparator = "   ";
constexpr int DisplacementWidth = 30;
constexpr int DisplacementDecimals = 7;

constexpr std::string_view EndForceTitle =
    "                              Rea\xE7\xF5" "es de extremidade";
constexpr std::string_view EndForceHeading =
    "Barra      N\xF3   Momento tor\xE7or (x)   Momento fletor (y)  Esfor\xE7o cortante (z)";
constexpr std::string_view BarSeparator = "          ";
constexpr std::string_view EndNodeIndent = "           ";
constexpr int EndForceWidth = 18;
constexpr int EndForceDecimals = 4;

// ---- The report of a model with the extension ----

// Each load case and combination opens with a banner of this character
// between two rules, then today's two sections, the reactions and the
// equilibrium check.
constexpr char BannerCharacter = '=';
constexpr std::string_view CaseBanner = "Caso de carga ";            // + number + ": " + name
constexpr std::string_view CombinationBanner = "Combina\xE7\xE3o ";  // + number + ": " + name
constexpr std::string_view NameSeparator = ": ";

// The echo of the extension.
constexpr std::string_view ExtensionTitle =
    "                                 Carregamentos: casos de carga e combina\xE7\xF5" "es";
constexpr std::string_view ExtensionStartsAt = "Os carregamentos come\xE7" "am na linha ";  // + line + " do arquivo (*LORVANA 1)."
constexpr std::string_view ExtensionStartsAfter = " do arquivo (*LORVANA 1).";
constexpr std::string_view UnitsLabel = "Unidades: for\xE7" "a ";                  // + force + ", comprimento " + length
constexpr std::string_view LengthUnitLabel = ", comprimento ";
constexpr std::string_view NoUnits = "Unidades: n\xE3o declaradas (os valores s\xE3o os do arquivo, sem convers\xE3o).";

constexpr std::string_view SignLegend[] = {
    "Conven\xE7\xF5" "es de sinais:",
    "  Eixos globais: X e Y no plano da grelha, Z para cima; for\xE7" "as e deslocamentos ao longo de Z positivos",
    "  para cima. Eixos da barra: x do n\xF3 inicial para o n\xF3 final, z igual a Z, y = z \xD7 x.",
    "  Rota\xE7\xF5" "es e momentos pela regra da m\xE3o direita.",
    "  Esfor\xE7os de extremidade: a\xE7\xF5" "es dos n\xF3s sobre a barra, nos eixos da barra: momento tor\xE7or em",
    "  torno de x, momento fletor em torno de y, esfor\xE7o cortante ao longo de z; incluem as cargas ao longo",
    "  da barra.",
    "  Cargas ao longo das barras: q por unidade de comprimento ao longo de Z; posi\xE7\xF5" "es x medidas a partir",
    "  do n\xF3 inicial; momento concentrado em torno do eixo y da barra; tor\xE7\xE3o em torno do eixo x da barra;",
    "  temperatura dt = face inferior menos face superior.",
    "  Rea\xE7\xF5" "es de apoio: nos graus de liberdade fixos e nas molas (for\xE7" "a da mola = -k \xD7 deslocamento);",
    "  \"livre\" onde o grau de liberdade n\xE3o tem apoio nem mola.",
    "  Equil\xED" "brio: resultantes em torno dos eixos globais pela origem; uma for\xE7" "a P em (x, y) d\xE1 y\xB7P em",
    "  torno de X e -x\xB7P em torno de Y. Res\xED" "duo = cargas + rea\xE7\xF5" "es, nulo a menos de arredondamentos.",
};

// The loads placed on the deck, as written, before the nodal loads and the
// loads along bars that carry them.
constexpr std::string_view DeckLoadsEcho =
    "  Cargas no tabuleiro (levadas aos n\xF3s e \xE0s barras nas cargas abaixo):";
constexpr std::string_view DeckPointLoad = "for\xE7" "a P = ";
constexpr std::string_view DeckAreaLoad = "carga por \xE1rea q = ";
constexpr std::string_view DeckWholeArea = " em todo o tabuleiro";
constexpr std::string_view DeckPolygon = " no pol\xED" "gono ";
constexpr std::string_view DeckLineLoad = "carga por comprimento q = ";
constexpr std::string_view DeckAt = " em ";
constexpr std::string_view DeckFrom = " de ";
constexpr std::string_view DeckTo = " a ";
constexpr std::string_view NodalLoadsEcho = "  Cargas nodais:";
constexpr std::string_view NoLoadsEcho = "  Sem cargas.";
constexpr std::string_view BarLoadsEcho = "  Cargas ao longo das barras:";
constexpr std::string_view SettlementsEcho = "  Recalques de apoio:";
constexpr std::string_view ResultantEcho = "  Resultante das cargas (eixos globais pela origem):";
constexpr std::string_view SpringsEcho = "Molas (em todos os casos), rigidez por grau de liberdade:";
constexpr std::string_view ReleasesEcho = "Articula\xE7\xF5" "es (em todos os casos):";
constexpr std::string_view ModifiersEcho = "Modificadores de rigidez (em todos os casos):";
constexpr std::string_view CombinationsEcho = "Combina\xE7\xF5" "es:";
constexpr std::string_view EchoIndent = "    ";

// "Barra 3" or "Barras 1-6", "Nó 5" or "Nós 1-4": a run of numbers.
constexpr std::string_view BarWord = "Barra ";
constexpr std::string_view BarsWord = "Barras ";
constexpr std::string_view NodeWord = "N\xF3 ";
constexpr std::string_view NodesWord = "N\xF3s ";

// The loads along bars, as the echo names them.
constexpr std::string_view UniformLoad = "carga uniformemente distribu\xED" "da q = ";
constexpr std::string_view LinearLoad = "carga linear q1 = ";
constexpr std::string_view LinearLoadEnd = " a q2 = ";
constexpr std::string_view PointLoad = "for\xE7" "a P = ";
constexpr std::string_view MomentLoad = "momento concentrado M = ";
constexpr std::string_view TorqueAlongLoad = "tor\xE7\xE3o distribu\xED" "da t = ";
constexpr std::string_view TorqueLoad = "tor\xE7\xE3o T = ";
constexpr std::string_view TemperatureLoad = "temperatura dt = ";
constexpr std::string_view TemperatureDepth = ", altura h = ";
constexpr std::string_view TemperatureAlpha = ", coeficiente alfa = ";
constexpr std::string_view WholeBar = " em toda a barra";
constexpr std::string_view StretchFrom = " de x = ";
constexpr std::string_view StretchTo = " a x = ";
constexpr std::string_view PositionAt = " em x = ";

// Degrees of freedom, as SETTLE and SPRING name them.
constexpr std::string_view DofWords[4] = {"", "RX ", "RY ", "W "};

constexpr std::string_view StartEnd = "in\xED" "cio: ";
constexpr std::string_view FinalEnd = "fim: ";
constexpr std::string_view ReleasedBending = "momento fletor";
constexpr std::string_view ReleasedTorsion = "momento tor\xE7or";
constexpr std::string_view ReleasedBoth = "momentos fletor e tor\xE7or";
constexpr std::string_view ReleaseSeparator = "; ";
constexpr std::string_view EIFactor = "EI \xD7 ";
constexpr std::string_view GJFactor = "GJ \xD7 ";
constexpr std::string_view FactorSeparator = ", ";
constexpr std::string_view CombinationEquals = " = ";
constexpr std::string_view TermTimesCase = " \xD7 caso ";
constexpr std::string_view TermPlus = " + ";

// ---- The tables this program adds ----
// A label column, then columns of values: each heading right-aligned over
// its column, the unit of its quantity in parentheses on the line under it.
// A column is `width` wide, or wider where its heading or its unit needs
// (two blanks before them), and every value starts with at least one blank,
// however wide it is.
enum class Quantity { None, Force, Length, Moment, ForcePerLength, MomentPerLength, Rotation };
struct Column {
  std::string_view heading;
  Quantity quantity;
  int width;
};

// The units are the names UNITS gives, or these words where it gives none;
// nothing is converted. A moment is force·length, a moment per unit width
// force·length/length.
constexpr std::string_view ForceWord = "for\xE7" "a";
constexpr std::string_view LengthWord = "comprimento";
constexpr std::string_view UnitProduct = "\xB7";
constexpr std::string_view UnitQuotient = "/";
constexpr std::string_view RotationUnit = "rad";
constexpr std::string_view UnitOpen = "(";
constexpr std::string_view UnitClose = ")";

// Tables of nodal actions (loads, reactions, equilibrium): a label column,
// then the three actions in the order of a node's degrees of freedom.
constexpr int LabelWidth = 10;
constexpr int ActionDecimals = 4;
constexpr Column ActionColumns[3] = {{"Momento em torno de X", Quantity::Moment, 24},
                                     {"Momento em torno de Y", Quantity::Moment, 24},
                                     {"For\xE7" "a na dire\xE7\xE3o Z", Quantity::Force, 24}};
constexpr std::string_view NodeHeading = "N\xF3";
constexpr std::string_view FreeDof = "livre";
constexpr std::string_view SpringMark = "  (mola)";

constexpr std::string_view ReactionTitle = "                                        Rea\xE7\xF5" "es de apoio";
constexpr std::string_view NoReactions = "Nenhum n\xF3 apoiado.";
constexpr std::string_view EquilibriumTitle =
    "                             Verifica\xE7\xE3o do equil\xED" "brio (eixos globais pela origem)";
constexpr std::string_view AppliedRow = "Cargas";
constexpr std::string_view ReactionsRow = "Rea\xE7\xF5" "es";
constexpr std::string_view ResidualRow = "Res\xED" "duo";
constexpr std::string_view ResultantRow = "Total";

}  // namespace lorvana::report_text
