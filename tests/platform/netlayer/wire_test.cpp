/*
 * Pins the wire format to exact bytes, then checks that values survive a round trip and that bad
 * input is refused with a reason. Write and Read give each value a stream of its own, so an error
 * in one check cannot leak into the next. Streams keep their first failure, which is why tests
 * that continue after one open a new stream. Rec sends several fields through a single Serialize
 * function to compare writing, measuring and reading.
 */
#include "platform/netlayer/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace estrada {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes the value as a copy, so literals can be passed to a serializer that is shared with
// reading.
template <class T>
Bytes Write(T value) {
  Bytes out;
  WriteStream s(out);
  EXPECT_TRUE(SerializeValue(s, value)) << s.error();
  return out;
}

// Succeeds only if the value was read and no byte is left over, so a reader that consumes too
// little fails as well. The target keeps whatever the caller put there unless the read stores
// something.
template <class T>
bool Read(const Bytes& in, T& value, std::string* error = nullptr) {
  ReadStream s(in);
  const bool ok = SerializeValue(s, value) && s.AtEnd();
  if (error) *error = s.error();
  return ok;
}

// Each kind's exact bytes, and that reading them back gives the value (bit for bit for floats).
TEST(Wire, every_kind_has_its_exact_little_endian_layout_and_round_trips) {
  EXPECT_EQ(Write<int32_t>(0x01020304), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(Write<int32_t>(-1), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Write<float>(1.0f), (Bytes{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(Write(true), (Bytes{1}));
  EXPECT_EQ(Write(false), (Bytes{0}));
  EXPECT_EQ(Write(NetText{}), (Bytes{0, 0}));    // absent
  EXPECT_EQ(Write(NetText{""}), (Bytes{1, 0}));  // empty but present
  // A text starts with a 16-bit count of its bytes plus one, which leaves 0 free to mean absent:
  // absent is 0, empty is 1, and "ab" is 3.
  EXPECT_EQ(Write(std::string("ab")), (Bytes{3, 0, 'a', 'b'}));
  EXPECT_EQ(Write(Vec3{1, 0, 0}), (Bytes{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Write(Quat{}).size(), 16u);
  Bytes mask;
  WriteStream ms(mask);
  // Eight different bytes, so any swapped pair would show.
  uint64_t m = 0x0102030405060708ull;
  ASSERT_TRUE(SerializeMask(ms, m));
  EXPECT_EQ(mask, (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));

  for (int32_t v :
       {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    // Starts at a value that is not among the inputs, so a read that stores nothing is caught.
    int32_t r = 7;
    ASSERT_TRUE(Read(Write(v), r));
    EXPECT_EQ(r, v);
  }
  for (float v :
       {0.0f, -0.0f, 1.5f, -3.25e-20f, std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()}) {
    float r = 7;
    ASSERT_TRUE(Read(Write(v), r));
    // Compared as bits because NaN is not equal to itself, and because -0.0 equals 0.0 and a lost
    // sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(r), std::bit_cast<uint32_t>(v));
  }
  for (const NetText& t : {NetText{}, NetText{""}, NetText{"São Cristóvão"},
                           NetText{std::string(kMaxTextBytes, 'x')}}) {
    NetText r{"stale"};
    ASSERT_TRUE(Read(Write(t), r));
    EXPECT_EQ(r, t);
  }
  std::string plain = "stale";
  ASSERT_TRUE(Read(Bytes{0, 0}, plain));  // an absent text reads as empty into a plain string
  EXPECT_EQ(plain, "");
  Vec3 v3;
  ASSERT_TRUE(Read(Write(Vec3{1.5f, -2, 1e9f}), v3));
  EXPECT_EQ(v3, (Vec3{1.5f, -2, 1e9f}));
  Quat q;
  ASSERT_TRUE(Read(Write(Quat{0.1f, 0.2f, 0.3f, 0.9f}), q));
  EXPECT_EQ(q, (Quat{0.1f, 0.2f, 0.3f, 0.9f}));
}

TEST(Wire, malformed_input_is_rejected_with_a_reason) {
  struct Case {
    const char* name;
    Bytes bytes;
    int kind;  // 0 int32, 1 bool, 2 text, 3 vector3
    const char* reason;
  };
  // Count 6 promises five bytes but two follow, so it overruns. In the UTF-8 rows the count is
  // correct, such as 3 before two bytes, so the content alone causes the failure.
  const Case cases[] = {
      {"int32 short by one", {1, 2, 3}, 0, "truncated"},
      {"bool byte 2", {2}, 1, "neither 0 nor 1"},
      {"bool missing", {}, 1, "truncated"},
      {"text count missing a byte", {5}, 2, "truncated"},
      {"text count overruns the buffer", {6, 0, 'a', 'b'}, 2, "overruns"},
      {"text count at the maximum with no bytes", {0xFF, 0xFF}, 2, "overruns"},
      {"text with a lone continuation byte", {2, 0, 0x80}, 2, "UTF-8"},
      {"text with an overlong slash", {3, 0, 0xC0, 0xAF}, 2, "UTF-8"},
      {"text with a surrogate", {4, 0, 0xED, 0xA0, 0x80}, 2, "UTF-8"},
      {"text above U+10FFFF", {5, 0, 0xF4, 0x90, 0x80, 0x80}, 2, "UTF-8"},
      {"text cut inside a sequence", {3, 0, 'a', 0xC3}, 2, "UTF-8"},
      {"vector3 short", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, "truncated"},
  };
  for (const Case& c : cases) {
    std::string error;
    bool ok = true;
    if (c.kind == 0) {
      int32_t v;
      ok = Read(c.bytes, v, &error);
    } else if (c.kind == 1) {
      bool v;
      ok = Read(c.bytes, v, &error);
    } else if (c.kind == 2) {
      NetText v;
      ok = Read(c.bytes, v, &error);
    } else {
      Vec3 v;
      ok = Read(c.bytes, v, &error);
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Wire, a_failed_read_poisons_the_rest_of_the_stream) {
  const Bytes bytes{7, 1, 2, 3, 4};  // a bad bool, then a valid-looking int32
  ReadStream s(bytes);
  bool b;
  int32_t i = 0;
  EXPECT_FALSE(SerializeBool(s, b));
  // Four bytes remain and would make a whole int32, yet the stream refuses them after the bad
  // bool, leaves i alone and keeps the first error.
  EXPECT_FALSE(SerializeInt32(s, i));
  EXPECT_EQ(i, 0);
  EXPECT_NE(s.error().find("bool"), std::string::npos);
}

TEST(Wire, text_limits_hold_on_both_ends) {
  std::string error;
  // A reader's own limit, lower than the wire's.
  Bytes five = Write(std::string("hello"));
  ReadStream r(five);
  NetText t;
  // "hello" has five bytes: fine for the wire, one too many for this caller.
  EXPECT_FALSE(SerializeText(r, t, 4));
  EXPECT_NE(r.error().find("exceeds the limit of 4"), std::string::npos);
  // A writer refuses what no reader would take, and leaves nothing behind.
  Bytes out;
  WriteStream w(out);
  NetText tooLong{std::string(kMaxTextBytes + 1, 'x')};
  EXPECT_FALSE(SerializeText(w, tooLong));
  NetText invalid{std::string("\xC3", 1)};
  // A fresh stream, since w has already failed and would refuse any text, valid or not.
  WriteStream w2(out);
  EXPECT_FALSE(SerializeText(w2, invalid));
  EXPECT_NE(w2.error().find("UTF-8"), std::string::npos);
}

// One Serialize serves every kind of stream, so the field order cannot differ between them, and &&
// stops at the first failure. The defaults take 30 bytes: 4 for a, 11 for b (nine of text, since ã
// takes two), 2 for the absent c, 12 for d and 1 for e.
struct Rec {
  int32_t a = -5;
  NetText b{"caminhão"};
  NetText c;
  Vec3 d{1, 2, 3};
  bool e = true;
  template <NetStream S>
  bool Serialize(S& s) {
    return SerializeInt32(s, a) && SerializeText(s, b) && SerializeText(s, c) &&
           SerializeVector3(s, d) && SerializeBool(s, e);
  }
};

TEST(Wire, measuring_counts_exactly_what_writing_produces) {
  Rec rec;
  Bytes out;
  ASSERT_TRUE(EncodeRecord(rec, out));
  EXPECT_EQ(MeasureRecord(rec), out.size());
  Rec back;
  // Set to differ from rec, so decoding has to overwrite a and turn the present c back into an
  // absent one.
  back.a = 0;
  back.c = "x";
  ASSERT_TRUE(DecodeRecord(out, back));
  EXPECT_EQ(back.a, -5);
  EXPECT_EQ(back.b, rec.b);
  EXPECT_FALSE(back.c.has_value());
  out.push_back(0);
  std::string error;
  EXPECT_FALSE(DecodeRecord(out, back, &error));
  EXPECT_EQ(error, "1 trailing bytes");
}

TEST(Wire, utf8_validation_accepts_every_well_formed_width) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xC3\xA3"));           // ã
  EXPECT_TRUE(IsValidUtf8("\xE2\x82\xAC"));       // €
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x9A\x9A"));   // a truck emoji
  EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
  // Both overlong forms spell the slash, 0x2F, which fits in one byte; a longer form than needed
  // is invalid.
  EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));      // overlong three-byte
  EXPECT_FALSE(IsValidUtf8("\xF0\x80\x80\xAF"));  // overlong four-byte
  EXPECT_FALSE(IsValidUtf8("\xFF"));
}

}  // namespace
}  // namespace estrada
