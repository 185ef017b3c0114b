#include "platform/world/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

namespace {
struct ClipState {
  std::filesystem::path dir;
  std::map<std::string, double> lengths;
  std::set<std::string> reported;
};
ClipState& Clips() {
  static ClipState s;
  return s;
}
uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

double WavLengthSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12)) return 0;
  if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
    return 0;
  uint32_t byteRate = 0;
  // Walk the chunks: "fmt " gives the byte rate, "data" the size of the samples.
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char ch[8];
    if (!in.read(reinterpret_cast<char*>(ch), 8)) return 0;
    std::string id(reinterpret_cast<char*>(ch), 4);
    uint32_t size = Le32(ch + 4);
    if (id == "fmt ") {
      if (size < 16 || size > 1024) return 0;
      std::vector<unsigned char> fmt(size);
      if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) return 0;
      byteRate = Le32(fmt.data() + 8);
      if (Le16(fmt.data() + 12) == 0) return 0;  // block align
    } else if (id == "data") {
      return byteRate > 0 ? static_cast<double>(size) / byteRate : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

void AudioClips::SetDirectory(const std::filesystem::path& dir) {
  Clips().dir = dir;
  Clips().lengths.clear();
}
const std::filesystem::path& AudioClips::Directory() {
#ifdef ESTRADA_AUDIO_DIR_DEFAULT
  // Until the game says otherwise, the clips of the checkout it was built from.
  if (Clips().dir.empty()) Clips().dir = ESTRADA_AUDIO_DIR_DEFAULT;
#endif
  return Clips().dir;
}

double AudioClips::Length(const std::string& clip) {
  ClipState& s = Clips();
  auto it = s.lengths.find(clip);
  if (it != s.lengths.end()) return it->second;
  double len = 0;
  // Clip names are asset names, never paths.
  if (!clip.empty() && clip.find('/') == std::string::npos && clip.find("..") == std::string::npos)
    len = WavLengthSeconds(Directory() / (clip + ".wav"));
  if (len <= 0 && !clip.empty() && s.reported.insert(clip).second)
    Log::Warning("audio clip '" + clip + "' has no readable length");
  s.lengths[clip] = len;
  return len;
}

void AudioClips::SetLength(const std::string& clip, double seconds) {
  Clips().lengths[clip] = seconds;
}
void AudioClips::Clear() {
  Clips().lengths.clear();
  Clips().reported.clear();
}

double AudioSource::Now() const {
  return gameObject() ? gameObject()->engine().time().unscaledTime : 0;
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  ++plays_;
  ++serial_;
  position_ = 0;
  startedAt_ = Now();
  length_ = AudioClips::Length(clip);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  startedAt_ = Now();
}

void AudioSource::Update() {
  // A clip of unknown length sounds until it is stopped or the mixer says it ended.
  if (!playing_ || paused_ || length_ <= 0) return;
  double t = Elapsed();
  if (t >= length_) {
    if (loop) {
      position_ = 0;
      startedAt_ = Now() - (t - length_ * static_cast<int>(t / length_));
    } else {
      playing_ = false;
    }
  }
}

HeardAs AudioSource::HeardFrom(Vec3 listener, Quat listenerRotation) const {
  HeardAs h;
  float base = std::clamp(volume, 0.0f, 1.0f);
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  h.volume = base;
  if (blend <= 0) return h;
  Vec3 offset = gameObject()->transform().position() - listener;
  float d = offset.magnitude();
  float near = std::max(minDistance, 0.01f), far = std::max(maxDistance, near + 0.01f);
  float att = d <= near ? 1.0f : near / d;
  if (rolloffMode == Rolloff::Linear) {
    att = d <= near ? 1.0f : std::max(0.0f, (far - d) / (far - near));
  } else {
    // The last fifth of the range fades to silence, so the cut-off is not heard.
    float fadeFrom = far - 0.2f * (far - near);
    if (d >= far) {
      att = 0;
    } else if (d > fadeFrom) {
      att *= (far - d) / (far - fadeFrom);
    }
  }
  h.volume = base * ((1 - blend) + blend * att);
  if (d > 1e-3f) {
    // -1 fully left .. 1 fully right, in the listener's own frame (x is its right).
    float side = (listenerRotation.inverse() * offset).x / d;
    float away = 0.6f * blend * std::fabs(side);  // the far ear keeps 40 % at most
    h.left = side > 0 ? 1 - away : 1;
    h.right = side < 0 ? 1 - away : 1;
  }
  return h;
}

}  // namespace estrada
