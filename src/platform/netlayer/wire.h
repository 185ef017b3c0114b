#pragma once
// The byte layer of the network protocol. One templated Serialize per record runs for writing,
// reading and measuring, so the pack and unpack sides can never drift apart. Every read is
// range-checked: the bytes come from another machine and may be malicious. The first failed
// read marks the stream as failed, every later operation fails too, and the caller rejects the
// whole packet.
//
// Wire kinds (all little-endian):
//   int32, uint32    4 bytes
//   float32          4 bytes, IEEE 754 single precision, bit pattern kept as is
//   bool             1 byte, 1 or 0 (any other byte is malformed)
//   text             uint16 count = UTF-8 byte length + 1 (0 = absent), then the bytes
//   vector3          three float32 (x, y, z)
//   quaternion       four float32 (x, y, z, w)
//   dirty mask       uint64, 8 bytes
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"

namespace estrada {

// The longest text the wire can carry: the count is 16 bits and 0 means "absent".
inline constexpr size_t kMaxTextBytes = 65534;

// A text that may be absent (a null text on the sender) as well as empty. Receivers that do not
// care treat an absent text as empty.
using NetText = std::optional<std::string>;

// Strict UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
// Texts end up in name tags, the log and JSON presence records; the JSON writer throws on
// invalid UTF-8, so one bad byte from a hostile peer could take a server down far from here.
bool IsValidUtf8(std::string_view text);

// Common failure bookkeeping of the three streams.
class StreamBase {
 public:
  bool ok() const { return error_.empty(); }
  bool failed() const { return !error_.empty(); }
  // Why the stream failed ("" while it has not).
  const std::string& error() const { return error_; }
  // Marks the stream failed (the first reason wins) and returns false for `return s.Fail(..)`.
  bool Fail(std::string_view reason) {
    if (error_.empty()) error_ = reason.empty() ? "failed" : std::string(reason);
    return false;
  }

 protected:
  std::string error_;
};

// Appends to a byte vector.
class WriteStream : public StreamBase {
 public:
  static constexpr bool kWriting = true;
  static constexpr bool kReading = false;
  static constexpr bool kMeasuring = false;

  explicit WriteStream(std::vector<uint8_t>& out) : out_(out), start_(out.size()) {}

  bool Bytes(uint8_t* data, size_t n) {
    if (failed()) return false;
    if (n == 0) return true;
    const size_t at = out_.size();
    out_.resize(at + n);
    std::memcpy(out_.data() + at, data, n);
    return true;
  }
  // Bytes written by this stream so far.
  size_t size() const { return out_.size() - start_; }

 private:
  std::vector<uint8_t>& out_;
  size_t start_;
};

// Reads from a borrowed buffer; never reads past its end.
class ReadStream : public StreamBase {
 public:
  static constexpr bool kWriting = false;
  static constexpr bool kReading = true;
  static constexpr bool kMeasuring = false;

  explicit ReadStream(std::span<const uint8_t> data) : data_(data) {}

  bool Bytes(uint8_t* out, size_t n);
  // Borrow the next n bytes without copying; null on failure.
  const uint8_t* Take(size_t n);

  size_t offset() const { return offset_; }
  size_t remaining() const { return data_.size() - offset_; }
  bool AtEnd() const { return offset_ == data_.size(); }

 private:
  std::span<const uint8_t> data_;
  size_t offset_ = 0;
};

// Counts the bytes a write would produce, without producing them.
class MeasureStream : public StreamBase {
 public:
  static constexpr bool kWriting = false;
  static constexpr bool kReading = false;
  static constexpr bool kMeasuring = true;

