/*
 * Reads the arguments in one pass, left to right, and returns a message at the first bad one. A
 * repeated option replaces the earlier value, and the last of --headless and --snapshot sets the
 * mode.
 */
#include "host/web/page_options.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace host::web {
namespace {

template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end check is what refuses
  // "12x"; 4294967296 fails as out of range for uint32_t.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

}  // namespace

std::variant<PageOptions, std::string> ParsePageOptions(int argc, char** argv) {
  PageOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (name == "--headless") {
      options.mode = PageMode::kHeadless;
      continue;
    }
    // Tested before the name is known, so an unknown option at the end is also said to need a
    // value.
    if (i + 1 >= argc) return std::string(name) + " needs a value";
    std::string_view value = argv[++i];
    if (name == "--seed") {
      options.seed = Number<uint32_t>(value);
      if (!options.seed)
        return "seed: a whole number from 0 to 4294967295, not " + std::string(value);
    } else if (name == "--device") {
      if (value.size() != 1 || value[0] < 'a' || value[0] > 'p')
        return "device: one letter from a to p, not " + std::string(value);
      options.device = value[0];
    } else if (name == "--snapshot") {
      auto k = Number<uint64_t>(value);
      if (!k) return "snapshot: a retrace number, not " + std::string(value);
      options.mode = PageMode::kSnapshot;
      options.snapshot = *k;
    } else {
      return "unknown option " + std::string(name);
    }
  }
  return options;
}

}  // namespace host::web
