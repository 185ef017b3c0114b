#pragma once
// Every key the game keeps in the settings store, declared once with its kind and what a read
// gives while the key is absent; the game reads and writes them through here, so no key is
// spelt anywhere else. A new key is one line of ESTRADA_STORED_KEYS (or of the families below
// it); the tests walk StoredKeys().
//
// Kinds follow the store's conventions: money and ownership are floats, settings picked from
// lists and on/off flags are ints, the online flag and names are texts.
#include <span>
#include <string>
#include <string_view>

namespace estrada {

enum class KeyKind { Float, Int, Text };

// A key of one kind. T is float, int or std::string_view (a text).
template <class T>
struct StoredKey {
  std::string_view name;
  T fallback;  // what a read gives while the key is absent
};

// The fixed keys: FLOAT/INT/TEXT(identifier, "stored name", default when absent).
#define ESTRADA_STORED_KEYS(FLOAT, INT, TEXT)                                           \
  FLOAT(Dinheiro, "Dinheiro", 0.0f)         /* the wallet */                          \
  TEXT(Online, "Online", "")                /* "true" online, "false" offline */      \
  TEXT(Veiculo, "Veiculo", "")              /* "Truck" or "Onibus": the drive's kind */ \
  TEXT(Cena, "Cena", "")                    /* written "Online" when a drive starts */ \
  TEXT(Nickname, "nickname", "")            /* the player's name online */            \
  FLOAT(Port, "port", 0.0f)                 /* 7000 + the chosen server's number */   \
  TEXT(UrlTexture, "UrlTexture", "")        /* address of the skin image online */    \
  TEXT(UrlTextureVidros, "UrlTextureVidros", "") /* address of the window image */    \
  TEXT(SavedText, "SavedText", "")          /* the vehicle's sign text */             \
  FLOAT(RenderVeh, "RenderVeh", 0.0f)       /* render-distance slider */              \
  FLOAT(UIButtonSensitivity, "UIButtonSensitivity", 3.0f)                             \
  FLOAT(UIButtonGravity, "UIButtonGravity", 5.0f)                                     \
  FLOAT(GyroSensitivity, "gyroSensitivity", 2.0f)                                     \
  INT(MobileControllerIndex, "MobileControllerIndex", 0) /* 1 buttons, 2 wheel, 3 tilt */ \
  INT(ResDefaultX, "ResDefaultX", 0)        /* the screen's own size */               \
  INT(ResDefaultY, "ResDefaultY", 0)                                                  \
  INT(Quality, "quality", 2)                                                          \
  INT(Shadow, "shadow", 0)                                                            \
  INT(Anisotropic, "anisotropic", 0)                                                  \
  INT(Antialiasing, "antialiasing", 0)                                                \
  INT(Resolution, "resolution", 2)

namespace keys {
#define ESTRADA_KEY_FLOAT(id, name, def) inline constexpr StoredKey<float> id{name, def};
#define ESTRADA_KEY_INT(id, name, def) inline constexpr StoredKey<int> id{name, def};
#define ESTRADA_KEY_TEXT(id, name, def) inline constexpr StoredKey<std::string_view> id{name, def};
ESTRADA_STORED_KEYS(ESTRADA_KEY_FLOAT, ESTRADA_KEY_INT, ESTRADA_KEY_TEXT)
#undef ESTRADA_KEY_FLOAT
#undef ESTRADA_KEY_INT
#undef ESTRADA_KEY_TEXT
}  // namespace keys

// Keys made at run time from a base name the scene gives (a text field of the vehicle's
// registry, or an ownership prefix) and a fixed suffix or a decimal index. The default of most
// is a scene value (the registry's colours, the tank's capacity), passed at the read.
template <class T>
struct KeyFamily {
  std::string_view base;    // where the base name comes from ("SaveFarol"), or the base itself
  std::string_view suffix;  // appended to the base name; empty for an index or the base alone
  std::string Of(std::string_view baseName) const {
    return std::string(baseName) + std::string(suffix);
  }
  // A family whose base is fixed (the ownership floats): the base itself and the index.
  std::string Of(int index) const { return Of(base, index); }
  std::string Of(std::string_view baseName, int index) const {
    return std::string(baseName) + std::string(suffix) + std::to_string(index);
  }
};

#define ESTRADA_KEY_FAMILIES(FLOAT, INT, TEXT)                                         \
  FLOAT(FarolR, "SaveFarol", "_r") /* headlight colour */                            \
  FLOAT(FarolG, "SaveFarol", "_g")                                                   \
  FLOAT(FarolB, "SaveFarol", "_b")                                                   \
  FLOAT(FarolA, "SaveFarol", "_a")                                                   \
  FLOAT(CorR, "SaveMaterialVeiculo", "_rr") /* paint colour */                       \
  FLOAT(CorG, "SaveMaterialVeiculo", "_gg")                                          \
  FLOAT(CorB, "SaveMaterialVeiculo", "_bb")                                          \
  FLOAT(CorA, "SaveMaterialVeiculo", "_aa")                                          \
  INT(Acessorio, "SaveAcessorios", "") /* + index: accessory fitted (1) or not (0) */ \
  FLOAT(Combustivel, "NomeParaSalvar", "") /* fuel left in the tank */               \
  FLOAT(Carro, "Carro", "") /* + number 1 ... 10: truck owned (1.0) */              \
  FLOAT(Van, "Van", "")     /* + number 1, 2: van owned */                           \
  FLOAT(Onibus, "Onibus", "") /* + number 1 ... 5: bus owned */

namespace keys {
#define ESTRADA_FAMILY_FLOAT(id, base, suffix) inline constexpr KeyFamily<float> id{base, suffix};
#define ESTRADA_FAMILY_INT(id, base, suffix) inline constexpr KeyFamily<int> id{base, suffix};
#define ESTRADA_FAMILY_TEXT(id, base, suffix) \
  inline constexpr KeyFamily<std::string_view> id{base, suffix};
ESTRADA_KEY_FAMILIES(ESTRADA_FAMILY_FLOAT, ESTRADA_FAMILY_INT, ESTRADA_FAMILY_TEXT)
#undef ESTRADA_FAMILY_FLOAT
#undef ESTRADA_FAMILY_INT
#undef ESTRADA_FAMILY_TEXT
}  // namespace keys

// One row of the table, for code that walks every key (the tests, the console's `pref`).
struct StoredKeyInfo {
  std::string_view name;  // the stored name; for a family, its base field and suffix
  KeyKind kind;
  bool family;
  std::string_view fallback;  // the default as text ("" for a family: the scene gives it)
};
std::span<const StoredKeyInfo> StoredKeys();

// Reads and writes. A read without a fallback gives the key's declared default.
float Read(const StoredKey<float>& key);
float Read(const StoredKey<float>& key, float fallback);
int Read(const StoredKey<int>& key);
int Read(const StoredKey<int>& key, int fallback);
std::string Read(const StoredKey<std::string_view>& key);
std::string Read(const StoredKey<std::string_view>& key, std::string_view fallback);
void Write(const StoredKey<float>& key, float value);
void Write(const StoredKey<int>& key, int value);
void Write(const StoredKey<std::string_view>& key, std::string_view value);
template <class T>
bool Has(const StoredKey<T>& key);
template <class T>
void Remove(const StoredKey<T>& key);

// A family's key for one base name (and index), with the fallback its reader gives.
float Read(const KeyFamily<float>& family, std::string_view base, float fallback);
int Read(const KeyFamily<int>& family, std::string_view base, int index, int fallback);
std::string Read(const KeyFamily<std::string_view>& family, std::string_view base);
void Write(const KeyFamily<float>& family, std::string_view base, float value);
void Write(const KeyFamily<int>& family, std::string_view base, int index, int value);
void Write(const KeyFamily<std::string_view>& family, std::string_view base,
           std::string_view value);

}  // namespace estrada
