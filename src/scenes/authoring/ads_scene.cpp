#include "scenes/authoring/ads_scene.h"

#include "core/dinheiro.h"
#include "ads/gerencia_anuncios.h"
#include "ads/notification_manager.h"
#include "core/game_config.h"
#include "platform/services/ad_overlay.h"
#include "platform/ui/builder.h"

namespace estrada {

namespace {

constexpr const char* kRewardButtons[] = {
    "BTNADSTerminaFretesCeasa",         "BTNADSTerminaFretesConcessionaria",
    "BTNADSTerminaFretesEmpresa2",      "BTNADSTerminaFretesFazenda",
    "BTNADSTerminaFretesGaragem",       "BTNADSTerminaFretesHospital",
    "BTNADSTerminaFretesMercado",       "BTNADSTerminaFretesMercadinho",
    "BTNADSTerminaFretesObra",          "BTNADSTerminaFretesOficina",
    "BTNADSTerminaFretesPorto",         "BTNADSTerminaFretesPosto",
    "BTNADSTerminaPassageirosSantaClara", "BTNADSTerminaPassageirosSaoCristovao",
    "BTNADSTerminaPassageirosSerraDourada", "BTNADSTerminaPassageirosValeDasAguas",
    "CombustivelEmerADS",               "PagarHospitalADS",
    "GuincharAnuncio"};

// Marks a button as already carrying its video.
class VideoPremiado : public Component {};

// The app-open ad is for a player who comes back to the game: shown when the window is given
// the focus again, if one has loaded meanwhile.
class AnuncioNaVolta : public Component {
 public:
  Ref<AdsManager> Ads;
  void OnApplicationFocus(bool focused) override {
    if (focused && Ads) Ads->ShowAppOpenAd();
  }
};

AdsManager* MakeManager(Engine& e) {
  EnsureAdOverlay(e);
  GameObject* go = e.CreateObject("Ads");
  auto* ads = go->AddComponent<AdsManager>();
  const BuildSettings& cfg = Config();
  ads->bannerID = cfg.ad_banner_id;
  ads->InterestitialID = cfg.ad_interstitial_id;
  ads->rewardedID = cfg.ad_rewarded_id;
  ads->appId = cfg.ad_app_id;
  ads->appOpenID = cfg.ad_app_open_id;
  ads->rewardedInterstitialID = cfg.ad_rewarded_interstitial_id;
  ads->keyword = cfg.ad_keyword;
  return ads;
}

}  // namespace

std::span<const char* const> RewardButtonNames() { return kRewardButtons; }

AdsManager* BuildMenuAds(Engine& e, Transform* menuPanel, Dinheiro* money) {
  using namespace ui;
  AdsManager* ads = MakeManager(e);
  // The menu is where a returning player lands: an app-open ad is loaded for the next time the
  // window comes back to the front, and a rewarded interstitial for the +300 button.
  ads->RequestAndLoadAppOpenAd();
  ads->RequestAndLoadRewardedInterstitialAd();
  ads->gameObject()->AddComponent<AnuncioNaVolta>()->Ads = ads;
  e.CreateObject("Notificacoes")->AddComponent<NotificationManager>();

  Ref<AdsManager> adsRef = ads;
  Button* banner = MakeButton(e, menuPanel, "BotaoBanner", "ANÚNCIO", {110, 60, 180, 60});
  banner->onClick.AddListener([adsRef] {
    if (adsRef) adsRef->BotaoBanner();
  });
  Button* bonus = MakeButton(e, menuPanel, "DinheiroADS", "GANHAR " + MoneyText(300), {1150, 200, 220, 60});
  Ref<Dinheiro> moneyRef = money;
  bonus->onClick.AddListener([moneyRef, adsRef] {
    if (moneyRef) moneyRef->DinheiroADSGame();
    if (adsRef) adsRef->ShowRewardedInterstitialAd();
  });
  return ads;
}

AdsManager* BuildDrivingAds(Engine& e, GameObject* spawnTruck, GameObject* spawnBus) {
  AdsManager* ads = MakeManager(e);
  auto* sw = e.CreateObject("GerenciaAnuncios")->AddComponent<GerenciaAnuncios>();
  sw->SpawnTruck = spawnTruck;
  sw->SpawnBus = spawnBus;
  sw->Ads = ads;
  return ads;
}

void WireRewardVideos(Engine& e) {
  for (const char* name : kRewardButtons) {
    for (GameObject* go : e.FindAllByName(name, true)) {
      auto* b = go->GetComponent<Button>();
      if (!b || go->GetComponent<VideoPremiado>()) continue;
      go->AddComponent<VideoPremiado>();
      b->onClick.AddListener([] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowVideoRewarded();
      });
    }
  }
}

}  // namespace estrada
