/*
 * Lays out one --help entry as a line with the option's name and value type, then its description
 * passed through Wrapped.
 */
#include "host/program/help_format.h"

#include <sstream>

namespace host {
namespace {

constexpr size_t kDescriptionIndent = 6;
constexpr size_t kWidth = 79;

}  // namespace

std::string Wrapped(const std::string& text, size_t indent, size_t width) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    // The 1 is the blank before the word. With indent 6 and width 79 a line holds 73 characters; a
    // longer word still goes whole on its own line.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

std::string HelpFormat::make_option_opts(const CLI::Option* option) const {
  const std::string& value = option->get_type_name();
  return value.empty() ? "" : " " + value;
}

std::string HelpFormat::make_option(const CLI::Option* option, bool is_positional) const {
  return "  " + make_option_name(option, is_positional) + make_option_opts(option) + "\n" +
         Wrapped(make_option_desc(option), kDescriptionIndent, kWidth);
}

}  // namespace host
