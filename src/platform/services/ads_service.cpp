#include "platform/services/ads_service.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/web/reachability.h"

namespace estrada {

AdsService& AdsService::Instance() {
  static AdsService service;
  return service;
}

std::shared_ptr<AdObject> AdsService::Create(AdFormat format, const std::string& unitId) {
  auto ad = std::make_shared<AdObject>();
  ad->format = format;
  ad->unitId = unitId;
  // Drop what the game let go of, so a long session does not accumulate ad objects.
  std::erase_if(ads_, [](const std::shared_ptr<AdObject>& a) {
    return a->destroyed || (a.use_count() == 1 && !a->showing);
  });
  ads_.push_back(ad);
  return ad;
}

void AdsService::Load(const std::shared_ptr<AdObject>& ad) {
  if (!ad || ad->destroyed) return;
  ad->loading = true;
  ad->loaded = false;
  ad->loadError.clear();
  ad->loadDue = now_ + kLoadSeconds;
}

bool AdsService::Show(const std::shared_ptr<AdObject>& ad) {
  if (!ad || ad->destroyed) return false;
  if (ad->format == AdFormat::Banner) {
    ad->visible = true;
    return true;
  }
  if (!ad->loaded) return false;
  ad->showing = true;
  ad->loaded = false;  // a full-screen ad is shown once
  ++ad->timesShown;
  return true;
}

void AdsService::Hide(const std::shared_ptr<AdObject>& ad) {
  if (ad) ad->visible = false;
}

void AdsService::Destroy(const std::shared_ptr<AdObject>& ad) {
  if (!ad) return;
  ad->visible = false;
  ad->showing = false;
  ad->destroyed = true;
}

void AdsService::Dismiss(const std::shared_ptr<AdObject>& ad) {
  if (ad) ad->showing = false;
}

std::shared_ptr<AdObject> AdsService::Showing() const {
  for (auto& a : ads_)
    if (a->showing && !a->destroyed) return a;
  return nullptr;
}

std::shared_ptr<AdObject> AdsService::VisibleBanner() const {
  for (auto& a : ads_)
    if (a->format == AdFormat::Banner && a->visible && !a->destroyed) return a;
  return nullptr;
}

void AdsService::Tick(double now) {
  now_ = now;
  for (auto& a : ads_) {
    if (!a->loading || a->destroyed || now < a->loadDue) continue;
    a->loading = false;
    if (InternetReachability() == NetworkReachability::NotReachable) {
      a->loadError = "network error";
    } else {
      a->loaded = true;
    }
  }
}

void AdsService::Reset() {
  ads_.clear();
  now_ = 0;
}

}  // namespace estrada