  bool Bytes(uint8_t*, size_t n) {
    if (failed()) return false;
    size_ += n;
    return true;
  }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

template <class S>
concept NetStream = std::is_base_of_v<StreamBase, S> && requires {
  S::kReading;
};

// ---- fixed-size kinds ----

namespace wire_detail {
template <class S, class U>
bool SerializeUnsigned(S& s, U& v) {
  static_assert(std::is_unsigned_v<U>);
  uint8_t b[sizeof(U)];
  if constexpr (!S::kReading) {
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  if (!s.Bytes(b, sizeof(U))) return false;
  if constexpr (S::kReading) {
    U r = 0;
    for (size_t i = 0; i < sizeof(U); ++i) r |= static_cast<U>(b[i]) << (8 * i);
    v = r;
  }
  return true;
}
}  // namespace wire_detail

template <NetStream S>
bool SerializeUint8(S& s, uint8_t& v) {
  return s.Bytes(&v, 1);
}
template <NetStream S>
bool SerializeUint16(S& s, uint16_t& v) {
  return wire_detail::SerializeUnsigned(s, v);
}
template <NetStream S>
bool SerializeUint32(S& s, uint32_t& v) {
  return wire_detail::SerializeUnsigned(s, v);
}
template <NetStream S>
bool SerializeUint64(S& s, uint64_t& v) {
  return wire_detail::SerializeUnsigned(s, v);
}
// The 64-bit dirty mask of a delta record.
template <NetStream S>
bool SerializeMask(S& s, uint64_t& mask) {
  return SerializeUint64(s, mask);
}

template <NetStream S>
bool SerializeInt32(S& s, int32_t& v) {
  uint32_t u = 0;
  if constexpr (!S::kReading) u = static_cast<uint32_t>(v);
  if (!SerializeUint32(s, u)) return false;
  if constexpr (S::kReading) v = static_cast<int32_t>(u);
  return true;
}

template <NetStream S>
bool SerializeFloat32(S& s, float& v) {
  uint32_t u = 0;
  if constexpr (!S::kReading) u = std::bit_cast<uint32_t>(v);
  if (!SerializeUint32(s, u)) return false;
  if constexpr (S::kReading) v = std::bit_cast<float>(u);
  return true;
}

template <NetStream S>
bool SerializeBool(S& s, bool& v) {
  uint8_t b = 0;
  if constexpr (!S::kReading) b = v ? 1 : 0;  // a reader's target may be uninitialised
  if (!SerializeUint8(s, b)) return false;
  if constexpr (S::kReading) {
    if (b > 1) return s.Fail("bool byte is neither 0 nor 1");
    v = b == 1;
  }
  return true;
}

template <NetStream S>
bool SerializeVector3(S& s, Vec3& v) {
  return SerializeFloat32(s, v.x) && SerializeFloat32(s, v.y) && SerializeFloat32(s, v.z);
}

template <NetStream S>
bool SerializeQuaternion(S& s, Quat& q) {
  return SerializeFloat32(s, q.x) && SerializeFloat32(s, q.y) && SerializeFloat32(s, q.z) &&
         SerializeFloat32(s, q.w);
}

// ---- text ----

// A text that may be absent. `maxBytes` (at most kMaxTextBytes) bounds the UTF-8 length on both
// sides: a writer refuses to send what a reader would refuse to take.
template <NetStream S>
bool SerializeText(S& s, NetText& text, size_t maxBytes = kMaxTextBytes) {
  if (maxBytes > kMaxTextBytes) maxBytes = kMaxTextBytes;
  uint16_t count = 0;
  if constexpr (!S::kReading) {
    if (text) {
      if (text->size() > maxBytes) {
        return s.Fail("text of " + std::to_string(text->size()) + " bytes exceeds the limit of " +
                      std::to_string(maxBytes));
      }
      if constexpr (S::kWriting) {
        if (!IsValidUtf8(*text)) return s.Fail("text is not valid UTF-8");
      }
      count = static_cast<uint16_t>(text->size() + 1);
    }
    if (!SerializeUint16(s, count)) return false;
    if (!text || text->empty()) return true;
    return s.Bytes(reinterpret_cast<uint8_t*>(text->data()), text->size());
  } else {
    if (!SerializeUint16(s, count)) return false;
    if (count == 0) {
      text.reset();
      return true;
    }
    const size_t n = count - 1u;
    if (n > maxBytes) {
      return s.Fail("text of " + std::to_string(n) + " bytes exceeds the limit of " +
                    std::to_string(maxBytes));
    }
    if (n > s.remaining()) {
      return s.Fail("text of " + std::to_string(n) + " bytes overruns the packet (" +
                    std::to_string(s.remaining()) + " left)");
    }
    const uint8_t* p = s.Take(n);
    std::string_view view(reinterpret_cast<const char*>(p), n);
    if (!IsValidUtf8(view)) return s.Fail("text is not valid UTF-8");
    text.emplace(view);
    return true;
  }
}

// A text field that has no "absent" state: written as present, and an absent text reads as "".
template <NetStream S>
bool SerializeText(S& s, std::string& text, size_t maxBytes = kMaxTextBytes) {
  NetText t;
  if constexpr (!S::kReading) t = std::move(text);
  const bool ok = SerializeText(s, t, maxBytes);
  if constexpr (!S::kReading) {
    text = std::move(*t);
  } else if (ok) {
    text = t ? std::move(*t) : std::string();
  }
  return ok;
}

// ---- raw tail ----

// The rest of the packet as opaque bytes (a record that another layer decodes). Must be the last
// field of its message.
template <NetStream S>
bool SerializeRest(S& s, std::vector<uint8_t>& bytes) {
  if constexpr (S::kReading) {
    const size_t n = s.remaining();
    const uint8_t* p = s.Take(n);
    if (!p && n) return false;
    bytes.assign(p, p + n);
    return true;
  } else {
    return s.Bytes(bytes.data(), bytes.size());
  }
}

// ---- one name for every kind, for tables of fields ----

template <NetStream S>
bool SerializeValue(S& s, int32_t& v) {
  return SerializeInt32(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, uint32_t& v) {
  return SerializeUint32(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, float& v) {
  return SerializeFloat32(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, bool& v) {
  return SerializeBool(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, std::string& v) {
  return SerializeText(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, NetText& v) {
  return SerializeText(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, Vec3& v) {
  return SerializeVector3(s, v);
}
template <NetStream S>
bool SerializeValue(S& s, Quat& v) {
  return SerializeQuaternion(s, v);
}

// ---- whole records ----
// A record is any type with `template <class S> bool Serialize(S&)`.

template <class T>
concept NetRecord = requires(T& t, WriteStream& w, ReadStream& r, MeasureStream& m) {
  { t.Serialize(w) } -> std::same_as<bool>;
  { t.Serialize(r) } -> std::same_as<bool>;
  { t.Serialize(m) } -> std::same_as<bool>;
};

// Appends the record to `out`. On failure `out` is left as it was and `error` says why.
template <NetRecord T>
bool EncodeRecord(const T& record, std::vector<uint8_t>& out, std::string* error = nullptr) {
  const size_t before = out.size();
  WriteStream s(out);
  // Serialize is shared with reading and so is not const; writing does not change the record.
  if (!const_cast<T&>(record).Serialize(s)) {
    out.resize(before);
    if (error) *error = s.error();
    return false;
  }
  return true;
}

// Reads exactly one record filling the whole buffer: bytes left over are as malformed as bytes
// missing, since a longer record means the two ends disagree about its layout.
template <NetRecord T>
bool DecodeRecord(std::span<const uint8_t> bytes, T& record, std::string* error = nullptr) {
  ReadStream s(bytes);
  if (!record.Serialize(s)) {
    if (error) *error = s.error();
    return false;
  }
  if (!s.AtEnd()) {
    if (error) *error = std::to_string(s.remaining()) + " trailing bytes";
    return false;
  }
  return true;
}

// Bytes the record would take on the wire (0 if it cannot be written).
template <NetRecord T>
size_t MeasureRecord(const T& record) {
  MeasureStream s;
  return const_cast<T&>(record).Serialize(s) ? s.size() : 0;
}

}  // namespace estrada
