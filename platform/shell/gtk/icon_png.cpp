// PNG images of an icon group, decoded with libpng's simplified reader.
#include <png.h>

#include <string>

#include "ui_shell/icon_group.hpp"

namespace ui_shell {
namespace {

os::Error png_error(const png_image& image) {
  return os::Error::other(std::string("PNG image: ") + image.message);
}

// Frees libpng's reading state however the decode ends.
struct PngReader {
  png_image image{};
  PngReader() { image.version = PNG_IMAGE_VERSION; }
  ~PngReader() { png_image_free(&image); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
};

}  // namespace

os::Result<IconImage> decode_png_image(std::span<const std::uint8_t> png) {
  PngReader reader;
  png_image& image = reader.image;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return png_error(image);
  if (image.width == 0 || image.height == 0 || image.width > max_icon_side ||
      image.height > max_icon_side) {
    return os::Error::other("PNG image: " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " pixels is no icon size");
  }
  // 8-bit RGBA, straight alpha, rows top to bottom: whatever the file's own colour type.
  image.format = PNG_FORMAT_RGBA;
  IconImage result{std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image)), image.width, image.height};
  if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
    return png_error(image);
  }
  return result;
}

}  // namespace ui_shell
