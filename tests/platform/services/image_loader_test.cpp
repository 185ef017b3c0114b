// The picture loader: what it decodes and refuses, the scaling, decoding once by content,
// downloading an address once, a 100 MB answer cut off, and the decoder's fuzz entry point
// replayed on mutated pictures.
#include "platform/services/image_loader.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stb_image_write.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/engine/log.h"
#include "platform/services/image_library.h"
#include "platform/web/web.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace estrada {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void Append(void* ctx, void* data, int size) {
  auto* out = static_cast<Bytes*>(ctx);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
// A w x h picture, a red-to-blue ramp, encoded as PNG or JPEG.
Bytes Picture(int w, int h, bool png, uint8_t tint = 0) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(255 * x / std::max(1, w - 1));
      p[1] = tint;
      p[2] = static_cast<uint8_t>(255 * y / std::max(1, h - 1));
    }
  Bytes out;
  if (png)
    stbi_write_png_to_func(Append, &out, w, h, 3, px.data(), w * 3);
  else
    stbi_write_jpg_to_func(Append, &out, w, h, 3, px.data(), 90);
  return out;
}
// The PNG with its header's width changed (the header's checksum is not checked by the decoder).
Bytes WithPngWidth(Bytes png, uint32_t width) {
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
  return png;
}
// The JPEG with its frame header's height and width changed.
Bytes WithJpegSize(Bytes jpg, uint16_t h, uint16_t w) {
  for (size_t i = 2; i + 9 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
      jpg[i + 5] = static_cast<uint8_t>(h >> 8);
      jpg[i + 6] = static_cast<uint8_t>(h);
      jpg[i + 7] = static_cast<uint8_t>(w >> 8);
      jpg[i + 8] = static_cast<uint8_t>(w);
      break;
    }
  return jpg;
}

TEST(ImageDecode, TakesPngAndJpegWithinTheLimitsAndRefusesTheRestWithAReason) {
  Bytes png = Picture(64, 32, true), jpg = Picture(64, 32, false);
  Bytes bmp = {'B', 'M', 0, 0, 0, 0};
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  Bytes huge(ImageLoader::kMaxFileBytes + 1, 0);
  huge[0] = 0x89;
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  };
  const Case cases[] = {
      {"png", png, true},
      {"jpeg", jpg, true},
      {"bmp", bmp, false},
      {"gif", gif, false},
      {"empty", {}, false},
      {"truncated png", truncated, false},
      {"png 4097 wide", WithPngWidth(png, 4097), false},
      {"png 100000 wide", WithPngWidth(png, 100000), false},
      {"png 0 wide", WithPngWidth(png, 0), false},
      {"jpeg 60000 x 60000", WithJpegSize(jpg, 60000, 60000), false},
      {"jpeg 0 high", WithJpegSize(jpg, 0, 64), false},
      {"over 8 MiB", huge, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto img = ImageLoader::Decode(c.bytes, 0, error);
    EXPECT_EQ(img.has_value(), c.ok) << c.what << ": " << error;
    EXPECT_EQ(error.empty(), c.ok) << c.what;
    if (img) {
      EXPECT_EQ(img->width, 64);
      EXPECT_EQ(img->height, 32);
      EXPECT_EQ(img->rgba.size(), 64u * 32 * 4);
    }
  }
}

TEST(ImageDecode, ScalesTheLargerSideDownToTheSizeAskedForKeepingTheShape) {
  Bytes png = Picture(400, 100, true);
  std::string error;
  auto small = ImageLoader::Decode(png, 128, error);
  ASSERT_TRUE(small) << error;
  EXPECT_EQ(small->width, 128);
  EXPECT_EQ(small->height, 32);
  // Left edge red, right edge blue-free red: the ramp survives the scaling.
  EXPECT_LT(small->rgba[0], 30);
  EXPECT_GT(small->rgba[(127) * 4], 220);
  auto same = ImageLoader::Decode(png, 1024, error);  // never scaled up
  ASSERT_TRUE(same);
  EXPECT_EQ(same->width, 400);
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Logger::Instance().Clear();
    dir = fs::temp_directory_path() / ("estrada-images-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    loader.Clear();
    fs::remove_all(dir);
  }
  fs::path Write(const std::string& name, const Bytes& b) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return dir / name;
  }
  fs::path dir;
  Web web;
  ImageLoader loader{&web};
};

