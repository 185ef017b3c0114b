#pragma once
// Synchronised variables of a networked component, as one static field table: row i of the
// table is dirty bit i, and the same table drives the initial record (every field, in row order),
// the delta record (the dirty mask, then each dirty field in row order), the reader of both and
// the setter that marks a bit only when the value really changed.
//
//   struct Porta {
//     Vec3 DoorOne;
//     bool CapoOpen = false;
//     SyncMask dirty = 0;
//     using Sync = SyncTable<Porta, &Porta::DoorOne, &Porta::CapoOpen>;
//   };
//   Porta::Sync::Set<&Porta::CapoOpen>(porta, porta.dirty, true);   // server side
//   Porta::Sync::WriteDelta(stream, porta, porta.dirty);
//
// Fields are plain members so that game code reads them by name; only the server writes them,
// through Set. Field types are the wire kinds: int32_t, float, bool, std::string or NetText,
// Vec3, Quat, uint32_t.
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/netlayer/wire.h"

namespace estrada {

// Bit i set = field i changed since the last delta went out.
using SyncMask = uint64_t;
inline constexpr int kMaxSyncFields = 64;

// Assigns `value` to `field` and sets bit `bit` of `mask` only when the value differs. Texts are
// compared exactly and floats by exact equality (so 0.0 and -0.0 are the same value, and a NaN
// always counts as a change). Returns whether the value changed.
template <class T, class V>
bool SyncAssign(T& field, V&& value, SyncMask& mask, int bit) {
  if (field == value) return false;
  field = std::forward<V>(value);
  mask |= SyncMask{1} << bit;
  return true;
}

template <class Owner, auto... Fields>
class SyncTable {
  static_assert(sizeof...(Fields) <= kMaxSyncFields,
                "a networked component has at most 64 synchronised fields (one dirty mask)");
  static_assert((std::is_member_object_pointer_v<decltype(Fields)> && ...),
                "every row of a sync table is a pointer to a data member");

 public:
  static constexpr int kCount = static_cast<int>(sizeof...(Fields));
  // The bits a delta record may carry.
  static constexpr SyncMask kAllBits = kCount == 64 ? ~SyncMask{0} : ((SyncMask{1} << kCount) - 1);

  // The row (and dirty bit) of a field; a field missing from the table does not compile.
  template <auto Field>
  static constexpr int BitOf() {
    constexpr int bit = [] {
      int i = 0, found = -1;
      ((Same<Field, Fields>() ? (found = i, ++i) : ++i), ...);
      return found;
    }();
    static_assert(bit >= 0, "field is not in this sync table");
    return bit;
  }

  // Server-side assignment: marks the field's bit only on a real change.
  template <auto Field, class V>
  static bool Set(Owner& owner, SyncMask& mask, V&& value) {
    return SyncAssign(owner.*Field, std::forward<V>(value), mask, BitOf<Field>());
  }

  // Initial form: every field in row order, no mask. Reading is all-or-nothing: values land in
  // the component only when the whole record decoded.
  template <NetStream S>
  static bool SerializeInitial(S& s, Owner& owner) {
    if constexpr (S::kReading) {
      Values scratch;
      if (!Body(s, scratch, kAllBits)) return false;
      Commit(owner, scratch, kAllBits);
      return true;
    } else {
      return Body(s, owner, kAllBits);
    }
  }

  // Delta form: the mask, then the fields whose bit is set, in row order. A reader refuses a mask
  // with bits past the table, since it cannot know the layout of fields it does not have, and
  // stores nothing unless the whole record decoded.
  template <NetStream S>
  static bool SerializeDelta(S& s, Owner& owner, SyncMask& mask) {
    if (!SerializeMask(s, mask)) return false;
    if constexpr (S::kReading) {
      if (mask & ~kAllBits) return s.Fail("dirty mask has bits past the last synchronised field");
      Values scratch;
      if (!Body(s, scratch, mask)) return false;
      Commit(owner, scratch, mask);
      return true;
    } else {
      return Body(s, owner, mask & kAllBits);
    }
  }

  static bool WriteInitial(WriteStream& s, const Owner& owner) {
    return SerializeInitial(s, const_cast<Owner&>(owner));
  }
  static bool WriteDelta(WriteStream& s, const Owner& owner, SyncMask mask) {
    return SerializeDelta(s, const_cast<Owner&>(owner), mask);
  }
  static size_t MeasureDelta(const Owner& owner, SyncMask mask) {
    MeasureStream s;
    return SerializeDelta(s, const_cast<Owner&>(owner), mask) ? s.size() : 0;
  }
  static bool ReadInitial(ReadStream& s, Owner& owner) { return SerializeInitial(s, owner); }
  // Stores every value the delta carries and reports which fields it carried.
  static bool ReadDelta(ReadStream& s, Owner& owner, SyncMask* carried = nullptr) {
    SyncMask mask = 0;
    if (!SerializeDelta(s, owner, mask)) return false;
    if (carried) *carried = mask;
    return true;
  }

 private:
  template <class M>
  struct MemberType;
  template <class C, class T>
  struct MemberType<T C::*> {
    using type = T;
  };
  using Values = std::tuple<typename MemberType<decltype(Fields)>::type...>;
  static constexpr auto kFields = std::tuple{Fields...};

  template <size_t I>
  static auto& Get(Owner& owner) {
    return owner.*std::get<I>(kFields);
  }
  template <size_t I>
  static auto& Get(Values& values) {
    return std::get<I>(values);
  }

  // The one walk over the rows, shared by writing, measuring and reading.
  template <NetStream S, class Target>
  static bool Body(S& s, Target& target, SyncMask mask) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return ((!((mask >> I) & 1) || SerializeValue(s, Get<I>(target))) && ...);
    }
    (std::make_index_sequence<sizeof...(Fields)>{});
  }

  static void Commit(Owner& owner, Values& values, SyncMask mask) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((((mask >> I) & 1) ? void(Get<I>(owner) = std::move(std::get<I>(values))) : void()), ...);
    }
    (std::make_index_sequence<sizeof...(Fields)>{});
  }

  template <auto A, auto B>
  static constexpr bool Same() {
    if constexpr (std::is_same_v<decltype(A), decltype(B)>) {
      return A == B;
    } else {
      return false;
    }
  }
};

}  // namespace estrada
