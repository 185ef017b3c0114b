// A killed game must never leave a broken or half-written store behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/store/store.h"
#include "platform/store/test_util.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

constexpr int kKeysPerSave = 25;

// Child: continues the counter from the store and saves forever, telling the parent after each
// Save that returned. Every key of one save holds the same value, so a torn flush would show.
[[noreturn]] void SaveForever(const fs::path& file, int report_fd) {
  auto store = Store::Open(file);
  if (!store) _exit(2);
  int v = store->GetInt("counter");
  for (;;) {
    ++v;
    store->SetInt("counter", v);
    for (int k = 0; k < kKeysPerSave; ++k) store->SetFloat("key" + std::to_string(k), float(v));
    // Text whose length varies makes the rows move between pages.
    store->SetString("text", std::string(static_cast<size_t>(v % 700), 'x') + std::to_string(v));
    if (!store->Save()) _exit(3);
    if (write(report_fd, &v, sizeof v) != sizeof v) _exit(4);
  }
}

// Reads the reports until `deadline`, keeping the last value confirmed. With `first_only`, returns
// as soon as one report came in.
void DrainUntil(int fd, std::chrono::steady_clock::time_point deadline, int* last,
                bool first_only = false) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    int buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    *last = buf[n / static_cast<ssize_t>(sizeof(int)) - 1];
    if (first_only) return;
  }
}

std::string QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return out;
}

TEST(StoreCrash, store_survives_kill_mid_flush) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "prefs.db";
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delay_ms(0, 150);
  int confirmed = 0;

  for (int round = 0; round < 8; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SaveForever(file, fds[1]);
    }
    close(fds[1]);
    int last = confirmed;
    // Once the child is saving, let it run a random while so the kill lands anywhere in a flush.
    DrainUntil(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(10), &last,
               /*first_only=*/true);
    const bool child_saved = last > confirmed;
    DrainUntil(fds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms(rng)),
               &last);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself, status " << status;
    ASSERT_TRUE(child_saved) << "round " << round << ": the child never completed a save";
    // Reports written before the kill are still in the pipe.
    int flags = fcntl(fds[0], F_GETFL);
    fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
    DrainUntil(fds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(5), &last);
    close(fds[0]);
    confirmed = last;

    // What the next start of the game finds.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(QueryText(db, "PRAGMA integrity_check"), "ok") << "round " << round;
    sqlite3_close_v2(db);

    auto store = Store::Open(file);
    ASSERT_NE(store, nullptr);
    const int stored = store->GetInt("counter");
    // The kill may land after a commit but before its report: one ahead is fine.
    EXPECT_GE(stored, confirmed) << "round " << round << ": a completed save was lost";
    EXPECT_LE(stored, confirmed + 1) << "round " << round;
    for (int k = 0; k < kKeysPerSave; ++k)
      ASSERT_EQ(store->GetFloat("key" + std::to_string(k)), float(stored))
          << "round " << round << ": torn flush at key" << k;
    EXPECT_EQ(store->GetString("text"),
              std::string(static_cast<size_t>(stored % 700), 'x') + std::to_string(stored));
    confirmed = stored;
  }
  RecordProperty("saves_completed", confirmed);
}

}  // namespace
}  // namespace estrada
