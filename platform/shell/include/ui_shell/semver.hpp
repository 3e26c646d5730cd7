#pragma once
// Semantic versions, parsed strictly by the Semantic Versioning 2.0.0 grammar.
#include <cstdint>
#include <string>
#include <string_view>

#include "os/error.hpp"

namespace ui_shell {

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;  // the text after "-", without it; empty when there is none
  std::string build;        // the text after "+", without it; empty when there is none

  bool operator==(const SemanticVersion&) const = default;
};

// "MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD]" and nothing else: no leading "v", no spaces,
// no leading zeros in numbers, no empty identifiers. The error's message says what is wrong
// and where, so that a fatal report built from it points at the fault.
os::Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace ui_shell
