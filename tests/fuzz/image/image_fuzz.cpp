// libFuzzer entry point for the picture decoder: any bytes at all must either decode into an
// image within the limits or be refused with a reason, never read out of bounds or blow up.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/services/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using estrada::ImageLoader;
  std::string error;
  auto img = ImageLoader::Decode(std::span<const uint8_t>(data, size), 256, error);
  if (img) {
    bool within = img->width > 0 && img->height > 0 && img->width <= 256 && img->height <= 256 &&
                  img->rgba.size() == static_cast<size_t>(img->width) * img->height * 4;
    if (!within || !error.empty()) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
