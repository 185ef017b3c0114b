/*
 * Keeps typed settings in memory and mirrors them to one SQLite table. Getters and setters work on
 * the values_ map; Touch records changed keys in dirty_, and Flush writes them in one transaction
 * when Tick, Save or the destructor asks for it. Store::Open checks the file first, moves a
 * damaged one aside, starts a new store and carries over the rows Recover can still read. A store
 * without a database behaves the same but saves nothing. Prefs and SetPrefs manage the store
 * shared by the whole process, and DataDirectory finds and creates the data folder.
 */
#include "platform/store/store.h"
#include "platform/store/utc_stamp.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"

namespace estrada {

namespace {

namespace fs = std::filesystem;

// These numbers are stored in the kind column, so they are part of the file format and must stay
// within the CHECK range of kCreateSchema.
constexpr int kKindFloat = 0;
constexpr int kKindInt = 1;
constexpr int kKindText = 2;
// Must equal the user_version set in kCreateSchema; a prefs file with another number is moved
// aside without recovering its rows.
constexpr int kSchemaVersion = 1;
// Long enough to ride out another process's short checkpoint; a store held open elsewhere for
// longer is reported, not treated as damage.
constexpr int kBusyTimeoutMs = 2000;

// The value column has no declared type, so SQLite stores each value as it was bound and ReadRow
// can compare its storage class with kind.
const char* const kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind BETWEEN 0 AND 2),"
    " value);"
    "PRAGMA user_version = 1;";

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs
    // no test.
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  int prepare_rc() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  // The text has to be fetched before its size: this call may convert the value to UTF-8, and
  // sqlite3_column_bytes then counts the converted bytes. Using that count keeps embedded zero
  // bytes; NULL becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}

bool IsDamageCode(int rc) {
  // Extended codes carry the primary one in their low byte: SQLITE_CORRUPT_INDEX is 779 = 3 * 256
  // + 11, and 779 & 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// kDamaged makes Open move the file aside and start again; kFailed, for a busy or read-only file
// for example, makes it give up and leave the file where it is.
enum class OpenOutcome { kOk, kDamaged, kFailed };

struct OpenResult {
  OpenOutcome outcome;
  std::string reason;  // why the file is damaged or could not be opened
  // Damage to a store of ours, whose rows may still be read; not a file of another layout or a
  // newer version, whose rows this game must not take for its own.
  bool recoverable = true;
};

// Reads the connection's last error, so it has to be called before another call on db replaces
// that error.
OpenResult Failed(sqlite3* db, const std::string& what) {
  std::string reason = what + ": " + sqlite3_errmsg(db);
  return {IsDamageCode(sqlite3_extended_errcode(db)) ? OpenOutcome::kDamaged : OpenOutcome::kFailed,
          reason};
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The integrity and schema checks on a freshly opened connection. Creates the schema in an empty
// database.
OpenResult CheckAndPrepare(sqlite3* db) {
  {
    // This statement is stepped once and not run to its end, so the enclosing block matters: it
    // finalises it before journal_mode is set below, and SQLite refuses to switch to WAL while
    // another statement is active.
    Statement check(db, "PRAGMA quick_check");
    if (!check.ok()) return Failed(db, "quick_check");
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return Failed(db, "quick_check");
    std::string answer = ColumnText(check.get(), 0);
    if (answer != "ok") {
      // The report can run to a line per page; the first problem is enough for the log.
      std::string first = answer.substr(0, answer.find('\n', answer.find('\n') + 1));
      // By now first holds at most two lines of the report. With no line break at all, npos + 1
      // wraps to 0, the second search fails too and the whole answer is kept.
      for (char& c : first)
        if (c == '\n') c = ' ';
      return {OpenOutcome::kDamaged, "quick_check reports: " + first.substr(0, 200)};
    }
  }

  bool has_prefs = false;
  bool has_other_tables = false;
  {
    Statement tables(db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
    if (!tables.ok()) return Failed(db, "reading the schema");
    int rc;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
      if (ColumnText(tables.get(), 0) == "prefs") {
        has_prefs = true;
      } else {
        has_other_tables = true;
      }
    }
    if (rc != SQLITE_DONE) return Failed(db, "reading the schema");
  }

  // A new file has no tables and gets the schema. One with tables but no prefs belongs to
  // something else, so its rows are not to be recovered.
  if (!has_prefs) {
    if (has_other_tables)
      return {OpenOutcome::kDamaged, "not a settings store (no prefs table)", false};
    // The switch to WAL comes before BEGIN because SQLite cannot make it inside a transaction.
    if (!Exec(db, "PRAGMA journal_mode = WAL")) return Failed(db, "journal_mode");
    if (!Exec(db, "BEGIN IMMEDIATE")) return Failed(db, "creating the schema");
    // Table and version number commit together; a prefs table left with version 0 would be taken
    // for an unknown version at the next start.
    if (!Exec(db, kCreateSchema) || !Exec(db, "COMMIT")) {
      // The reason is taken before ROLLBACK, which would replace the connection's last error.
      OpenResult r = Failed(db, "creating the schema");
      Exec(db, "ROLLBACK");
      return r;
    }
    return {OpenOutcome::kOk, ""};
  }

  {
    Statement version(db, "PRAGMA user_version");
    if (!version.ok() || sqlite3_step(version.get()) != SQLITE_ROW)
      return Failed(db, "user_version");
    int v = sqlite3_column_int(version.get(), 0);
    if (v != kSchemaVersion)
      return {OpenOutcome::kDamaged, "unknown schema version " + std::to_string(v), false};
  }
  {
    // Column name, declared type and primary-key position, in order.
    struct Column {
      const char* name;
      const char* type;
      int pk;
    };
    // The type of value is empty because the schema declares none. pk counts from 1 within the
    // primary key and is 0 outside it.
    const Column expected[] = {{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}};
    Statement info(db, "PRAGMA table_info(prefs)");
    if (!info.ok()) return Failed(db, "table_info");
    size_t n = 0;
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      // Columns 1, 2 and 5 of table_info are the name, the type and the key position. The count is
      // tested first, so a fourth column is refused before expected is read past its end.
      if (n >= std::size(expected) || ColumnText(info.get(), 1) != expected[n].name ||
          ColumnText(info.get(), 2) != expected[n].type ||
          sqlite3_column_int(info.get(), 5) != expected[n].pk)
        return {OpenOutcome::kDamaged, "prefs table has an unexpected layout", false};
      ++n;
    }
    if (rc != SQLITE_DONE) return Failed(db, "table_info");
    if (n != std::size(expected))
      return {OpenOutcome::kDamaged, "prefs table has an unexpected layout", false};
  }

  // WAL keeps a reader from ever seeing half a flush and makes each commit one append; NORMAL
  // sync is enough for a killed process (only a power cut can lose the last commit).
  Statement wal(db, "PRAGMA journal_mode = WAL");
  if (!wal.ok() || sqlite3_step(wal.get()) != SQLITE_ROW) return Failed(db, "journal_mode");
  if (ColumnText(wal.get(), 0) != "wal")
    Log::Warning("store: WAL journal not available, using " + ColumnText(wal.get(), 0));
  return {OpenOutcome::kOk, ""};
}

// On kOk the caller owns the connection in *out; on the other outcomes it is closed here and *out
// stays as it was.
OpenResult TryOpen(const fs::path& file, sqlite3** out) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed.
    // It is null when there was no memory for it, so the message then comes from the code.
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return {OpenOutcome::kFailed, reason};
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file is known to be good, closing must not checkpoint a WAL into it: a damaged
  // store is moved aside exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  OpenResult r = CheckAndPrepare(db);
  // A read-write open falls back to read-only when the system forbids writing, which would
  // otherwise come to light only at a later write.
  if (r.outcome == OpenOutcome::kOk && sqlite3_db_readonly(db, "main") == 1)
    r = {OpenOutcome::kFailed, "the file is read-only"};
  if (r.outcome == OpenOutcome::kOk && !Exec(db, "PRAGMA synchronous = NORMAL"))
    r = Failed(db, "synchronous");
  if (r.outcome != OpenOutcome::kOk) {
    sqlite3_close_v2(db);
    return r;
  }
  *out = db;
  return r;
}

// Renames the damaged file and its journal companions to one free "<file>.damaged-<stamp>" name.
bool MoveAside(const fs::path& file, fs::path* moved_to) {
  std::string base = file.string() + ".damaged-" + UtcStamp();
  std::string target = base;
  std::error_code ec;
  // Tries base, then base-2, base-3 and so on, until neither that name nor its -wal companion
  // exists.
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) {
    Log::ErrorAlways("store: cannot move damaged " + file.string() + " aside: " + ec.message());
    return false;
  }
  // SQLite finds a journal by the name of its database, so the companions take the same new
  // prefix; Recover depends on this to read the moved WAL.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = file.string() + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, target + suffix, ec);
    if (ec) {
      // A stale journal beside a fresh store would be replayed into it: stop rather than risk that.
      Log::ErrorAlways("store: cannot move " + side.string() + " aside: " + ec.message());
      return false;
    }
  }
  *moved_to = target;
  return true;
}

