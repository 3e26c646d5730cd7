// Resampling an icon to the size that the window wants: each new pixel is the average of
// the area of the old image that it covers (a box filter), which keeps thin strokes of a
// large image visible when it shrinks. Colours are averaged weighted by their alpha so that
// the colour of fully transparent pixels cannot bleed into the edge of the picture.
#include <algorithm>
#include <cmath>

#include "ui_shell/icon_group.hpp"

namespace ui_shell {
namespace {

struct Tap {
  std::size_t source;
  double weight;
};

// For each of the `to` new pixels along one direction, the old pixels it covers and the
// share of it that each covers. Measured in units of 1/(from*to), new pixel i spans
// [i*from, (i+1)*from) and old pixel j spans [j*to, (j+1)*to); overlaps are exact integers.
std::vector<std::vector<Tap>> box_taps(std::uint32_t from, std::uint32_t to) {
  std::vector<std::vector<Tap>> taps(to);
  for (std::uint64_t i = 0; i < to; ++i) {
    const std::uint64_t begin = i * from, end = (i + 1) * from;
    for (std::uint64_t j = begin / to; j * to < end; ++j) {
      const std::uint64_t overlap = std::min(end, (j + 1) * to) - std::max(begin, j * to);
      taps[i].push_back({static_cast<std::size_t>(j), double(overlap) / double(from)});
    }
  }
  return taps;
}

// Premultiplied pixels: red, green and blue times alpha, then alpha, each in 0..255.
using Plane = std::vector<double>;

Plane resample_rows(const Plane& in, std::size_t rows, std::uint32_t from, std::uint32_t to) {
  const auto taps = box_taps(from, to);
  Plane out(rows * to * 4, 0.0);
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < to; ++x) {
      double* dst = &out[(y * to + x) * 4];
      for (const Tap& tap : taps[x]) {
        const double* src = &in[(y * from + tap.source) * 4];
        for (int c = 0; c < 4; ++c) dst[c] += src[c] * tap.weight;
      }
    }
  }
  return out;
}

Plane resample_columns(const Plane& in, std::size_t columns, std::uint32_t from, std::uint32_t to) {
  const auto taps = box_taps(from, to);
  Plane out(std::size_t{to} * columns * 4, 0.0);
  for (std::uint32_t y = 0; y < to; ++y) {
    for (const Tap& tap : taps[y]) {
      for (std::size_t x = 0; x < columns; ++x) {
        double* dst = &out[(y * columns + x) * 4];
        const double* src = &in[(tap.source * columns + x) * 4];
        for (int c = 0; c < 4; ++c) dst[c] += src[c] * tap.weight;
      }
    }
  }
  return out;
}

std::uint8_t to_byte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

IconImage scale_icon_image(const IconImage& image, std::uint32_t width, std::uint32_t height) {
  if (image.width == width && image.height == height) return image;

  Plane plane(image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    const double alpha = image.pixels[i + 3];
    for (int c = 0; c < 3; ++c) plane[i + c] = image.pixels[i + c] * alpha / 255.0;
    plane[i + 3] = alpha;
  }
  plane = resample_rows(plane, image.height, image.width, width);
  plane = resample_columns(plane, width, image.height, height);

  IconImage result{std::vector<std::uint8_t>(std::size_t{width} * height * 4), width, height};
  for (std::size_t i = 0; i < result.pixels.size(); i += 4) {
    const double alpha = plane[i + 3];
    const std::uint8_t alpha_byte = to_byte(alpha);
    // A pixel that ends up fully transparent keeps no colour at all.
    for (int c = 0; c < 3; ++c) {
      result.pixels[i + c] = alpha_byte == 0 ? 0 : to_byte(plane[i + c] * 255.0 / alpha);
    }
    result.pixels[i + 3] = alpha_byte;
  }
  return result;
}

}  // namespace ui_shell
