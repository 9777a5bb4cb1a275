// --help as a manual lists options: each on a line of its own with its
// value's name, its description below it, wrapped and indented. CLI11's own
// layout squeezes both into one line and adds "Excludes:" tags; here the
// descriptions say in words what goes with what.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace host {

class HelpFormat : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool is_positional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
};

// `text` broken into lines of at most `width` columns, each indented by
// `indent` blanks.
std::string Wrapped(const std::string& text, size_t indent, size_t width);

}  // namespace host