// Prefs and SetPrefs share this one pointer. As a local static it is built on first use, so it
// does not depend on the initialisation order of other files.
std::unique_ptr<Store>& CurrentPrefs() {
  static std::unique_ptr<Store> current;
  return current;
}

}  // namespace

std::unique_ptr<Store> Store::Open(const fs::path& file) {
  if (file.empty()) {
    Log::ErrorAlways("store: no file name given");
    return nullptr;
  }
  std::error_code ec;
  fs::path dir = file.parent_path();
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
      Log::ErrorAlways("store: cannot create directory " + dir.string() + ": " +
                       (ec ? ec.message() : "not a directory"));
      return nullptr;
    }
  }
  if (fs::is_directory(file, ec)) {
    Log::ErrorAlways("store: cannot open " + file.string() + ": it is a directory");
    return nullptr;
  }

  std::unique_ptr<Store> store(new Store());
  store->file_ = file;
  // Recovered rows wait here, apart from the store, until the new database has opened and loaded.
  std::unordered_map<std::string, Value> recovered;
  // Runs at most twice. Damage in the first round moves the file aside and tries again with a
  // fresh one; damage in the second, or kFailed in either, returns nullptr.
  for (int attempt = 0;; ++attempt) {
    sqlite3* db = nullptr;
    OpenResult r = TryOpen(file, &db);
    if (r.outcome == OpenOutcome::kOk) {
      store->db_ = db;
      if (store->Load()) break;
      // The rows themselves turned out unreadable: treat like any other damage.
      r = Failed(db, "reading the settings");
      // The store is reused in the next round or destroyed on return, so it must keep neither the
      // closed handle nor a half-loaded map.
      sqlite3_close_v2(db);
      store->db_ = nullptr;
      store->values_.clear();
    }
    if (r.outcome == OpenOutcome::kFailed || attempt > 0) {
      Log::ErrorAlways("store: cannot open " + file.string() + ": " + r.reason);
      return nullptr;
    }
    fs::path moved_to;
    if (!MoveAside(file, &moved_to)) return nullptr;
    Log::ErrorAlways("store: " + file.string() + " is damaged (" + r.reason + "); moved to " +
                     moved_to.string() + ", starting a new store");
    if (r.recoverable) store->Recover(moved_to, recovered);
  }
  // The file has passed its checks and loaded, so closing may fold the WAL into it again; this
  // reverses the setting made in TryOpen.
  sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (!recovered.empty()) {
    for (auto& [key, value] : recovered) {
      store->values_[key] = std::move(value);
      store->dirty_.insert(key);
    }
    // Written at once instead of waiting for Tick. If it fails, the keys stay dirty and a later
    // Flush tries again.
    store->Flush();
  }
  return store;
}

