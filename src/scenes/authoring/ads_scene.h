#pragma once
// The ads of each scene: the manager with this build's unit ids, the overlay that shows them,
// and the buttons that go with them.
//   Menu: "Ads" (AdsManager, which also loads an app-open ad and a rewarded interstitial),
//         "Notificacoes" (the invitation to online play), the banner switch "BotaoBanner" and
//         "DinheiroADS" (+300 with a rewarded interstitial) on the main menu panel.
//   Driving: "Ads" and the banner switch "GerenciaAnuncios" over the two start-point panels;
//         every reward button of kRewardButtons that the scene holds also plays a rewarded video
//         (the reward itself is its own button's action and never waits for the video).
#include <span>

#include "ads/ads_manager.h"
#include "core/dinheiro.h"
#include "platform/engine/engine.h"

namespace estrada {

AdsManager* BuildMenuAds(Engine& e, Transform* menuPanel, Dinheiro* money);
AdsManager* BuildDrivingAds(Engine& e, GameObject* spawnTruck, GameObject* spawnBus);

// The reward buttons by the names the scenes give them.
std::span<const char* const> RewardButtonNames();
// Adds the rewarded video to every reward button the scene holds; each once however often it is
// called. Run after the scene's systems are built.
void WireRewardVideos(Engine& e);

}  // namespace estrada
