// Fuzz entry point for the network decoders and the state bundle's splitter. Whatever the bytes, decoding must not crash, read
// out of bounds or hit undefined behaviour; and whatever decodes must encode back to exactly the
// same bytes, since every layout is canonical (strict bools, exact text counts, raw float bits).
// Built as a libFuzzer target by this folder's CMakeLists.txt under clang, and replayed with
// random and mutated packets by the netlayer tests in every build.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/netlayer/message.h"
#include "platform/netlayer/syncvar.h"

namespace estrada::fuzz {

// A component record with every wire kind, texts both optional, shaped like the game's largest.
struct Record {
  int32_t carga = -1;
  NetText url;
  NetText urlVidros;
  bool farol = false, lameiro = false, antena = false, foguinho = false, letreiro = false;
  bool defletor = false, caixaSom = false;
  NetText letreiroTexto;
  NetText apelido;
  float r = 1, g = 1, b = 1;
  bool chassi = true, buzina = false;
  Vec3 porta;
  Quat giro;
  uint32_t contador = 0;
  using Sync = SyncTable<Record, &Record::carga, &Record::url, &Record::urlVidros, &Record::farol,
                         &Record::lameiro, &Record::antena, &Record::foguinho, &Record::letreiro,
                         &Record::defletor, &Record::caixaSom, &Record::letreiroTexto,
                         &Record::apelido, &Record::r, &Record::g, &Record::b, &Record::chassi,
                         &Record::buzina, &Record::porta, &Record::giro, &Record::contador>;
};

// Arguments of a command: int32 then vector3.
struct Args {
  int32_t i = 0;
  Vec3 v;
  template <NetStream S>
  bool Serialize(S& s) {
    return SerializeInt32(s, i) && SerializeVector3(s, v);
  }
};

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// Reads `bytes` as a delta (and as an initial record); what reads must write back identically.
inline void CheckRecord(std::span<const uint8_t> bytes) {
  {
    Record rec;
    ReadStream r(bytes);
    SyncMask mask = 0;
    if (Record::Sync::ReadDelta(r, rec, &mask)) {
      std::vector<uint8_t> out;
      WriteStream w(out);
      Require(Record::Sync::WriteDelta(w, rec, mask));
      Require(out.size() == r.offset());
      Require(std::equal(out.begin(), out.end(), bytes.begin()));
    }
  }
  {
    Record rec;
    ReadStream r(bytes);
    if (Record::Sync::ReadInitial(r, rec)) {
      std::vector<uint8_t> out;
      WriteStream w(out);
      Require(Record::Sync::WriteInitial(w, rec));
      Require(out.size() == r.offset());
      Require(std::equal(out.begin(), out.end(), bytes.begin()));
    }
  }
  Args a;
  if (DecodeRecord(bytes, a)) {
    std::vector<uint8_t> out;
    Require(EncodeRecord(a, out));
    Require(std::equal(out.begin(), out.end(), bytes.begin(), bytes.end()));
  }
}

}  // namespace estrada::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace estrada;
  const std::span<const uint8_t> packet(data, size);
  std::string error;
  const auto message = DecodeMessage(packet, &error);
  if (message) {
    std::vector<uint8_t> again;
    fuzz::Require(EncodeMessage(*message, again, &error));
    fuzz::Require(std::equal(again.begin(), again.end(), packet.begin(), packet.end()));
    std::visit(
        [](const auto& m) {
          using T = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<T, StateMessage>) fuzz::CheckRecord(m.delta);
          if constexpr (std::is_same_v<T, SpawnMessage>) fuzz::CheckRecord(m.initialState);
          if constexpr (std::is_same_v<T, CommandMessage> || std::is_same_v<T, RpcMessage>) {
            fuzz::CheckRecord(m.args);
          }
        },
        *message);
  } else {
    fuzz::Require(!error.empty());
  }
  fuzz::CheckRecord(packet);
  // The state bundle: what splits must bundle back to the same bytes.
  std::vector<std::span<const uint8_t>> records;
  error.clear();
  if (SplitStateBundle(packet, records, &error)) {
    std::vector<uint8_t> again;
    for (std::span<const uint8_t> record : records)
      fuzz::Require(AppendToStateBundle(again, record));
    fuzz::Require(std::equal(again.begin(), again.end(), packet.begin(), packet.end()));
  } else {
    fuzz::Require(!error.empty() && records.empty());
  }
  return 0;
}