std::unique_ptr<Store> Store::InMemory() {
  return std::unique_ptr<Store>(new Store());
}

Store::~Store() {
  // The last chance to save pending changes. sqlite3_close_v2 accepts null, so a store without a
  // database needs no test.
  if (Dirty()) Flush();
  sqlite3_close_v2(db_);
}

// Takes key, kind and value from three neighbouring columns starting at first: Load passes 0,
// Recover passes 1 because its rows begin with the rowid. When the stored type does not fit the
// kind, it adds nothing and returns false.
bool Store::ReadRow(sqlite3_stmt* s, int first,
                    std::unordered_map<std::string, Value>& values) const {
  std::string key = ColumnText(s, first);
  int kind = sqlite3_column_int(s, first + 1);
  const int v = first + 2;
  int type = sqlite3_column_type(s, v);
  if (kind == kKindFloat && type == SQLITE_NULL) {
    // SQLite keeps a NaN as NULL.
    values[key] = std::numeric_limits<float>::quiet_NaN();
  } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    values[key] = static_cast<float>(sqlite3_column_double(s, v));
  } else if (kind == kKindInt && type == SQLITE_INTEGER &&
             sqlite3_column_int64(s, v) >= std::numeric_limits<int32_t>::min() &&
             sqlite3_column_int64(s, v) <= std::numeric_limits<int32_t>::max()) {
    // The range test above makes this narrowing exact; 3000000000, for example, exceeds 2147483647
    // and goes to the mismatch branch.
    values[key] = static_cast<int32_t>(sqlite3_column_int64(s, v));
  } else if (kind == kKindText && type == SQLITE_TEXT) {
    values[key] = ColumnText(s, v);
  } else {
    // Left in the file untouched; the key reads as absent until the game writes it again.
    Log::Warning("store: " + file_.string() + ": ignoring key \"" + key +
                 "\" whose value does not match its kind");
    return false;
  }
  return true;
}