TEST_F(ImageLoaderTest, TheSamePictureIsDecodedOnceWhateverItsFileIsCalled) {
  Bytes a = Picture(50, 50, true, 10), b = Picture(50, 50, true, 200);
  std::string error;
  std::string k1 = loader.LoadFile(Write("a.png", a).string(), 32, error);
  std::string k2 = loader.LoadFile(Write("copy.png", a).string(), 32, error);
  ASSERT_FALSE(k1.empty()) << error;
  EXPECT_EQ(k1, k2);
  EXPECT_EQ(loader.decodes(), 1u);
  const ImageLibrary::Entry* e = ImageLibrary::Find(k1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 32);
  // Another picture, or the same at another size, is a picture of its own.
  std::string k3 = loader.LoadFile(Write("b.png", b).string(), 32, error);
  std::string k4 = loader.LoadFile((dir / "a.png").string(), 16, error);
  EXPECT_NE(k3, k1);
  EXPECT_NE(k4, k1);
  EXPECT_EQ(loader.decodes(), 3u);
  // A file replaced on disk is read again and shows its new picture.
  Write("a.png", b);
  EXPECT_EQ(loader.LoadFile((dir / "a.png").string(), 32, error), k3);
}

TEST_F(ImageLoaderTest, AFileThatCannotBeUsedGivesNoPictureAndSaysWhy) {
  std::string error;
  EXPECT_EQ(loader.LoadFile((dir / "gone.png").string(), 64, error), "");
  EXPECT_EQ(error, "cannot open the file");
  Bytes big(ImageLoader::kMaxFileBytes + 10, 7);
  EXPECT_EQ(loader.LoadFile(Write("big.png", big).string(), 64, error), "");
  EXPECT_EQ(error, "larger than 8 MiB");
  EXPECT_EQ(loader.LoadFile(Write("text.png", Bytes{'h', 'i'}).string(), 64, error), "");
  EXPECT_EQ(error, "not a PNG or JPEG picture");
}

// A server for the download tests: a picture, a body that is no picture, and 100 MB streamed.
class PictureServer {
 public:
  PictureServer() {
    server_.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(std::string(picture.begin(), picture.end()), "image/png");
    });
    server_.Get("/page.html", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("<html></html>", "text/html");
    });
    // 100 MB of picture-looking bytes, without a length, in 64 KiB pieces made on the fly.
    server_.Get("/huge.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_chunked_content_provider("image/png", [this](size_t offset, httplib::DataSink& sink) {
        static const std::string piece(64 * 1024, '\x89');
        if (offset >= kHuge) {
          sink.done();
          return true;
        }
        if (!sink.write(piece.data(), piece.size())) return false;
        sent += piece.size();
        return true;
      });
    });
    // No kept-alive connections: the server stops at once when the test ends.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PictureServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  static constexpr size_t kHuge = 100u * 1024 * 1024;
  Bytes picture = Picture(40, 20, true);
  std::atomic<int> hits{0};
  std::atomic<size_t> sent{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

void PollUntil(Web& web, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    web.WaitForCompletion(std::chrono::milliseconds(20));
    web.Poll();
  }
}

TEST_F(ImageLoaderTest, OneAddressIsDownloadedOnceForEveryVehicleThatWearsIt) {
  PictureServer server;
  std::vector<std::string> keys;
  for (int i = 0; i < 150; ++i)
    loader.LoadUrl(server.Url("/pic.png"), 128, [&](const std::string& k, const std::string& e, bool) {
      EXPECT_EQ(e, "");
      keys.push_back(k);
    });
  PollUntil(web, [&] { return keys.size() == 150; });
  ASSERT_EQ(keys.size(), 150u);
  // Later askers are answered at once, from what is known.
  loader.LoadUrl(server.Url("/pic.png"), 128, [&](const std::string& k, const std::string&, bool) {
    keys.push_back(k);
  });
  EXPECT_EQ(keys.size(), 151u);
  for (const std::string& k : keys) EXPECT_EQ(k, keys.front());
  EXPECT_EQ(server.hits.load(), 1);
  EXPECT_EQ(loader.downloads(), 1u);
  EXPECT_EQ(loader.decodes(), 1u);
}

