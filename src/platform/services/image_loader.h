#pragma once
// Pictures that players bring (a file from their picture folders, an address on the web) turned
// into images the renderer can draw, under safe limits and at most once each:
//
// - PNG and JPEG only, told by their first bytes; at most kMaxFileBytes a file or download; both
//   sides checked (1 to kMaxSide pixels) before anything is decoded; then scaled down so that
//   the larger side is at most the size asked for.
// - The decoded image goes into the image library under a key made of a hash of the bytes and
//   the size asked for, so the same picture met again (another vehicle with the same skin, the
//   same file picked twice) is neither decoded nor stored again.
// - An address is downloaded once per process, however many ask for it at once or later;
//   asking again for one that failed fails at once, without a new download and without logging
//   again.
// - A failure never produces an image: the caller keeps what it had.
//
// Main thread only (downloads complete in Web::Poll, on the main thread).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace estrada {

class Web;

struct DecodedImage {
  int width = 0, height = 0;  // pixels
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
};

class ImageLoader {
 public:
  static constexpr size_t kMaxFileBytes = 8 * 1024 * 1024;
  static constexpr int kMaxSide = 4096;
  // Distinct decoded pictures kept at once; the oldest goes first beyond that.
  static constexpr size_t kMaxCached = 64;

  // The bytes decoded, scaled so that neither side exceeds `maxSide` (<= 0: not scaled); nothing
  // with `error` set when they are not an acceptable PNG or JPEG.
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, int maxSide,
                                            std::string& error);

  // The process-wide loader the game uses, downloading through Web::Instance().
  static ImageLoader& Instance();
  explicit ImageLoader(Web* web = nullptr) : web_(web) {}

  // The image library key of the picture in the file, or empty with `error` set. The file is
  // read (at most kMaxFileBytes) every time, so a picture replaced on disk is seen; its decoding
  // is shared by content.
  std::string LoadFile(const std::string& path, int maxSide, std::string& error);

  // Downloads the address (http or https, through the web layer's bounded image requests) and
  // calls `done` with the picture's key, or with an empty key and the reason. `done` may run at
  // once when the address is already known. `repeated` is true when this failure was already
  // handed to an earlier caller, so that a failure is logged once however many vehicles ask.
  using Done =
      std::function<void(const std::string& key, const std::string& error, bool repeated)>;
  void LoadUrl(const std::string& url, int maxSide, Done done);

  // Counters, for tests and the console.
  size_t decodes() const { return decodes_; }
  size_t downloads() const { return downloads_; }
  // Forgets every picture and address (a new process, for tests).
  void Clear();

 private:
  struct UrlState {
    bool pending = true;
    std::string key, error;
    std::vector<std::pair<int, Done>> waiting;  // maxSide, callback
    std::map<int, std::string> keys;            // decoded pictures by the size asked for
    bool failureReported = false;
  };
  std::string FromBytes(std::span<const uint8_t> bytes, int maxSide, std::string& error);
  Web& web() const;

  Web* web_;
  std::map<std::string, std::string> by_content_;  // hash and size -> library key
  std::vector<std::string> order_;                 // library keys, oldest first
  std::map<std::string, std::shared_ptr<UrlState>> by_url_;
  size_t decodes_ = 0, downloads_ = 0;
};

// 64-bit FNV-1a over the bytes, as 16 hex digits.
std::string ContentHash(std::span<const uint8_t> bytes);

}  // namespace estrada