// A row that ReadRow refuses is skipped and does not fail the load. False means the query could
// not start or broke off, perhaps with some rows already in values_, which Open then clears.
bool Store::Load() {
  Statement rows(db_, "SELECT key, kind, value FROM prefs");
  if (!rows.ok()) return false;
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) ReadRow(rows.get(), 0, values_);
  return rc == SQLITE_DONE;
}

void Store::Recover(const fs::path& file, std::unordered_map<std::string, Value>& values) {
  sqlite3* db = nullptr;
  // With a journal beside it, read-write so that SQLite may read the WAL (and rebuild its index);
  // without, as an immutable file, so that nothing at all is created beside it. Either way the
  // damaged file itself is not written: no checkpoint on close, queries only.
  std::error_code ec;
  const bool wal = fs::exists(file.string() + "-wal", ec);
  std::string uri = "file:";
  for (char c : file.string()) {
    // These characters have a meaning in a URI: an unescaped ? would begin the parameters and #
    // would cut off the rest. A file named a#1 becomes a%231. The buffer holds the percent sign,
    // two hex digits and the terminator.
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  if (!wal) uri += "?immutable=1";
  const int flags = SQLITE_OPEN_URI | (wal ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
  if (sqlite3_open_v2(uri.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    Log::ErrorAlways("store: nothing could be recovered from " + file.string() + ": " +
                     (db ? sqlite3_errmsg(db) : "cannot open"));
    sqlite3_close_v2(db);
    return;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec(db, "PRAGMA query_only = 1");
  // The table itself, in rowid order, never through the key index (the part most often hit):
  // first forwards until a page cannot be read, then backwards from the end to the same place.
  int64_t forwardStop = -1, backwardStop = -1, unreadable = 0;
  size_t read = 0;
  bool complete = false;
  std::string error;
  for (const char* sql : {"SELECT rowid, key, kind, value FROM prefs NOT INDEXED ORDER BY rowid",
                          "SELECT rowid, key, kind, value FROM prefs NOT INDEXED WHERE rowid > ?1 "
                          "ORDER BY rowid DESC"}) {
    // Tells the passes apart by the last letter of the query, C of DESC against d of rowid, so an
    // edit to the end of either text must keep that difference.
    const bool backwards = sql[std::strlen(sql) - 1] == 'C';
    Statement rows(db, sql);
    if (!rows.ok()) {
      error = sqlite3_errmsg(db);
      break;
    }
    // Rows up to forwardStop have been read, so the backward pass covers only those above it. If
    // the forward pass got nowhere this is -1, below the rowids that SQLite assigns by default.
    if (backwards) sqlite3_bind_int64(rows.get(), 1, forwardStop);
    int rc;
    int64_t last = -1;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      // The position and the read count advance even when ReadRow refuses the row: they track what
      // the file still yields, while unreadable counts values of the wrong type.
      last = sqlite3_column_int64(rows.get(), 0);
      ++read;
      if (!ReadRow(rows.get(), 1, values)) ++unreadable;
    }
    if (rc == SQLITE_DONE) {
      complete = true;  // the forward pass reached the end, or the backward pass met the forward
      break;
    }
    error = sqlite3_errmsg(db);
    if (backwards) {
      backwardStop = last;
    } else {
      forwardStop = last;
    }
  }
  sqlite3_close_v2(db);
  std::string names;
  for (const auto& [key, value] : values) {
    // Only keys are listed, not their values. The test precedes the append, so the list may pass
    // 400 characters by the last key added.
    if (names.size() > 400) {
      names += ", ...";
      break;
    }
    names += (names.empty() ? "" : ", ") + key;
  }
  std::string lost;
  if (complete && unreadable == 0) {
    lost = "every row was read";
  } else if (complete) {
    lost = std::to_string(unreadable) + " rows held values that do not match their kind";
  } else if (read == 0) {
    lost = "no row could be read (" + error + ")";
  } else if (backwardStop < 0) {
    // No second position is known, because the backward pass read nothing or could not start. With
    // one, reading up to rowid 40 forwards and down to 90 backwards is reported as a loss between
    // 40 and 90.
    lost = "the rows after rowid " + std::to_string(forwardStop) + " could not be read (" + error +
           ")";
  } else {
    lost = "the rows between rowid " + std::to_string(forwardStop) + " and " +
           std::to_string(backwardStop) + " could not be read (" + error + ")";
  }
  Log::ErrorAlways("store: recovered " + std::to_string(values.size()) + " settings from " +
                   file.string() + (values.empty() ? "" : " (" + names + ")") + "; " + lost);
}

float Store::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // Types are not converted: a key last written by SetInt gives def here. GetInt and GetString
  // follow the same rule.
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

int Store::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

// Deleted keys are marked as well; Flush finds them missing from values_ and removes their rows.
// Without a database there is nothing to save, so nothing is marked.
void Store::Touch(const std::string& key) {
  if (db_) dirty_.insert(key);
}

void Store::SetFloat(const std::string& key, float value) {
  // One call both looks up and inserts. A new key goes straight to Touch, while an unchanged value
  // returns early, so setting the same value every frame causes no write.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    const float* old = std::get_if<float>(&it->second);
    // Bitwise comparison: a NaN rewritten, or -0 over +0, is still a change.
    if (old && std::memcmp(old, &value, sizeof value) == 0) return;
    it->second = value;
  }
  Touch(key);
}

void Store::SetInt(const std::string& key, int value) {
  auto [it, inserted] = values_.try_emplace(key, static_cast<int32_t>(value));
  if (!inserted) {
    // old is null when the key held another type; the assignment below then replaces both value
    // and type, and the key counts as changed.
    const int32_t* old = std::get_if<int32_t>(&it->second);
    if (old && *old == value) return;
    it->second = static_cast<int32_t>(value);
  }
  Touch(key);
}

void Store::SetString(const std::string& key, const std::string& value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    const std::string* old = std::get_if<std::string>(&it->second);
    if (old && *old == value) return;
    it->second = value;
  }
  Touch(key);
}

bool Store::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void Store::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) Touch(key);
}

