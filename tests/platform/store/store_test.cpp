/*
 * Exercises the settings store on real SQLite files in a temporary directory: typed values,
 * reopening, timed flushes, damaged files and the choice of data directory. Tests change values
 * through Store, then look again through a reopened Store or a raw SQLite connection, which tells
 * what reached the disk from what is merely held in memory. The damage tests spoil the file while
 * no Store has it open, then check the new store, the copy set aside and the log. The Logger and
 * the store behind Prefs are shared by the whole process, so the log is cleared before each test
 * and Prefs is put back after use.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/test_util.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// A second, independent connection: what another process (or the next run) would see on disk.
class RawDb {
 public:
  // Creating the file when it is absent lets a damage case build a foreign database from nothing.
  explicit RawDb(const fs::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  // A temporary such as RawDb(f).Exec(...) closes its connection at the end of that statement, so
  // the next step can write to the file directly.
  ~RawDb() { sqlite3_close_v2(db_); }

  // The value column of `key` as text, or nullopt when the row is absent.
  std::optional<std::string> Value(const std::string& key) {
    sqlite3_stmt* s = nullptr;
    // The cast lets one function check numbers and text alike: an integer 2 is compared as "2".
    sqlite3_prepare_v2(db_, "SELECT CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(s) == SQLITE_ROW) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // A row holding NULL becomes an empty string, which keeps it distinct from an absent row.
      out = t ? t : "";
    }
    sqlite3_finalize(s);
    return out;
  }

  // First column of the first row, or "<error>" when the SQL does not compile or gives no row. The
  // text is copied before the finalize, which ends the life of SQLite's pointer.
  std::string One(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = t ? t : "";
    }
    sqlite3_finalize(s);
    return out;
  }

  // sqlite3_exec runs several statements separated by semicolons, which the wrong_columns case
  // relies on.
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }

 private:
  sqlite3* db_ = nullptr;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Matches anywhere in the name, so "-wal" companions of a moved database are returned too. Sorting
// puts a name before the same name with a suffix, so the first entry is the database itself.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos)
      out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Logger::Instance().Clear(); }
  TempDir dir_;
  // Only a path: nothing exists there until a test opens a store or writes bytes.
  fs::path file_ = dir_.path() / "prefs.db";
};

TEST_F(StoreTest, ReadsReturnDefaultsForAbsentKeysAndForValuesOfAnotherKind) {
  auto store = Store::Open(file_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetFloat("none"), 0.0f);
  EXPECT_EQ(store->GetInt("none"), 0);
  EXPECT_EQ(store->GetString("none"), "");
  EXPECT_EQ(store->GetFloat("none", 3.5f), 3.5f);
  EXPECT_EQ(store->GetInt("none", 7), 7);
  EXPECT_EQ(store->GetString("none", "x"), "x");

  store->SetFloat("f", 1.25f);
  store->SetInt("i", -42);
  store->SetString("s", "true");
  EXPECT_EQ(store->GetFloat("f", 9.0f), 1.25f);
  EXPECT_EQ(store->GetInt("i", 9), -42);
  EXPECT_EQ(store->GetString("s", "9"), "true");

  // Every read of the wrong kind gets the caller's default, not a conversion.
  EXPECT_EQ(store->GetInt("f", 9), 9);
  EXPECT_EQ(store->GetString("f", "9"), "9");
  EXPECT_EQ(store->GetFloat("i", 9.0f), 9.0f);
  EXPECT_EQ(store->GetString("i", "9"), "9");
  EXPECT_EQ(store->GetFloat("s", 9.0f), 9.0f);
  EXPECT_EQ(store->GetInt("s", 9), 9);

  // A write of another kind replaces the value and its kind.
  store->SetInt("f", 5);
  EXPECT_EQ(store->GetInt("f"), 5);
  EXPECT_EQ(store->GetFloat("f", -1.0f), -1.0f);
  // Absent keys and values of another kind are ordinary reads, so they must leave no line in the
  // log.
  EXPECT_TRUE(Logger::Instance().All().empty());
}

TEST_F(StoreTest, HasKeyAndDeletesSurviveReopen) {
  {
    auto store = Store::Open(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("a"));
    store->SetFloat("a", 0.0f);
    store->SetInt("b", 0);
    store->SetString("c", "");
    EXPECT_TRUE(store->HasKey("a"));  // a zero value is still present
    EXPECT_TRUE(store->HasKey("c"));
    // Saved first so that the delete has to remove a row already on disk, not just drop a pending
    // change.
    ASSERT_TRUE(store->Save());
    store->DeleteKey("a");
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    ASSERT_TRUE(store->Save());
  }
  {
    auto store = Store::Open(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    EXPECT_TRUE(store->HasKey("c"));
    store->DeleteAll();
    store->SetInt("after", 1);  // written after the wipe, so it must survive it
    EXPECT_FALSE(store->HasKey("b"));
    ASSERT_TRUE(store->Save());
  }
  auto store = Store::Open(file_);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("after"), 1);
}

TEST_F(StoreTest, ValuesAndKindsSurviveReopenExactly) {
  // Quotes and a whole SQL statement in the key would break any query that pasted the key into its
  // text.
  const std::string tricky_key = "it's \"quoted\"; DROP TABLE prefs; --";
  // The length is given because the constructor without one would stop at the NUL and keep just
  // "a".
  const std::string text_with_nul("a\0b", 3);
  const std::string utf8 = "Ônibus São Paulo – R$ 1.000";
  {
    auto store = Store::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetFloat("tenth", 0.1f);
    store->SetFloat("neg", -1e30f);
    store->SetFloat("inf", INFINITY);
    // SQLite turns a bound NaN into NULL, so this is the float that a plain real column would
    // lose.
    store->SetFloat("nan", NAN);
    store->SetFloat("whole", 7.0f);  // must come back a float, not an int
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetString("digits", "123");  // must stay text, not become a number
    store->SetString(tricky_key, utf8);
    store->SetString("nul", text_with_nul);
    ASSERT_TRUE(store->Save());
  }
  auto store = Store::Open(file_);
  ASSERT_NE(store, nullptr);
  // Compared without a tolerance: a float widened to a double and narrowed again keeps its exact
  // value.
  EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
  EXPECT_EQ(store->GetFloat("neg"), -1e30f);
  EXPECT_EQ(store->GetFloat("inf"), INFINITY);
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetFloat("whole"), 7.0f);
  EXPECT_EQ(store->GetInt("whole", -1), -1);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  EXPECT_EQ(store->GetString("digits"), "123");
  EXPECT_EQ(store->GetInt("digits", -1), -1);
  EXPECT_EQ(store->GetString(tricky_key), utf8);
  EXPECT_EQ(store->GetString("nul"), text_with_nul);
  EXPECT_TRUE(Logger::Instance().All().empty());
}

TEST_F(StoreTest, FlushWritesOnlyTheKeysThatChanged) {
  {
    auto store = Store::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("mine", 1);
    store->SetInt("theirs", 1);
    ASSERT_TRUE(store->Save());
    // Someone else edits a key this store did not touch since...
    RawDb raw(file_);
    // If the next Save wrote all its keys, this 99 would be replaced by the 1 the store still
    // holds.
    ASSERT_TRUE(raw.Exec("UPDATE prefs SET value = 99 WHERE key = 'theirs'"));
    store->SetInt("mine", 2);
    store->SetInt("theirs", 1);  // ...and writing the same value again is no change either
    ASSERT_TRUE(store->Save());
  }
  RawDb raw(file_);
  EXPECT_EQ(raw.Value("mine"), "2");
  EXPECT_EQ(raw.Value("theirs"), "99");
}

TEST_F(StoreTest, TickFlushesAtMostOncePerIntervalAndPauseFlushesAtOnce) {
  auto store = Store::Open(file_);
  ASSERT_NE(store, nullptr);
  RawDb raw(file_);

  store->Tick(100.0);  // the engine's clock need not start at zero
  store->SetInt("n", 1);
  // The interval is one second, counted here from the tick at 100.0: after 0.5 s nothing is
  // written, after exactly 1.0 s the value goes out.
  store->Tick(100.5);
  EXPECT_EQ(raw.Value("n"), std::nullopt) << "flushed before the interval";
  store->Tick(101.0);
  EXPECT_EQ(raw.Value("n"), "1");

  store->SetInt("n", 2);
  store->Tick(101.2);
  // The last flush was at 101.0, so 0.9 s have passed and the write must still wait until 102.0.
  store->Tick(101.9);
  EXPECT_EQ(raw.Value("n"), "1");
  store->Tick(102.0);
  EXPECT_EQ(raw.Value("n"), "2");

  // Nothing changed for a while: the next change goes out on the next frame.
  store->Tick(110.0);
  store->SetInt("n", 3);
  store->Tick(110.02);
  EXPECT_EQ(raw.Value("n"), "3");

  store->SetInt("n", 4);
  store->OnPause();
  EXPECT_EQ(raw.Value("n"), "4");
  // An explicit flush restarts the interval.
  store->SetInt("n", 5);
  // OnPause is given no time, so the new interval counts from the first tick after it. From 110.5,
  // the tick at 111.4 is 0.9 s in and too early, while 111.5 completes the second. Counted from
  // 110.02, the tick at 111.4 would already have flushed.
  store->Tick(110.5);
  store->Tick(111.4);
  EXPECT_EQ(raw.Value("n"), "4");
  store->Tick(111.5);
  EXPECT_EQ(raw.Value("n"), "5");

  store->SetInt("n", 6);
  store->OnQuit();
  EXPECT_EQ(raw.Value("n"), "6");
  EXPECT_FALSE(store->Dirty());
}

TEST_F(StoreTest, FileIsWalModeAndDroppingTheStoreFlushes) {
  {
    auto store = Store::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetString("k", "v");
  }
  RawDb raw(file_);
  // WAL mode is recorded in the database file, so a new connection reports what the store set.
  EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.Value("k"), "v");
}

// Each case writes something that is not a good store where the store file goes.
struct DamageCase {
  // Becomes part of the test's name through the generator below, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  // Runs on a path where no file exists yet. A plain function pointer is enough because the
  // lambdas below capture nothing.
  void (*make)(const fs::path& file);
};

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

void MakeGoodStore(const fs::path& file, int rows) {
  auto store = Store::Open(file);
  for (int i = 0; i < rows; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  store->Save();
}

const DamageCase kDamageCases[] = {
    {"garbage", [](const fs::path& f) { WriteFile(f, std::string(5000, 'x')); }},
    {"garbage_with_wal",
     [](const fs::path& f) {
       WriteFile(f, "not a database at all, really not");
       WriteFile(f.string() + "-wal", "stale journal");
     }},
    {"other_schema", [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE other(x)"); }},
    {"wrong_columns",
     [](const fs::path& f) {
       RawDb(f).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, v); PRAGMA user_version = 1;");
     }},
    {"unknown_version",
     [](const fs::path& f) {
       // Table and row are real here; the version number alone must get the file set aside.
       MakeGoodStore(f, 1);
       RawDb(f).Exec("PRAGMA user_version = 7");
     }},
    {"corrupt_pages",
     [](const fs::path& f) {
       MakeGoodStore(f, 200);
       // Moves the log's pages into the main file and empties the log. Otherwise good copies of
       // the pages could still be read from the log in place of the scribbled ones.
       RawDb(f).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
       // Keep the 100-byte header and the schema page, scribble over the table's pages.
       std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
       // Starts eight bytes into the second 4096-byte page. The 8000 bytes cover offsets 4104 to
       // 12103, which is nearly all of pages 2 and 3.
       io.seekp(4096 + 8);
       std::string junk(8000, '\x7f');
       io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     }},
};

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamageTest, DamagedFileIsMovedAsideReportedAndReplaced) {
  GetParam().make(file_);
  // Read before the open, which puts a new file at this path.
  const std::string original = ReadAll(file_);
  const bool had_wal = fs::exists(file_.string() + "-wal");
  Logger::Instance().Clear();

  auto store = Store::Open(file_);
  ASSERT_NE(store, nullptr);
  // Two of the cases wrote key0, so its absence shows that this is a new store and not the old
  // file opened again.
  EXPECT_FALSE(store->HasKey("key0"));

  bool reported = false;
  for (const LogLine& line : Logger::Instance().All())
    if (line.level == LogLevel::Error && line.text.find(file_.string()) != std::string::npos &&
        line.text.find("damaged") != std::string::npos)
      reported = true;
  EXPECT_TRUE(reported);

  std::vector<fs::path> copies = DamagedCopies(dir_.path());
  ASSERT_FALSE(copies.empty());
  const fs::path& moved = copies.front();
  EXPECT_EQ(ReadAll(moved), original) << "the damaged file must be kept as found";
  const std::string stamp =
      moved.filename().string().substr(std::string("prefs.db.damaged-").size());
  ASSERT_EQ(stamp.size(), 16u) << stamp;  // yyyymmddThhmmssZ
  EXPECT_EQ(stamp[8], 'T');
  EXPECT_EQ(stamp[15], 'Z');
  // The log has to move with its database: left behind, it would lie beside the fresh store under
  // the very name SQLite looks for.
  if (had_wal) {
    EXPECT_TRUE(fs::exists(moved.string() + "-wal"));
    EXPECT_EQ(ReadAll(moved.string() + "-wal"), "stale journal");
  }

  // The fresh store is a working one.
  store->SetInt("new", 5);
  ASSERT_TRUE(store->Save());
  store.reset();
  auto again = Store::Open(file_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetInt("new"), 5);
  // Opening the replacement must not set anything aside again.
  EXPECT_EQ(DamagedCopies(dir_.path()).size(), copies.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage where rows still read: 480 bytes over one page of the file, chosen by what it holds.
struct RecoveryCase {
  const char* what;
  const char* page;  // SQL giving the page number to damage
  // False when the damaged page is the only home of some rows, so that part of them must be
  // missing.
  bool everyRow;     // every setting comes back
};

class StoreRecoveryTest : public StoreTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(StoreRecoveryTest, ReadableRowsOfADamagedStoreAreCarriedIntoTheNewOne) {
  {
    auto store = Store::Open(file_);
    store->SetInt("wallet", 90000);
    // 300 values of 100 characters take over 30,000 bytes, so the table spreads over enough leaf
    // pages for one_table_leaf to pick the fourth.
    for (int i = 0; i < 300; ++i)
      store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(store->Save());
  }
  int page = 0;
  {
    RawDb raw(file_);
    raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    page = std::stoi(raw.One(GetParam().page));
  }
  // Page 1 holds the file header and the schema, and damage there would be another case than the
  // ones meant here.
  ASSERT_GT(page, 1);
  {
    std::fstream io(file_, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from one, so page 5 starts at 16384 and the junk covers 16400 to 16879. The
    // first 16 bytes, which include the page's b-tree header, stay intact.
    io.seekp((page - 1) * 4096 + 16);
    std::string junk(480, '\x5a');
    io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  Logger::Instance().Clear();
  auto store = Store::Open(file_);
  ASSERT_NE(store, nullptr);
  // Counts the databases set aside without their "-wal" and "-shm" companions, whose names also
  // contain ".damaged-".
  auto moved = [&] {
    int n = 0;
    for (const fs::path& p : DamagedCopies(dir_.path()))
      n += p.extension() != ".damaged" && p.string().find("-wal") == std::string::npos &&
           p.string().find("-shm") == std::string::npos;
    return n;
  };
  ASSERT_EQ(moved(), 1) << "the damaged file is still moved aside";
  EXPECT_TRUE(Logger::Instance().Contains("store: recovered "));
  int kept = 0;
  for (int i = 0; i < 300; ++i) kept += store->HasKey("key" + std::to_string(i));
  if (GetParam().everyRow) {
    EXPECT_EQ(store->GetInt("wallet"), 90000);
    EXPECT_EQ(kept, 300);
    EXPECT_TRUE(Logger::Instance().Contains("every row was read"));
  } else {
    // A 4096-byte page holds at most 40 values of 100 characters, so losing one page leaves at
    // least 260 of the 300 keys.
    EXPECT_GT(kept, 200) << "only the rows of the one damaged page are lost";
    EXPECT_LT(kept, 300);
    EXPECT_TRUE(Logger::Instance().Contains("could not be read"));
  }
  // What was recovered is in the new file, not only in memory.
  store.reset();
  auto again = Store::Open(file_);
  int keptAgain = 0;
  for (int i = 0; i < 300; ++i) keptAgain += again->HasKey("key" + std::to_string(i));
  EXPECT_EQ(keptAgain, kept);
  EXPECT_EQ(moved(), 1);
}

// The index repeats keys that the table also holds, so every row can be read without it; a table
// leaf holds its rows alone. The dbstat table exists only in an SQLite built with
// SQLITE_ENABLE_DBSTAT_VTAB. Without it One returns "<error>" and std::stoi throws.
const RecoveryCase kRecoveryCases[] = {
    {"key_index", "SELECT rootpage FROM sqlite_schema WHERE type = 'index'", true},
    {"one_table_leaf",
     "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' ORDER BY pageno "
     "LIMIT 1 OFFSET 3",
     false},
};
INSTANTIATE_TEST_SUITE_P(Cases, StoreRecoveryTest, ::testing::ValuesIn(kRecoveryCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(StoreTest, SecondDamageInOneSecondGetsItsOwnName) {
  // The stamp in the name counts whole seconds, so two quick passes can ask for the same name.
  // Each store is a temporary and is closed before the next pass overwrites the file.
  for (int i = 0; i < 2; ++i) {
    WriteFile(file_, "junk " + std::to_string(i));
    ASSERT_NE(Store::Open(file_), nullptr);
  }
  std::vector<fs::path> copies = DamagedCopies(dir_.path());
  ASSERT_EQ(copies.size(), 2u);
  // Compared as a set because the order of the two names says nothing about which file came first.
  std::set<std::string> contents{ReadAll(copies[0]), ReadAll(copies[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"junk 0", "junk 1"}));
}

TEST_F(StoreTest, OpenFailsCleanlyWhenTheFileCannotBeHad) {
  WriteFile(dir_.path() / "plainfile", "x");
  fs::create_directory(dir_.path() / "adir");
  // A plain file where a parent directory is needed, a directory where the file should be, and no
  // path at all.
  const fs::path cases[] = {dir_.path() / "plainfile" / "sub" / "prefs.db", dir_.path() / "adir",
                            ""};
  for (const fs::path& file : cases) {
    Logger::Instance().Clear();
    EXPECT_EQ(Store::Open(file), nullptr) << file;
    auto lines = Logger::Instance().All();
    ASSERT_EQ(lines.size(), 1u) << file;
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("store: "), std::string::npos);
  }
  // None of these is damage, so the directory in the file's place must not be renamed.
  EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
}

TEST_F(StoreTest, InMemoryStoreAndProcessWidePrefs) {
  auto mem = Store::InMemory();
  mem->SetInt("x", 3);
  // With no file behind it there is nothing to flush, so a change leaves the store clean and Save
  // succeeds.
  EXPECT_FALSE(mem->Dirty());
  EXPECT_TRUE(mem->Save());
  EXPECT_EQ(mem->GetInt("x"), 3);
  EXPECT_TRUE(mem->File().empty());

  Prefs().SetString("probe", "default store");
  EXPECT_EQ(Prefs().GetString("probe"), "default store");
  auto file_store = Store::Open(file_);
  ASSERT_NE(file_store, nullptr);
  // Kept only to compare addresses, since the move hands ownership to SetPrefs. It must not be
  // used once SetPrefs(nullptr) has closed that store.
  Store* raw = file_store.get();
  SetPrefs(std::move(file_store));
  EXPECT_EQ(&Prefs(), raw);
  EXPECT_FALSE(Prefs().HasKey("probe"));
  Prefs().SetInt("via_prefs", 8);
  // Also needed for later tests: the temporary directory goes with this test, and the process-wide
  // store must not stay tied to a file in it.
  SetPrefs(nullptr);  // flushes and closes the file store
  EXPECT_TRUE(Prefs().File().empty());
  EXPECT_EQ(RawDb(file_).Value("via_prefs"), "8");
}

TEST_F(StoreTest, DataDirectoryFollowsOverrideThenXdgThenHome) {
  const fs::path root = dir_.path();
  struct Case {
    std::string override_dir;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    fs::path expected;
  };
  // Each row gives the override, XDG_DATA_HOME, HOME and the expected path. The override is used
  // as it stands, while the XDG directory gains "estrada". An unset, empty or relative
  // XDG_DATA_HOME falls back to HOME.
  const Case cases[] = {
      {(root / "cli").string(), (root / "xdg").string(), root.string(), root / "cli"},
      {"", (root / "xdg").string(), root.string(), root / "xdg" / "estrada"},
      {"", std::nullopt, (root / "home").string(), root / "home" / ".local/share/estrada"},
      {"", "", (root / "home2").string(), root / "home2" / ".local/share/estrada"},
      {"", "relative/xdg", (root / "home3").string(), root / "home3" / ".local/share/estrada"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    fs::path got = DataDirectory(c.override_dir);
    EXPECT_EQ(got, c.expected);
    ASSERT_TRUE(fs::is_directory(got)) << got;
    struct stat st {};
    ASSERT_EQ(::stat(got.c_str(), &st), 0);
    // The expected paths all differ and none exists beforehand, so this is the mode DataDirectory
    // gave a directory it had just made.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << got;
  }
}

}  // namespace
}  // namespace estrada
