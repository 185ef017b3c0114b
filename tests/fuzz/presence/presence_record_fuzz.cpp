// Fuzz entry point for the presence records: the game's reader of a record, and the database's
// acceptance of one. Whatever the body, nothing crashes (a deeply nested body included); what the
// reader accepts reads back the same from its own text; what the database stores is canonical
// (storing it again stores the same bytes) and is what a read returns.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/presence/presence_db.h"
#include "net/presence.h"
#include "platform/engine/log.h"

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace estrada;
  const std::string body(reinterpret_cast<const char*>(data), size);
  Logger::Instance().Clear();
  if (auto record = jsonzinho::Parse(body)) {
    auto again = jsonzinho::Parse(record->ToJson());
    Require(again && again->Players == record->Players);
  }
  auto db = PresenceDatabase::InMemory(std::string(40, 'k'));
  std::string stored;
  const auto result = db->Put("7001", body, &stored);
  if (result == PresenceDatabase::PutResult::Stored) {
    Require(PresenceDatabase::DepthWithin(stored, PresenceDatabase::kMaxDepth));
    std::string twice;
    Require(db->Put("7001", stored, &twice) == PresenceDatabase::PutResult::Stored);
    Require(twice == stored);
    Require(db->Get("7001") == stored);
  } else {
    Require(!db->Get("7001"));
  }
  return 0;
}
