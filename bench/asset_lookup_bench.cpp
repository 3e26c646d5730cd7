// Times the look-up of "/index.html" in the compiled-in asset table: one hash of the key,
// one comparison and the decompression of the whole stored page into a new buffer.
// Prints the median and the spread; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "context/embedded_assets.hpp"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  using Clock = std::chrono::steady_clock;
  const ui_shell::AssetTable table = melvora_desktop::embedded_asset_table();
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(runs));
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const auto page = table.get("/index.html");
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!page) {
      std::printf("look-up of /index.html found nothing\n");
      return 0;
    }
    bytes += page->size();  // keeps the work observable
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
  };
  std::printf("asset table look-up of /index.html (decode included), %d runs, %zu bytes a page\n",
              runs, bytes / static_cast<std::size_t>(runs));
  std::printf("  median %.2f us   min %.2f us   p90 %.2f us   max %.2f us\n", at(0.5),
              micros.front(), at(0.9), micros.back());
  std::printf("  target: median <= 20 us\n");
  return 0;
}
