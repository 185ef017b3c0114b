/*
 * Keeps the bus fares and lines in two constant tables and answers lookups from them. A city's
 * numeric value picks its row directly in the first table. A pair of cities is searched for in the
 * second, and the index found is the line's row in the array that TabelaLinhas returns.
 */
#include "jobs/passengers/linhas_passageiros.h"

#include <cstddef>

namespace estrada {

namespace {

// Info indexes this by the numeric value of Cidade, so the rows must stay in the enum's order; two
// swapped rows would trade their fares.
constexpr std::array<InfoCidade, kCidades> kInfoCidades = {{
    {"SaoCristovao", "SÃO CRISTÓVÃO", 3100},
    {"SantaClara", "SANTA CLARA", 2900},
    {"SerraDourada", "SERRA DOURADA", 2600},
    {"ValeDasAguas", "VALE DAS ÁGUAS", 2200},
}};

using C = Cidade;

// Three rows per origin. Moving a row changes the index LinhaDe gives for that line.
constexpr std::array<LinhaOnibus, kLinhas> kTabela = {{
    {"SaoCristovaoParaSerraDourada", "AceitouPassageirosSaoCristovaoParaSerraDourada",
     C::SaoCristovao, C::SerraDourada},
    {"SaoCristovaoParaSantaClara", "AceitouPassageirosSaoCristovaoParaSantaClara", C::SaoCristovao,
     C::SantaClara},
    {"SaoCristovaoParaValeDasAguas", "AceitouPassageirosSaoCristovaoParaValeDasAguas",
     C::SaoCristovao, C::ValeDasAguas},
    {"SantaClaraParaSaoCristovao", "AceitouPassageirosSantaClaraParaSãoCristovão", C::SantaClara,
     C::SaoCristovao},
    {"SantaClaraParaSerraDourada", "AceitouPassageirosSantaClaraParaSerraDourada", C::SantaClara,
     C::SerraDourada},
    {"SantaClaraParaValeDasAguas", "AceitouPassageirosSantaClaraParaValeDasAguas", C::SantaClara,
     C::ValeDasAguas},
    {"SerraDouradaParaSaoCristovao", "AceitouPassageirosSerraDouradaParaSaoCristovao",
     C::SerraDourada, C::SaoCristovao},
    {"SerraDouradaParaSantaClara", "AceitouPassageirosSerraDouradaParaSantaClara", C::SerraDourada,
     C::SantaClara},
    {"SerraDouradaParaValeDasAguas", "AceitouPassageirosSerraDouradaParaValeDasAguas",
     C::SerraDourada, C::ValeDasAguas},
    {"ValeDasAguasParaSaoCristovao", "AceitouPassageirosValeDasAguasParaSaoCristovao",
     C::ValeDasAguas, C::SaoCristovao},
    {"ValeDasAguasParaSantaClara", "AceitouPassageirosValeDasAguasParaSantaClara", C::ValeDasAguas,
     C::SantaClara},
    {"ValeDasAguasParaSerraDourada", "AceitouPassageirosValeDasAguasParaSerraDourada",
     C::ValeDasAguas, C::SerraDourada},
}};

}  // namespace

// There is no range check: c must be a city that has a row.
const InfoCidade& Info(Cidade c) {
  return kInfoCidades[static_cast<std::size_t>(c)];
}

const std::array<LinhaOnibus, kLinhas>& TabelaLinhas() {
  return kTabela;
}

// SantaClara to SerraDourada passes rows 0 to 3 and returns 4.
int LinhaDe(Cidade origem, Cidade destino) {
  for (int i = 0; i < kLinhas; ++i)
    if (kTabela[i].origem == origem && kTabela[i].destino == destino) return i;
  // Callers have to test for this before using the result as an index.
  return -1;
}

}  // namespace estrada
