#include "core/stored_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/store/store.h"

namespace estrada {
namespace {

class StoredKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPrefs(Store::InMemory()); }
};

TEST_F(StoredKeysTest, EveryKeyIsDeclaredOnceWithAKind) {
  std::set<std::string_view> names;
  for (const StoredKeyInfo& k : StoredKeys()) {
    EXPECT_FALSE(k.name.empty());
    EXPECT_TRUE(names.insert(k.name).second) << "declared twice: " << k.name;
  }
  // The wallet, the online flag and a list setting are there with the store's conventions.
  auto kindOf = [](std::string_view name) {
    for (const StoredKeyInfo& k : StoredKeys())
      if (k.name == name && !k.family) return k.kind;
    ADD_FAILURE() << "no key " << name;
    return KeyKind::Text;
  };
  EXPECT_EQ(kindOf("Dinheiro"), KeyKind::Float);
  EXPECT_EQ(kindOf("Online"), KeyKind::Text);
  EXPECT_EQ(kindOf("quality"), KeyKind::Int);
}

// Each fixed key reads its declared default while absent, and what was written, in its own
// kind, once written; the store keeps the kind (a read of another kind gives its default).
TEST_F(StoredKeysTest, EachFixedKeyReadsItsDefaultThenWhatWasWritten) {
  Store& store = Prefs();
#define CHECK_FLOAT(id, name, def)                                         \
  EXPECT_FALSE(Has(keys::id)) << name;                                     \
  EXPECT_EQ(Read(keys::id), def) << name;                                  \
  Write(keys::id, 41.5f);                                                  \
  EXPECT_EQ(Read(keys::id), 41.5f) << name;                                \
  EXPECT_EQ(store.GetFloat(name), 41.5f) << name;                          \
  EXPECT_EQ(store.GetString(name, "other kind"), "other kind") << name;
#define CHECK_INT(id, name, def)                                           \
  EXPECT_EQ(Read(keys::id), def) << name;                                  \
  Write(keys::id, 7);                                                      \
  EXPECT_EQ(Read(keys::id), 7) << name;                                    \
  EXPECT_EQ(store.GetInt(name), 7) << name;                                \
  EXPECT_EQ(store.GetFloat(name, -2.0f), -2.0f) << name;
#define CHECK_TEXT(id, name, def)                                          \
  EXPECT_EQ(Read(keys::id), def) << name;                                  \
  Write(keys::id, "true");                                                 \
  EXPECT_TRUE(Has(keys::id)) << name;                                      \
  EXPECT_EQ(Read(keys::id), "true") << name;                               \
  EXPECT_EQ(store.GetString(name), "true") << name;                        \
  EXPECT_EQ(store.GetInt(name, -3), -3) << name;
  ESTRADA_STORED_KEYS(CHECK_FLOAT, CHECK_INT, CHECK_TEXT)
#undef CHECK_FLOAT
#undef CHECK_INT
#undef CHECK_TEXT
  Remove(keys::ResDefaultX);
  EXPECT_FALSE(Has(keys::ResDefaultX));
}

TEST_F(StoredKeysTest, FamiliesComposeTheBaseNameTheSceneGives) {
  EXPECT_EQ(keys::FarolR.Of("FarolScania"), "FarolScania_r");
  EXPECT_EQ(keys::CorA.Of("CorScania"), "CorScania_aa");
  EXPECT_EQ(keys::Acessorio.Of("AcessorioScania", 3), "AcessorioScania3");
  EXPECT_EQ(keys::Carro.Of(10), "Carro10");
  EXPECT_EQ(keys::Onibus.Of(1), "Onibus1");
  // Two vehicles with different base names keep their own values.
  Write(keys::Combustivel, "CombustivelA", 12.0f);
  EXPECT_EQ(Read(keys::Combustivel, "CombustivelA", 99.0f), 12.0f);
  EXPECT_EQ(Read(keys::Combustivel, "CombustivelB", 99.0f), 99.0f);
  Write(keys::Acessorio, "AcessorioA", 2, 1);
  EXPECT_EQ(Read(keys::Acessorio, "AcessorioA", 2, 0), 1);
  EXPECT_EQ(Read(keys::Acessorio, "AcessorioA", 1, 0), 0);
}

// The table is the one place a key is spelt: no game file calls the store with a literal key.
// (The platform is below the keys, and the console's `pref` takes the key it is given.)
TEST_F(StoredKeysTest, NoGameFileSpellsAKeyItself) {
  const char* env = std::getenv("ESTRADA_SOURCE_DIR");
  const std::filesystem::path src =
      std::filesystem::path(env && *env ? env : ESTRADA_SOURCE_DIR_DEFAULT) / "src";
  const std::regex literal(
      R"re(\.(GetFloat|GetInt|GetString|SetFloat|SetInt|SetString|HasKey|DeleteKey)\(\s*")re");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto rel = std::filesystem::relative(entry.path(), src).generic_string();
    if (!entry.is_regular_file() || rel.rfind("platform/", 0) == 0) continue;
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      EXPECT_FALSE(std::regex_search(line, literal))
          << "src/" << rel << ":" << n << ": declare the key in core/stored_keys.h: " << line;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace estrada
