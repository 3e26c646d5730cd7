// Reads an icon's pixels through GDI: its colour bitmap as 32-bit top-down rows, and its
// mask when the colour bitmap carries no transparency of its own.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdi_handles.hpp"
#include "icon_loader.hpp"

namespace ui_shell::win32 {
namespace {

// The bitmap's pixels as width × height 32-bit pixels (blue, green, red, alpha), rows from
// top to bottom, or nothing when GDI copies fewer rows than asked.
std::optional<std::vector<std::uint8_t>> read_bitmap(HDC dc, HBITMAP bitmap, int width,
                                                     int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  const int rows =
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  if (rows < height) return std::nullopt;
  return pixels;
}

}  // namespace

IconLoad read_icon_pixels(HICON icon, int width, int height) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {std::nullopt, "the icon has no icon information"};
  const OwnedBitmap colour(info.hbmColor);
  const OwnedBitmap mask(info.hbmMask);
  if (!colour) return {std::nullopt, "monochrome icons are not supported"};

  const OwnedMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return {std::nullopt, "no memory device context"};

  auto pixels = read_bitmap(dc.get(), colour.get(), width, height);
  if (!pixels) return {std::nullopt, "the icon's colour bitmap could not be read"};

  const bool no_alpha = [&] {
    for (std::size_t i = 3; i < pixels->size(); i += 4) {
      if ((*pixels)[i] != 0) return false;
    }
    return true;
  }();
  if (no_alpha) {
    const auto mask_pixels = read_bitmap(dc.get(), mask.get(), width, height);
    if (!mask_pixels) return {std::nullopt, "the icon's mask bitmap could not be read"};
    // A mask pixel of 0 keeps the colour pixel; any other value lets the background through.
    for (std::size_t i = 0; i < pixels->size(); i += 4) {
      (*pixels)[i + 3] = (*mask_pixels)[i] == 0 ? 255 : 0;
    }
  }

  for (std::size_t i = 0; i < pixels->size(); i += 4) {
    std::swap((*pixels)[i], (*pixels)[i + 2]);
  }
  return {IconImage{std::move(*pixels), static_cast<std::uint32_t>(width),
                    static_cast<std::uint32_t>(height)},
          {}};
}

}  // namespace ui_shell::win32