TEST_F(ImageLoaderTest, AFailedAddressGivesNoPictureAndIsReportedAsNewOnlyOnce) {
  PictureServer server;
  std::vector<std::pair<std::string, bool>> answers;  // error, repeated
  auto ask = [&](const std::string& url) {
    loader.LoadUrl(url, 64, [&](const std::string& k, const std::string& e, bool repeated) {
      EXPECT_EQ(k, "");
      answers.emplace_back(e, repeated);
    });
  };
  for (int i = 0; i < 3; ++i) ask(server.Url("/page.html"));
  PollUntil(web, [&] { return answers.size() == 3; });
  ask(server.Url("/page.html"));
  ask("ftp://127.0.0.1/pic.png");
  PollUntil(web, [&] { return answers.size() == 5; });
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[0].first, "not a PNG or JPEG picture");
  EXPECT_FALSE(answers[0].second);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(answers[static_cast<size_t>(i)].second) << i;
  EXPECT_FALSE(answers[4].second);  // another address, another first failure
  EXPECT_EQ(server.hits.load(), 1);
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST_F(ImageLoaderTest, AHundredMegabyteAnswerIsCutOffWithoutHoldingIt) {
  PictureServer server;
  long before = PeakRssKb();
  std::string error = "unanswered";
  std::string key = "unanswered";
  loader.LoadUrl(server.Url("/huge.png"), 256, [&](const std::string& k, const std::string& e, bool) {
    key = k;
    error = e;
  });
  PollUntil(web, [&] { return error != "unanswered"; });
  EXPECT_EQ(key, "");
  EXPECT_EQ(error, "response too large");
  long grown = PeakRssKb() - before;
  // The limit is 8 MiB; holding the answer would cost at least its 100 MB. (Under the
  // sanitizers freed buffers sit in quarantine for a while, so the peak counts the growing
  // 8 MiB buffer's every step: about 64 MB here.)
  EXPECT_LT(grown, 90 * 1024) << "kB";
  EXPECT_LT(server.sent.load(), PictureServer::kHuge / 2);
}

// The fuzz entry point on pictures broken every way a file or a download can be broken. Under
// the sanitizers any read past a buffer fails the run; the entry point aborts on a decoded
// picture outside the limits or a refusal without a reason.
TEST(ImageFuzzReplay, DecoderSurvivesThreeThousandMutatedPictures) {
  const std::vector<Bytes> seeds = {Picture(17, 9, true), Picture(33, 20, false),
                                    Picture(300, 40, true), Picture(8, 300, false),
                                    WithPngWidth(Picture(16, 16, true), 70000),
                                    WithJpegSize(Picture(16, 16, false), 65535, 65535)};
  std::mt19937_64 rng(20261224);
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
  int decoded = 0;
  for (int run = 0; run < 3000; ++run) {
    Bytes p = seeds[pick(seeds.size())];
    switch (pick(5)) {
      case 0:  // flip a few bits past the signature
        for (size_t k = 0, n = 1 + pick(6); k < n && p.size() > 8; ++k)
          p[8 + pick(p.size() - 8)] ^= static_cast<uint8_t>(1 << pick(8));
        break;
      case 1:  // cut short
        p.resize(pick(p.size() + 1));
        break;
      case 2:  // boundary values over the header
        for (size_t k = 0, n = 1 + pick(4); k < n && p.size() > 30; ++k)
          p[8 + pick(22)] = std::array<uint8_t, 5>{0, 1, 0x7F, 0x80, 0xFF}[pick(5)];
        break;
      case 3:  // splice another seed's tail
        p.resize(pick(p.size() + 1));
        {
          const Bytes& o = seeds[pick(seeds.size())];
          p.insert(p.end(), o.begin() + static_cast<long>(pick(o.size())), o.end());
        }
        break;
      default:  // noise behind a real signature
        p.resize(std::min<size_t>(p.size(), 8 + pick(200)));
        for (size_t i = 8; i < p.size(); ++i) p[i] = static_cast<uint8_t>(rng());
        break;
    }
    LLVMFuzzerTestOneInput(p.data(), p.size());
    std::string error;
    decoded += ImageLoader::Decode(p, 256, error).has_value();
  }
  // Both outcomes must be exercised, or the replay tests little.
  EXPECT_GT(decoded, 100);
  EXPECT_LT(decoded, 2900);
}

}  // namespace
}  // namespace estrada
