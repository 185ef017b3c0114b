/*
 * Checks how an AudioSource keeps time, how a listener hears it, and how clip lengths are read
 * from WAV files. The playback tests use a fixed frame time and a clip of known length, so
 * counting frames stands for measuring seconds. The WAV test writes small files of its own, and
 * the hearing test asks for left, right and overall volume at chosen positions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <fstream>

#include "platform/engine/engine.h"
#include "platform/world/audio_source.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

class AudioSourceTest : public ::testing::Test {
 protected:
  Engine engine;
  AudioSource* src = nullptr;
  void SetUp() override {
    // At 60 frames a second the 0.5 s clip lasts 30 frames; the counts in the tests below rest on
    // both numbers.
    engine.SetFixedFrameTime(1.0 / 60);
    // Clip lengths are kept in a shared table, so entries from an earlier test have to go first.
    AudioClips::Clear();
    AudioClips::SetLength("buzina", 0.5);
    src = engine.CreateObject("Fonte")->AddComponent<AudioSource>();
    src->clip = "buzina";
    engine.Frame();
  }
};

// Checks at 29 and 31 frames, one on either side of the 30-frame end, so rounding in the summed
// time cannot decide the result.
TEST_F(AudioSourceTest, AOneShotEndsWhenItsClipRunsOutHeadlessToo) {
  src->Play();
  engine.Frames(29);
  EXPECT_TRUE(src->isPlaying());
  engine.Frames(2);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnpauseGoesOnFromIt) {
  src->Play();
  engine.Frames(15);  // a quarter of a second
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  // 120 frames are 2 s, four times the clip, so a pause that let time run on would be noticed.
  engine.Frames(120);
  EXPECT_NEAR(src->time(), 0.25, 1e-6);
  src->UnPause();
  // 15 frames before the pause and 14 after make 29, still inside the clip; two more pass its end.
  engine.Frames(14);
  EXPECT_TRUE(src->isPlaying());
  engine.Frames(2);
  EXPECT_FALSE(src->isPlaying()) << "ends after the rest of the clip, not a whole clip";
}

TEST_F(AudioSourceTest, ALoopKeepsSoundingAndStopEndsIt) {
  src->loop = true;
  src->Play();
  // 200 frames are about 3.3 s, more than six rounds of the clip, yet time() stays within one clip
  // length.
  engine.Frames(200);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_LT(src->time(), 0.5 + 1e-6);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_FALSE(src->isPaused());
}

TEST_F(AudioSourceTest, DisablingTheSourceSilencesIt) {
  src->Play();
  // No frame runs before the check, so disabling has to take effect at once.
  src->SetEnabled(false);
  EXPECT_FALSE(src->isPlaying());
}

TEST(WavLengthTest, ReadsTheShippedClipsAndRefusesDamagedHeaders) {
  const char* env = std::getenv("ESTRADA_SOURCE_DIR");
  const char* src = env ? env : ESTRADA_SOURCE_DIR_DEFAULT;
  double click = WavLengthSeconds(fs::path(src) / "data/audio/click.wav");
  EXPECT_GT(click, 0.01);
  EXPECT_LT(click, 2.0);

  fs::path dir = fs::temp_directory_path() / ("estrada-wav-" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  // The explicit lengths are needed because the pieces contain zero bytes, at which a plain C
  // string would end.
  std::string fmt = std::string("fmt ") + std::string("\x10\0\0\0", 4) +
                    std::string("\x01\0\x01\0", 4) + std::string("\x22\x56\0\0", 4) +
                    std::string("\x44\xac\0\0", 4) + std::string("\x02\0\x10\0", 4);
  std::string good = std::string("RIFF\0\0\0\0WAVE", 12) + fmt + std::string("data\x44\xac\0\0", 8);
  EXPECT_NEAR(WavLengthSeconds(write("good.wav", good)), 1.0, 1e-9);  // 44100 bytes at 44100 B/s
  // The damaged inputs are an empty file, a cut-off start, a wrong form name, a header that ends
  // right after the fmt size, and a chunk that claims 65535 bytes with none following. Zero is the
  // answer for failure, as for a missing file.
  for (const std::string& bad :
       {std::string(""), std::string("RIFF"), std::string("RIFF\0\0\0\0WAVX", 12),
        good.substr(0, 20), std::string("RIFF\0\0\0\0WAVE", 12) + "fmt " + std::string("\xff\xff\0\0", 4)}) {
    EXPECT_EQ(WavLengthSeconds(write("bad.wav", bad)), 0.0);
  }
  EXPECT_EQ(WavLengthSeconds(dir / "missing.wav"), 0.0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

TEST(AudioSourceHeard, FadesWithDistanceAndComesFromItsSide) {
  Engine engine;
  auto* s = engine.CreateObject("Motor")->AddComponent<AudioSource>();
  s->volume = 0.8f;
  s->minDistance = 10;
  s->maxDistance = 200;
  auto at = [&](Vec3 p) {
    s->transform().SetPosition(p);
    return s->HeardFrom({0, 0, 0}, Quat::identity());  // facing +z, right is +x
  };
  // Flat: the same everywhere.
  EXPECT_FLOAT_EQ(at({150, 0, 0}).volume, 0.8f);
  EXPECT_FLOAT_EQ(at({150, 0, 0}).left, 1);

  // From here distance and side count. Volume falls as minDistance over distance, so 20 m gives
  // 0.8 × 10/20 = 0.4. At 181 m the fade adds a factor of (200 − 181) / (200 − 162) = 0.5.
  s->spatialBlend = 1;
  struct Case {
    Vec3 where;
    float volume;
  } cases[] = {{{0, 0, 5}, 0.8f},          // within the near range
               {{0, 0, 20}, 0.4f},         // 10/20 of it
               {{0, 0, 100}, 0.08f},       // 10/100
               {{0, 0, 181}, 0.8f * 10 / 181 * 0.5f},  // halfway through the fade (162..200 m)
               {{0, 0, 250}, 0}};          // beyond the range
  for (const Case& c : cases) EXPECT_NEAR(at(c.where).volume, c.volume, 1e-4f) << c.where.z;

  HeardAs right = at({20, 0, 0});
  EXPECT_EQ(right.right, 1);
  // The far ear keeps 0.4 of the sound instead of falling silent.
  EXPECT_NEAR(right.left, 0.4f, 1e-4f);
  HeardAs ahead = at({0, 0, 20});
  EXPECT_EQ(ahead.left, ahead.right);
  // The listener turned to face +x: the same source is now straight ahead.
  s->transform().SetPosition({20, 0, 0});
  HeardAs turned = s->HeardFrom({0, 0, 0}, Quat::Euler(0, 90, 0));
  // Compared with a tolerance, unlike the case straight ahead, because the rotation brings in
  // rounding.
  EXPECT_NEAR(turned.left, turned.right, 1e-4f);
}

}  // namespace
}  // namespace estrada
