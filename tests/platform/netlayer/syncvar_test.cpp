#include "platform/netlayer/syncvar.h"

#include <gtest/gtest.h>

namespace estrada {
namespace {

using Bytes = std::vector<uint8_t>;

// A component with one field of each wire kind, in a deliberate order.
struct Veiculo {
  int32_t carga = -1;
  NetText url;
  bool farol = false;
  float r = 1;
  Vec3 porta;
  std::string apelido;
  SyncMask dirty = 0;
  using Sync = SyncTable<Veiculo, &Veiculo::carga, &Veiculo::url, &Veiculo::farol, &Veiculo::r,
                         &Veiculo::porta, &Veiculo::apelido>;
};

static_assert(Veiculo::Sync::kCount == 6);
static_assert(Veiculo::Sync::kAllBits == 0x3F);
static_assert(Veiculo::Sync::BitOf<&Veiculo::farol>() == 2);

TEST(SyncTable, a_bit_is_marked_only_when_the_value_changes) {
  Veiculo v;
  EXPECT_FALSE(Veiculo::Sync::Set<&Veiculo::carga>(v, v.dirty, -1));
  EXPECT_FALSE(Veiculo::Sync::Set<&Veiculo::r>(v, v.dirty, 1.0f));
  EXPECT_FALSE(Veiculo::Sync::Set<&Veiculo::porta>(v, v.dirty, Vec3{}));
  EXPECT_FALSE(Veiculo::Sync::Set<&Veiculo::url>(v, v.dirty, NetText{}));
  EXPECT_EQ(v.dirty, 0u);

  EXPECT_TRUE(Veiculo::Sync::Set<&Veiculo::farol>(v, v.dirty, true));
  EXPECT_EQ(v.dirty, 1u << 2);
  EXPECT_FALSE(Veiculo::Sync::Set<&Veiculo::farol>(v, v.dirty, true));  // again: no change
  // Absent and empty are different texts; one vector component is enough to differ.
  EXPECT_TRUE(Veiculo::Sync::Set<&Veiculo::url>(v, v.dirty, NetText{""}));
  EXPECT_TRUE(Veiculo::Sync::Set<&Veiculo::porta>(v, v.dirty, Vec3{0, 0, 0.001f}));
  EXPECT_EQ(v.dirty, (1u << 1) | (1u << 2) | (1u << 4));
  // Floats compare by value: -0.0 equals 0.0, so it is not a change.
  Veiculo z;
  z.r = 0.0f;
  EXPECT_FALSE(Veiculo::Sync::Set<&Veiculo::r>(z, z.dirty, -0.0f));
}

TEST(SyncTable, initial_record_is_every_field_in_row_order_without_a_mask) {
  Veiculo v;
  v.carga = 2;
  v.url = "u";
  v.farol = true;
  v.r = 1.0f;
  v.porta = {0, 0, 0};
  v.apelido = "Zé";
  Bytes out;
  WriteStream w(out);
  ASSERT_TRUE(Veiculo::Sync::WriteInitial(w, v));
  const Bytes expected = {2, 0, 0,    0,                               // carga
                          2, 0, 'u',                                   // url
                          1,                                           // farol
                          0, 0, 0x80, 0x3F,                            // r
                          0, 0, 0,    0,    0,   0, 0, 0, 0, 0, 0, 0,  // porta
                          4, 0, 'Z',  0xC3, 0xA9};                     // apelido
  EXPECT_EQ(out, expected);

  Veiculo back;
  ReadStream r(out);
  ASSERT_TRUE(Veiculo::Sync::ReadInitial(r, back));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.carga, 2);
  EXPECT_EQ(back.url, NetText{"u"});
  EXPECT_EQ(back.apelido, "Zé");
}

TEST(SyncTable, delta_carries_the_mask_then_only_dirty_fields_in_row_order) {
  Veiculo server;
  Veiculo::Sync::Set<&Veiculo::apelido>(server, server.dirty, std::string("ana"));
  Veiculo::Sync::Set<&Veiculo::carga>(server, server.dirty, 7);
  Bytes out;
  WriteStream w(out);
  ASSERT_TRUE(Veiculo::Sync::WriteDelta(w, server, server.dirty));
  // Set in the order apelido, carga; written in row order carga, apelido.
  const Bytes expected = {0x21, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 4, 0, 'a', 'n', 'a'};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(Veiculo::Sync::MeasureDelta(server, server.dirty), out.size());

  Veiculo client;
  client.farol = true;  // not in the delta: must survive
  ReadStream r(out);
  SyncMask carried = 0;
  ASSERT_TRUE(Veiculo::Sync::ReadDelta(r, client, &carried));
  EXPECT_EQ(carried, 0x21u);
  EXPECT_EQ(client.carga, 7);
  EXPECT_EQ(client.apelido, "ana");
  EXPECT_TRUE(client.farol);
  EXPECT_EQ(client.dirty, 0u);  // receiving is not assigning
}

TEST(SyncTable, a_bad_delta_changes_nothing) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"bit past the last field", {0x40, 0, 0, 0, 0, 0, 0, 0}},
      {"top bit set", {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"mask cut short", {0x01, 0, 0}},
      // carga arrives whole, then the text overruns: carga must not be stored either
      {"second field truncated", {0x03, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 9, 0, 'x'}},
      {"bad bool after a good int", {0x05, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    Veiculo v;
    ReadStream r(c.bytes);
    EXPECT_FALSE(Veiculo::Sync::ReadDelta(r, v)) << c.name;
    EXPECT_EQ(v.carga, -1) << c.name;
    EXPECT_FALSE(v.farol) << c.name;
  }
}

}  // namespace
}  // namespace estrada
