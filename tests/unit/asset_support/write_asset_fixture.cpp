// Writes the asset generator's test folders: write_asset_fixture <many-files> <empty>.
#include <filesystem>

#include "asset_fixture.hpp"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  namespace fs = std::filesystem;
  const fs::path many = argv[1], empty = argv[2];
  // A fresh folder each time, so that nothing of an earlier fixture stays in the table.
  fs::remove_all(many);
  fs::remove_all(empty);
  for (const auto& [key, content] : asset_fixture::many_files()) {
    asset_fixture::write_file(many, key, content);
  }
  fs::create_directories(empty);
  return 0;
}
