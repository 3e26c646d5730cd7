#include "ui_shell/semver.hpp"

#include <limits>
#include <string>

namespace ui_shell {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::string describe_char(char c) {
  if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
  static constexpr char hex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 0xf];
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  os::Result<SemanticVersion> parse() {
    SemanticVersion version;
    if (!number("major", version.major) || !dot("major") || !number("minor", version.minor) ||
        !dot("minor") || !number("patch", version.patch)) {
      return fail();
    }
    if (peek() == '-') {
      ++pos_;
      if (!identifiers("pre-release", true, version.pre_release)) return fail();
    }
    if (peek() == '+') {
      ++pos_;
      if (!identifiers("build metadata", false, version.build)) return fail();
    }
    if (pos_ != text_.size()) {
      const std::string_view after =
          version.build.empty() && version.pre_release.empty()
              ? "patch version number"
              : (version.build.empty() ? "pre-release identifier" : "build metadata");
      error_ = "unexpected character " + describe_char(text_[pos_]) + " after " +
               std::string(after) + " at position " + std::to_string(pos_);
      return fail();
    }
    return version;
  }

 private:
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool at_end() const { return pos_ >= text_.size(); }

  os::Error fail() const {
    return os::Error::other("invalid semantic version \"" + std::string(text_) + "\": " + error_);
  }

  bool number(std::string_view what, std::uint64_t& out) {
    const std::size_t start = pos_;
    if (at_end()) {
      error_ = "unexpected end of input while parsing " + std::string(what) + " version number";
      return false;
    }
    if (!is_digit(peek())) {
      error_ = "unexpected character " + describe_char(peek()) + " while parsing " +
               std::string(what) + " version number at position " + std::to_string(pos_);
      return false;
    }
    std::uint64_t value = 0;
    while (is_digit(peek())) {
      const std::uint64_t digit = static_cast<std::uint64_t>(peek() - '0');
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        error_ = "value of " + std::string(what) + " version number exceeds " +
                 std::to_string(std::numeric_limits<std::uint64_t>::max());
        return false;
      }
      value = value * 10 + digit;
      ++pos_;
    }
    if (text_[start] == '0' && pos_ - start > 1) {
      error_ = "invalid leading zero in " + std::string(what) + " version number";
      return false;
    }
    out = value;
    return true;
  }

  bool dot(std::string_view after) {
    if (peek() == '.') {
      ++pos_;
      return true;
    }
    error_ = at_end()
                 ? "unexpected end of input after " + std::string(after) + " version number"
                 : "unexpected character " + describe_char(peek()) + " after " +
                       std::string(after) + " version number at position " + std::to_string(pos_);
    return false;
  }

  // Dot-separated identifiers of [0-9A-Za-z-]; numeric ones may not have leading zeros
  // where `numeric_rule` says so (pre-release, not build metadata).
  bool identifiers(std::string_view what, bool numeric_rule, std::string& out) {
    const std::size_t start = pos_;
    while (true) {
      const std::size_t id_start = pos_;
      bool all_digits = true;
      while (is_identifier_char(peek())) {
        all_digits = all_digits && is_digit(peek());
        ++pos_;
      }
      const std::size_t length = pos_ - id_start;
      if (length == 0) {
        error_ = "empty identifier segment in " + std::string(what) + " at position " +
                 std::to_string(pos_);
        return false;
      }
      if (numeric_rule && all_digits && length > 1 && text_[id_start] == '0') {
        error_ = "invalid leading zero in " + std::string(what) + " identifier \"" +
                 std::string(text_.substr(id_start, length)) + "\"";
        return false;
      }
      if (peek() != '.') break;
      ++pos_;
    }
    out.assign(text_.substr(start, pos_ - start));
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

os::Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  return Parser(text).parse();
}

}  // namespace ui_shell
