#pragma once
// The bus lines as data: the four cities with a bus station and an arrival point each, their
// fares, and the twelve fixed lines (one from every city to each other city). The line
// controller, the station triggers and the arrival points read everything per place from here.
#include <array>

#include "vehicles/cargas.h"

namespace estrada {

struct InfoCidade {
  const char* nome;     // the code token: "SantaClara" names InicioSantaClara, GPSSantaClara ...
  const char* exibido;  // as the panels write it: "SANTA CLARA"
  float tarifa;         // reais a normal collection at this city pays; the doubled one twice it
};

struct LinhaOnibus {
  const char* botao;     // the destination panel's button, e.g. "SaoCristovaoParaValeDasAguas"
  const char* operacao;  // the acceptance operation
  Cidade origem;
  Cidade destino;
};

inline constexpr int kLinhas = 12;

const InfoCidade& Info(Cidade c);
const std::array<LinhaOnibus, kLinhas>& TabelaLinhas();
// The row of the line from `origem` to `destino`, or -1 (a city has no line to itself).
int LinhaDe(Cidade origem, Cidade destino);

}  // namespace estrada
