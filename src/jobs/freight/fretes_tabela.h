#pragma once
// The freight jobs as data: the nine depots that offer them, the twelve points that take them
// with their pay, the cargo each vehicle kind carries, and the 27 fixed jobs. Everything the
// board, the acceptance and the delivery do is read from these tables.
#include <array>

#include "vehicles/cargas.h"

namespace estrada {

// The depots (Origem) and delivery points (Destino) are declared with the cargo in
// vehicles/cargas.h: the cockpit holds one panel per place, indexed by them.

struct InfoOrigem {
  const char* nome;  // the place's suffix: "Porto" names InicioPorto, FretesPorto, EnterPorto ...
  // Every body that carries the invisibility component turns it on here, not only the player's.
  bool invisibilidadeParaTodos;
};

struct InfoDestino {
  const char* ponto;       // the point object, e.g. "TerminaGaragem"
  const char* rota;        // its route target, e.g. "GPSGaragem"
  const char* componente;  // the delivery component, e.g. "TerminaGaragemMunicipal"
  const char* painel;      // cockpit suffix of its panel and buttons, e.g. "Garagem"
  const char* nome;        // shown on the boards
  float pagamento;         // reais, normal delivery; a doubled one pays twice this
};

struct LinhaFrete {
  const char* botao;      // the board button, e.g. "PortoParaFazenda"
  const char* operacao;   // the acceptance operation, e.g. "AceitouFretePortoFazenda"
  const char* miniatura;  // the board image slot, e.g. "PortoFrete2"
  Origem origem;
  Destino destino;
  Carreta carreta;
  Corpo corpo;
  bool chassiCurto;  // a rigid truck swaps to the short chassis for this job
  bool vagaFixa;     // the trailer stands at the market's fixed spot, not at its loading spot
};

inline constexpr int kFretes = 27;

const InfoOrigem& Info(Origem o);
const InfoDestino& Info(Destino d);
const std::array<LinhaFrete, kFretes>& TabelaFretes();

// Where row 23's tipper is left: beside the produce market's gate, metres, world.
inline constexpr float kVagaFixaCeasa[3] = {-283.9f, 1.77f, -1093.93f};

}  // namespace estrada
