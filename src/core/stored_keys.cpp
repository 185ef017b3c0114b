/*
 * Gives typed access to the saved values: a key object carries the name and value type, and
 * overloads of Read and Write choose the matching store call. Single keys use their fixed name,
 * while families build the name from a base, and for ints an index as well. StoredKeys lists both
 * kinds as one table, generated from the same macro lists.
 */
#include "core/stored_keys.h"

#include <string>

#include "platform/store/store.h"

namespace estrada {

namespace {

// Gives a text default as a string_view of its contents, where the number rows keep theirs as
// source text.
constexpr std::string_view TextOf(std::string_view v) { return v; }

}  // namespace

std::span<const StoredKeyInfo> StoredKeys() {
// #def keeps the default as it is spelled, so one written 0.5f is listed as the text "0.5f".
#define ESTRADA_ROW_FLOAT(id, name, def) {name, KeyKind::Float, false, #def},
#define ESTRADA_ROW_INT(id, name, def) {name, KeyKind::Int, false, #def},
#define ESTRADA_ROW_TEXT(id, name, def) {name, KeyKind::Text, false, TextOf(def)},
// Base and suffix are joined as adjacent string literals, so both must be literals: "A" and "B"
// give "AB". The true marks a family, which has no default to list.
#define ESTRADA_FAMILY_ROW_FLOAT(id, base, suffix) {base suffix, KeyKind::Float, true, ""},
#define ESTRADA_FAMILY_ROW_INT(id, base, suffix) {base suffix, KeyKind::Int, true, ""},
#define ESTRADA_FAMILY_ROW_TEXT(id, base, suffix) {base suffix, KeyKind::Text, true, ""},
  // Each row macro ends in its own comma, which lets the two lists follow each other directly. The
  // array is static so that the returned span stays valid.
  static const StoredKeyInfo rows[] = {
      ESTRADA_STORED_KEYS(ESTRADA_ROW_FLOAT, ESTRADA_ROW_INT, ESTRADA_ROW_TEXT)
          ESTRADA_KEY_FAMILIES(ESTRADA_FAMILY_ROW_FLOAT, ESTRADA_FAMILY_ROW_INT,
                               ESTRADA_FAMILY_ROW_TEXT)};
#undef ESTRADA_ROW_FLOAT
#undef ESTRADA_ROW_INT
#undef ESTRADA_ROW_TEXT
#undef ESTRADA_FAMILY_ROW_FLOAT
#undef ESTRADA_FAMILY_ROW_INT
#undef ESTRADA_FAMILY_ROW_TEXT
  return rows;
}

// The short form passes the key's own fallback to the overload below, so both take the same path
// to the store.
float Read(const StoredKey<float>& key) { return Read(key, key.fallback); }
float Read(const StoredKey<float>& key, float fallback) {
  return Prefs().GetFloat(std::string(key.name), fallback);
}
int Read(const StoredKey<int>& key) { return Read(key, key.fallback); }
int Read(const StoredKey<int>& key, int fallback) {
  return Prefs().GetInt(std::string(key.name), fallback);
}
std::string Read(const StoredKey<std::string_view>& key) { return Read(key, key.fallback); }
std::string Read(const StoredKey<std::string_view>& key, std::string_view fallback) {
  return Prefs().GetString(std::string(key.name), std::string(fallback));
}
void Write(const StoredKey<float>& key, float value) {
  Prefs().SetFloat(std::string(key.name), value);
}
void Write(const StoredKey<int>& key, int value) { Prefs().SetInt(std::string(key.name), value); }
void Write(const StoredKey<std::string_view>& key, std::string_view value) {
  Prefs().SetString(std::string(key.name), std::string(value));
}
template <class T>
bool Has(const StoredKey<T>& key) {
  return Prefs().HasKey(std::string(key.name));
}
template <class T>
void Remove(const StoredKey<T>& key) {
  Prefs().DeleteKey(std::string(key.name));
}
// The templates are defined in this source file, so other files can link only to the
// instantiations named here. A key of a new value type needs its own pair of lines.
template bool Has(const StoredKey<float>&);
template bool Has(const StoredKey<int>&);
template bool Has(const StoredKey<std::string_view>&);
template void Remove(const StoredKey<float>&);
template void Remove(const StoredKey<int>&);
template void Remove(const StoredKey<std::string_view>&);

float Read(const KeyFamily<float>& family, std::string_view base, float fallback) {
  return Prefs().GetFloat(family.Of(base), fallback);
}
int Read(const KeyFamily<int>& family, std::string_view base, int index, int fallback) {
  return Prefs().GetInt(family.Of(base, index), fallback);
}
// No fallback is passed, so a missing key gives the store's own default.
std::string Read(const KeyFamily<std::string_view>& family, std::string_view base) {
  return Prefs().GetString(family.Of(base));
}
// Names come from the same family.Of call as in Read, so a value written under a base is found
// again under that base.
void Write(const KeyFamily<float>& family, std::string_view base, float value) {
  Prefs().SetFloat(family.Of(base), value);
}
void Write(const KeyFamily<int>& family, std::string_view base, int index, int value) {
  Prefs().SetInt(family.Of(base, index), value);
}
void Write(const KeyFamily<std::string_view>& family, std::string_view base,
           std::string_view value) {
  Prefs().SetString(family.Of(base), std::string(value));
}

}  // namespace estrada
