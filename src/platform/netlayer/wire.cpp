/*
 * Validates UTF-8 text and takes bytes from a buffer: Bytes copies through Take, which advances
 * the offset only when the whole request fits.
 */
#include "platform/netlayer/wire.h"

namespace estrada {

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {  // 0xC0, 0xC1 would only start overlong forms
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i < n holds here, so the subtraction cannot wrap, and the loop below stays inside the text.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char cc = p[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // E0 80 80 would decode to 0, an overlong form, and ED A0 80 to the surrogate 0xD800.
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += len;
  }
  return true;
}

bool ReadStream::Bytes(uint8_t* out, size_t n) {
  const uint8_t* p = Take(n);
  // An empty buffer may yield a null pointer without failing, so a zero-length read still succeeds
  // unless the stream has already failed.
  if (!p) return n == 0 && ok();
  std::memcpy(out, p, n);
  return true;
}

// The result points into the buffer itself, not a copy.
const uint8_t* ReadStream::Take(size_t n) {
  if (failed()) return nullptr;
  if (n > remaining()) {
    Fail("truncated: needs " + std::to_string(n) + " bytes at offset " + std::to_string(offset_) +
         ", " + std::to_string(remaining()) + " left");
    return nullptr;
  }
  const uint8_t* p = data_.data() + offset_;
  offset_ += n;
  return p;
}

}  // namespace estrada