void Store::DeleteAll() {
  values_.clear();
  // Earlier changes need no writing once the whole table goes. Keys set after this call enter
  // dirty_ anew, and Flush writes them after its DELETE, so they survive.
  dirty_.clear();
  if (db_) wipe_all_ = true;
}

// Writes the pending changes as one transaction. On failure dirty_ and wipe_all_ stay as they are,
// so the next call does the whole work again.
bool Store::Flush() {
  if (!Dirty()) return true;
  if (!db_) {
    dirty_.clear();
    wipe_all_ = false;
    return true;
  }
  auto fail = [this](const char* what) {
    // One line per run of failures: a full disk would otherwise log every second.
    if (!last_flush_failed_)
      Log::ErrorAlways("store: cannot save " + file_.string() + " (" + what +
                       "): " + sqlite3_errmsg(db_));
    last_flush_failed_ = true;
    // Autocommit is on when no transaction is open, as after a failed BEGIN or when SQLite has
    // already rolled back by itself; ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
  };

  // Takes the write lock at the start, so a database locked by another writer fails here, after
  // the busy timeout, and not halfway through the keys.
  if (!Exec(db_, "BEGIN IMMEDIATE")) return fail("begin");
  if (wipe_all_ && !Exec(db_, "DELETE FROM prefs")) return fail("delete all");
  {
    Statement upsert(
        db_,
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) return fail("prepare");
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      sqlite3_stmt* s = it == values_.end() ? remove.get() : upsert.get();
      // SQLITE_STATIC means SQLite keeps the pointer without copying, so the text must not change
      // until the bindings are cleared below. It lives in dirty_ and values_, which this loop does
      // not alter.
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (it != values_.end()) {
        const Value& v = it->second;
        if (const float* f = std::get_if<float>(&v)) {
          sqlite3_bind_int(s, 2, kKindFloat);
          // SQLite stores a NaN bound here as NULL, which ReadRow turns back into NaN.
          sqlite3_bind_double(s, 3, *f);
        } else if (const int32_t* i = std::get_if<int32_t>(&v)) {
          sqlite3_bind_int(s, 2, kKindInt);
          sqlite3_bind_int(s, 3, *i);
        } else {
          const std::string& text = std::get<std::string>(v);
          sqlite3_bind_int(s, 2, kKindText);
          sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
      }
      int rc = sqlite3_step(s);
      // Resetting readies the statement for the next key, and clearing the bindings drops the
      // borrowed pointers. The result of the step is already kept in rc.
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      if (rc != SQLITE_DONE) return fail("write");
    }
  }
  if (!Exec(db_, "COMMIT")) return fail("commit");
  dirty_.clear();
  wipe_all_ = false;
  if (last_flush_failed_) Log::Info("store: saving " + file_.string() + " works again");
  last_flush_failed_ = false;
  return true;
}

