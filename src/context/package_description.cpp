#include "context/package_description.hpp"

#include <utility>

#include "os/fatal.hpp"

namespace melvora_desktop {

ui_shell::PackageDescription build_package_description(std::string name,
                                                       std::string_view version_text) {
  return ui_shell::PackageDescription{
      .name = std::move(name),
      .version =
          os::expect(ui_shell::parse_semantic_version(version_text), os::required_result_failed),
      .authors = package_authors,
      .description = package_description_text,
      .package_name = package_name,
  };
}

}  // namespace melvora_desktop
