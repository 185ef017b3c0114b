/*
 * Turns file bytes or a downloaded body into RGBA pixels registered in the image library, and
 * hands back the library key. Files and downloads meet in FromBytes, which looks the content up by
 * hash before it decodes, then drops the oldest picture once the cache is over its limit.
 * Downloads add a state per address that collects callers while the request runs and afterwards
 * remembers its keys or its error.
 */
#include "platform/services/image_loader.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/services/image_library.h"
#include "platform/web/url.h"
#include "platform/web/web.h"

namespace estrada {

namespace {

bool IsPng(std::span<const uint8_t> b) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool IsJpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

}  // namespace

// Each byte is xored in before the multiply, which wraps at 64 bits; swapping the two would change
// every key.
std::string ContentHash(std::span<const uint8_t> bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::optional<DecodedImage> ImageLoader::Decode(std::span<const uint8_t> bytes, int maxSide,
                                                std::string& error) {
  // Checked first, so the length also fits the int that stb_image takes.
  if (bytes.size() > kMaxFileBytes) {
    error = "larger than 8 MiB";
    return std::nullopt;
  }
  if (!IsPng(bytes) && !IsJpeg(bytes)) {
    error = "not a PNG or JPEG picture";
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The size is read from the header before a byte of pixels is allocated.
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
    error = std::string("unreadable header: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    error = std::to_string(w) + "x" + std::to_string(h) + " pixels: more than 4096 a side";
    return std::nullopt;
  }
  int dw = 0, dh = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` still receives the file's own
  // count.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
  if (!pixels) {
    error = std::string("cannot decode: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return std::nullopt;
  }
  // Frees stb's buffer on every return below.
  std::unique_ptr<stbi_uc, void (*)(void*)> owned(pixels, stbi_image_free);
  if (dw != w || dh != h) {
    error = "decoded size differs from the header";
    return std::nullopt;
  }
  DecodedImage out;
  int side = std::max(w, h);
  if (maxSide > 0 && side > maxSide) {
    // Scaled down keeping the shape; a side never rounds to nothing.
    double k = static_cast<double>(maxSide) / side;
    // 2000x1000 at maxSide 512 gives k = 0.256 and 512x256. At 4096x1 the height comes to 0.625,
    // truncates to 0 and is raised to 1.
    out.width = std::max(1, static_cast<int>(w * k + 0.5));
    out.height = std::max(1, static_cast<int>(h * k + 0.5));
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    if (!stbir_resize_uint8(pixels, w, h, 0, out.rgba.data(), out.width, out.height, 0, 4)) {
      error = "cannot scale";
      return std::nullopt;
    }
  } else {
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  }
  return out;
}

ImageLoader& ImageLoader::Instance() {
  static ImageLoader loader;
  return loader;
}

Web& ImageLoader::web() const { return web_ ? *web_ : Web::Instance(); }

void ImageLoader::Clear() {
  for (const std::string& key : order_) ImageLibrary::Remove(key);
  by_content_.clear();
  order_.clear();
  by_url_.clear();
  decodes_ = downloads_ = 0;
}

std::string ImageLoader::FromBytes(std::span<const uint8_t> bytes, int maxSide,
                                   std::string& error) {
  // The length joins the hash, and the size asked for keeps scaled versions apart. Negative sizes
  // count as 0, since both mean unscaled.
  const std::string id = ContentHash(bytes) + "-" + std::to_string(bytes.size()) + "@" +
                         std::to_string(std::max(0, maxSide));
  // A remembered key counts only while the library still holds its picture.
  if (auto it = by_content_.find(id); it != by_content_.end() && ImageLibrary::Find(it->second))
    return it->second;
  ++decodes_;
  std::optional<DecodedImage> img = Decode(bytes, maxSide, error);
  if (!img) return {};
  const std::string key = "picture:" + id;
  if (!ImageLibrary::Register(key, img->width, img->height, std::move(img->rgba))) {
    error = "rejected by the image library";
    return {};
  }
  by_content_[id] = key;
  order_.push_back(key);
  // Oldest means registered first: a cache hit does not move a key back in line.
  while (order_.size() > kMaxCached) {
    const std::string old = order_.front();
    order_.erase(order_.begin());
    ImageLibrary::Remove(old);
    std::erase_if(by_content_, [&old](const auto& kv) { return kv.second == old; });
  }
  return key;
}

std::string ImageLoader::LoadFile(const std::string& path, int maxSide, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return {};
  }
  // One byte more than the limit tells a file that is too large without reading all of it.
  std::vector<uint8_t> bytes(kMaxFileBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer ends the read early, so gcount, not the stream state, tells how
  // much arrived.
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > kMaxFileBytes) {
    error = "larger than 8 MiB";
    return {};
  }
  return FromBytes(bytes, maxSide, error);
}

void ImageLoader::LoadUrl(const std::string& url, int maxSide, Done done) {
  // The first caller to get this address's error sees repeated = false, later ones true.
  auto fail = [](UrlState& s, const Done& cb) {
    bool repeated = s.failureReported;
    s.failureReported = true;
    if (cb) cb({}, s.error, repeated);
  };
  if (auto it = by_url_.find(url); it != by_url_.end()) {
    UrlState& s = *it->second;
    // Still downloading: the caller joins the list and is answered with the others.
    if (s.pending) {
      s.waiting.emplace_back(maxSide, std::move(done));
      return;
    }
    if (!s.error.empty()) return fail(s, done);
    if (auto k = s.keys.find(maxSide); k != s.keys.end() && ImageLibrary::Find(k->second)) {
      if (done) done(k->second, {}, false);
      return;
    }
    // Asked at another size, or evicted since: the bytes are not kept, so fetch them again.
    by_url_.erase(it);
  }
  // Shared with the download's callback, so the state and its waiting callers survive an erase
  // from by_url_.
  auto state = std::make_shared<UrlState>();
  state->waiting.emplace_back(maxSide, std::move(done));
  by_url_[url] = state;
  ++downloads_;
  web().GetImage(url, [this, state, fail, url](WebRequest& r) {
    // Cleared before any callback runs, so one that asks for the same address again is answered
    // from the finished state instead of joining a list already taken.
    state->pending = false;
    if (!r.succeeded()) {
      state->error = r.error().empty() ? "download failed" : r.error();
      Log::Warning("image download " + RedactUrl(url) + " failed: " + state->error);
    }
    auto waiting = std::move(state->waiting);
    state->waiting.clear();
    for (auto& [side, cb] : waiting) {
      // After a bad body the first caller's error serves the rest: of three, one gets repeated =
      // false, two get true, and the bytes are decoded once.
      if (!state->error.empty()) {
        fail(*state, cb);
        continue;
      }
      std::string error;
      std::string key = FromBytes(r.data(), side, error);
      if (key.empty()) {
        // A body that is no acceptable picture fails the address for good.
        state->error = error;
        fail(*state, cb);
        continue;
      }
      // Callers wanting 256 and 512 share one download but get a key each.
      state->keys[side] = key;
      if (cb) cb(key, {}, false);
    }
  });
}

}  // namespace estrada
