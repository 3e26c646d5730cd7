// Times build_app_context: the whole record, permission catalogue included, built and
// released again, many times over, icon decode included. Prints the median and the spread;
// never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  using Clock = std::chrono::steady_clock;
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(runs));
  std::size_t groups = 0;
  int with_icon = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    {
      auto context = melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
      groups += context.authority.catalogue().size();  // keeps the work observable
      with_icon += context.default_window_icon.has_value() ? 1 : 0;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
  };
  std::printf("build_app_context (built and released), %d runs\n", runs);
  std::printf("  median %.1f us   min %.1f us   p90 %.1f us   max %.1f us\n", at(0.5),
              micros.front(), at(0.9), micros.back());
  std::printf("  target: median <= 500 us   (%zu groups built in all, icon in %d of %d runs)\n",
              groups, with_icon, runs);
  return 0;
}
