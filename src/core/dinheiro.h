#pragma once
// The money display: shows the wallet on two texts and stores it, every frame.
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

// The one way an amount of money is written on screen, the wallet's own: the locale's currency
// in whole units ("R$ 2.600" in pt_BR). Prices, pays, fares, prizes and fines all go through it,
// so that no two texts on screen write money differently.
std::string MoneyText(double reais);

class Dinheiro : public Component {
 public:
  Ref<Text> MoneyUI;
  Ref<Text> MoneyUI2;

  void Update() override;

  // Bound to buttons and ad rewards in the scenes.
  void DinheiroADSGame();  // +300
  void Paga300();          // -300, no balance check
  void Youtubers();        // +5,000,000

 private:
  bool warned_ = false;
};

// The unsaved money of the prize wheel's player; never the wallet.
class Jogador : public Component {
 public:
  float dinheiro = 0;
  void AdicionarDinDin(int valor) { dinheiro += static_cast<float>(valor); }
  float Dinheiro() const { return dinheiro; }
};

}  // namespace estrada
