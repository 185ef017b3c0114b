#pragma once
// The key-value settings store that holds all of the player's progress.
//
// Values are typed: a key holds one float, int or text at a time. Writes land in memory at once
// and reads are served from memory; the file is brought up to date by a flush, which writes only
// the keys changed or deleted since the previous flush, in one SQLite transaction. A process killed
// at any moment therefore leaves the file at the last completed flush, never half-written.
//
// File layout (SQLite, WAL journal, synchronous=NORMAL, user_version 1):
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,
//                      kind INTEGER NOT NULL CHECK(kind BETWEEN 0 AND 2),  -- 0 float, 1 int, 2
//                      text value)                                           -- REAL, INTEGER or
//                      TEXT
// The value column has no declared type (no affinity), so SQLite keeps each value in its own
// storage class; a NaN float is kept as NULL.
//
// A file that is not a SQLite database, fails `PRAGMA quick_check` or holds another schema is moved
// aside (with its -wal and -shm) to "<file>.damaged-<UTC yyyymmddThhmmssZ>" and a fresh store is
// started in its place; the move is logged as an error naming both files. Whatever rows of the
// prefs table can still be read from the damaged file (a damaged index leaves every row readable;
// a damaged leaf loses only its own rows) are carried into the new store, and the log says how
// many settings were recovered and which rows could not be read. The store's errors always reach
// stderr as well as the log.
//
// Main-thread only, like the rest of the engine's object model.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace estrada {

class Store {
 public:
  // The store flushes by itself at most this often (seconds of the engine's clock).
  static constexpr double kFlushInterval = 1.0;

  // Opens or creates the store in `file`, creating its directory if needed. Returns nullptr (and
  // logs an error) when the file cannot be opened or created; never throws.
  static std::unique_ptr<Store> Open(const std::filesystem::path& file);
  // A store with no file behind it: flushes succeed and write nothing.
  static std::unique_ptr<Store> InMemory();

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  // Flushes what is still pending, so dropping a store loses nothing that was written to it.
  ~Store();

  // Reads return `def` when the key is absent or holds a value of another kind.
  float GetFloat(const std::string& key, float def = 0.0f) const;
  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;

  // A write replaces whatever the key held, of whichever kind.
  void SetFloat(const std::string& key, float value);
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Flushes now. False (and an error logged) when the transaction failed; the pending changes are
  // kept and the next flush tries again.
  bool Save();
  // Called by the engine every frame with its clock (seconds). Flushes when something changed and
  // at least kFlushInterval has passed since the last flush. The first call only sets the origin.
  void Tick(double now_seconds);
  void OnPause();
  // False when the final flush failed: the last changes are lost, and the caller says so.
  bool OnQuit();

  // True when changes are waiting for a flush.
  bool Dirty() const { return wipe_all_ || !dirty_.empty(); }
  // The file behind the store; empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<float, int32_t, std::string>;

  Store() = default;
  void Touch(const std::string& key);
  bool Flush();
  bool Load();
  // One row (key, kind, value from column `first` on) into `values`; false, logged, when the value
  // does not match its kind.
  bool ReadRow(sqlite3_stmt* row, int first, std::unordered_map<std::string, Value>& values) const;
  // What can be read of the prefs rows of the damaged file at `file`, into `values`.
  void Recover(const std::filesystem::path& file, std::unordered_map<std::string, Value>& values);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, Value> values_;
  // Keys whose in-memory state differs from the file: written if present, deleted if absent.
  std::unordered_set<std::string> dirty_;
  // DeleteAll() since the last flush: the flush empties the table before writing `dirty_`.
  bool wipe_all_ = false;
  std::optional<double> last_flush_time_;
  // A flush happened outside Tick (Save, pause, quit); the next Tick restarts the interval there.
  bool flushed_outside_tick_ = false;
  bool last_flush_failed_ = false;
};

// The process-wide store the game reads and writes. Until SetPrefs is called it is an in-memory
// store, so tests and tools that never open a file still work.
Store& Prefs();
// Replaces the current store (the previous one is flushed and closed). nullptr goes back to a
// fresh in-memory store.
void SetPrefs(std::unique_ptr<Store> store);

// Where the game keeps its files: `override_dir` when given, else $XDG_DATA_HOME/estrada, else
// $HOME/.local/share/estrada. Created (mode 0700) when missing; a failure is logged and the path
// still returned, so the caller's own open reports what went wrong.
std::filesystem::path DataDirectory(const std::string& override_dir = "");

}  // namespace estrada