bool Store::Save() {
  bool ok = Flush();
  // Makes the next Tick start a new interval instead of counting from the older flush. It is set
  // even when the flush failed.
  flushed_outside_tick_ = true;
  return ok;
}

void Store::Tick(double now_seconds) {
  // The first call, the first after a Save and one whose clock has gone backwards only set the
  // starting point and write nothing.
  if (!last_flush_time_ || flushed_outside_tick_ || now_seconds < *last_flush_time_) {
    last_flush_time_ = now_seconds;
    flushed_outside_tick_ = false;
    return;
  }
  // The time does not advance while nothing is dirty, so the first change after a quiet spell is
  // saved at the next Tick. After a flush it advances even on failure, which spaces the retries by
  // kFlushInterval.
  if (Dirty() && now_seconds - *last_flush_time_ >= kFlushInterval) {
    Flush();
    last_flush_time_ = now_seconds;
  }
}

void Store::OnPause() {
  Save();
}

bool Store::OnQuit() {
  return Save();
}

// With no store installed it makes one in memory, so callers get a usable reference; what they set
// there is lost when SetPrefs puts another in its place.
Store& Prefs() {
  std::unique_ptr<Store>& current = CurrentPrefs();
  if (!current) current = Store::InMemory();
  return *current;
}

void SetPrefs(std::unique_ptr<Store> store) {
  // Replacing the store destroys the old one, which flushes it and leaves references obtained from
  // Prefs dangling.
  CurrentPrefs() = std::move(store);
}

// The override wins, then XDG_DATA_HOME, then HOME, then a folder in the working directory. The
// path is returned even if the directory could not be made; that is only logged here.
fs::path DataDirectory(const std::string& override_dir) {
  fs::path dir;
  if (!override_dir.empty()) {
    dir = override_dir;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    // Relative values are invalid by the XDG rules and are ignored.
    dir = fs::path(xdg) / "estrada";
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    dir = fs::path(home) / ".local" / "share" / "estrada";
  } else {
    dir = fs::path(".estrada");
    Log::Warning("store: neither XDG_DATA_HOME nor HOME is set; using ./.estrada");
  }

  std::error_code ec;
  // Parents get the default permissions; only the last directory is made with 0700, through mkdir,
  // because create_directories takes no mode.
  if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
  // An existing entry is no failure and keeps its mode; the next branch checks that it is a
  // directory.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    Log::ErrorAlways("store: cannot create data directory " + dir.string() + ": " +
                     std::strerror(errno));
  } else if (!fs::is_directory(dir, ec)) {
    Log::ErrorAlways("store: data directory " + dir.string() + " is not a directory");
  }
  return dir;
}

}  // namespace estrada
