#pragma once
// The driver's needs as scene data, read from data/needs/necessidades.json: the food level's
// stored key, how fast it falls and the save periods; the eight food items the stalls sell
// (operation, button, menu, how much of the food bar each fills, price, the pop-up texts) and
// the barber's eight hair colours.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/widgets.h"

namespace estrada {

struct ItemComida {
  std::string operacao;       // "ComerSalgado"
  std::string botao;          // the button's object name, "Salgado"
  std::string nome;           // the label on the menu, "SALGADO"
  int menu = 1;               // 1 or 2
  float incremento = 0;       // of the food bar, 0..1
  float preco = 0;            // reais
  std::string textoComida;    // "+10%"
  std::string textoDinheiro;  // "- R$10"
};

struct CorCabelo {
  std::string nome;  // "Vermelho": the colour field, its button "Button" + nome
  Color cor;
};

struct Lojas {
  std::string chaveFome = "Fome";  // the food level's stored key
  float variacaoPorSegundo = 0.01f;  // food lost per second of game time
  int tempoSalvarFome = 10, tempoSalvarCombustivel = 10;  // seconds between saves
  std::vector<ItemComida> comidas;
  std::vector<CorCabelo> cores;
};

struct LojasResult {
  std::optional<Lojas> lojas;
  std::string error;  // the entry and what is wrong with it
};

// A missing field, a menu other than 1 or 2, a negative or non-finite amount, a save period
// outside 1..3600 s, a colour part outside 0..1, a repeated button or colour name rejects the
// whole text; nothing half-read is returned.
LojasResult ParseLojas(std::string_view json);
LojasResult LoadLojas(const std::filesystem::path& file);

}  // namespace estrada
