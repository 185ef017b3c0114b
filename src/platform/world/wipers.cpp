#include "platform/world/wipers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/world/graphics_settings.h"

namespace estrada {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// ------------------------------------------------------------------ Wipers

Quat Wipers::Turn(float degrees) {
  return Quat::AngleAxis(degrees, Vec3::forward());
}

void Wipers::Pose() {
  for (const Arm& a : arms)
    if (Transform* t = a.pivot.get()) t->localRotation = Turn(angle_);
}

void Wipers::Update() {
  previous_ = angle_;
  bool on = running && running->activeInHierarchy();
  if (on || phase_ > 0) {
    float cycle = 2 * std::max(0.05f, strokeSeconds);
    phase_ += gameObject()->engine().time().deltaTime / cycle;
    // Switched off, the arms finish the stroke and stop at rest.
    if (phase_ >= 1) phase_ = on ? std::fmod(phase_, 1.0f) : 0.0f;
  }
  // Eased at both ends, as a wiper motor's crank moves the arms.
  angle_ = sweepDegrees * 0.5f * (1 - std::cos(2 * kPi * phase_));
  Pose();
}

// ------------------------------------------------------------------ GlassRain

int GlassRain::DropsNear(Vec2 p, float r) const {
  int n = 0;
  for (const Drop& d : drops_) {
    float dx = d.at.x - p.x, dy = d.at.y - p.y;
    if (dx * dx + dy * dy <= r * r) ++n;
  }
  return n;
}

void GlassRain::OnEnable() {
  changed_ = true;
}

void GlassRain::OnDisable() {
  // The rain stopped: the glass is dry when it starts again.
  drops_.clear();
  due_ = 0;
  changed_ = true;
}

void GlassRain::Wipe() {
  const Wipers* w = wipers.get();
  if (!w || w->sweptTo() - w->sweptFrom() < 1e-4f) return;
  float lo = w->sweptFrom(), hi = w->sweptTo();
  size_t before = drops_.size();
  std::erase_if(drops_, [&](const Drop& d) {
    for (const Wipers::Arm& a : w->arms) {
      float dx = d.at.x - a.at.x, dy = d.at.y - a.at.y;
      float reach = std::sqrt(dx * dx + dy * dy);
      if (reach > a.length + d.radius) continue;
      // The drop's bearing from the pivot, widened by the drop's own size and the blade's width.
      float bearing = std::atan2(dy, dx) * 180 / kPi;
      float margin = std::atan2(d.radius + 0.02f, std::max(reach, 0.05f)) * 180 / kPi;
      if (bearing + margin >= lo && bearing - margin <= hi) return true;
    }
    return false;
  });
  if (drops_.size() != before) changed_ = true;
}

void GlassRain::Update() {
  float dt = gameObject()->engine().time().deltaTime;
  float rain = std::clamp(Graphics().rain, 0.0f, 1.0f);
  due_ += dropsPerSecond * rain * dt;
  int cap = std::max(0, maxDrops);
  while (due_ >= 1) {
    due_ -= 1;
    Drop d{{Random::Range(-width / 2, width / 2), Random::Range(0.0f, height)},
           Random::Range(0.012f, 0.03f)};
    // A full glass: the new drop runs into one already there.
    if (static_cast<int>(drops_.size()) < cap)
      drops_.push_back(d);
    else if (cap > 0)
      drops_[static_cast<size_t>(Random::Range(0, cap))] = d;
    changed_ = true;
  }
  Wipe();
  sinceBuild_ += dt;
  if (changed_ && sinceBuild_ >= refreshSeconds) Rebuild();
}

void GlassRain::Rebuild() {
  changed_ = false;
  sinceBuild_ = 0;
  auto* mr = GetComponent<MeshRenderer>();
  if (!mr) return;
  if (drops_.empty()) {
    mr->mesh = nullptr;
    return;
  }
  // Each drop a small lens just inside the glass, seen from both sides (from the cab, and
  // through the glass from outside): a hexagon brighter in its middle, facing up the glass and
  // out, so the daylight from the sky catches it rather than the dark cab.
  auto mesh = std::make_shared<Mesh>();
  const Vec3 facing = Vec3{0, 0.8f, 0.6f}.normalized();
  for (const Drop& d : drops_) {
    auto first = static_cast<uint32_t>(mesh->positions.size());
    float shade = 0.75f + 6 * d.radius;  // bigger drops catch more light
    mesh->positions.push_back({d.at.x, d.at.y, -inset});
    mesh->colors.push_back({1, 1, 1});
    for (int k = 0; k < 6; ++k) {
      float a = static_cast<float>(k) * kPi / 3;
      // Drops run a little longer than wide.
      mesh->positions.push_back(
          {d.at.x + d.radius * std::cos(a), d.at.y + 1.3f * d.radius * std::sin(a), -inset});
      mesh->colors.push_back({shade * 0.8f, shade * 0.84f, shade * 0.9f});
    }
    for (uint32_t k = 0; k < 6; ++k) {
      uint32_t a = first + 1 + k, b = first + 1 + (k + 1) % 6;
      mesh->indices.insert(mesh->indices.end(), {first, a, b, first, b, a});
    }
  }
  mesh->normals.assign(mesh->positions.size(), facing);
  mr->mesh = std::move(mesh);
}

}  // namespace estrada
