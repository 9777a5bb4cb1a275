// fontconv FONT.txt OUT.cpp: the ROM font drawing into the machine's font.
// A malformed drawing is reported with its line, and no output is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/fontconv/font_source.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "fontconv: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: fontconv FONT.txt OUT.cpp");
  const std::filesystem::path input = argv[1];
  const std::filesystem::path output = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail("cannot read " + input.string());
  std::stringstream text;
  text << in.rdbuf();

  auto parsed = fontconv::ParseFont(text.str());
  if (auto* fault = std::get_if<fontconv::SourceError>(&parsed)) {
    return Fail(input.string() + ":" + std::to_string(fault->line) + ": " + fault->message);
  }
  const auto& glyphs = std::get<std::vector<fontconv::Glyph>>(parsed);
  const std::string cpp = fontconv::EmitFontCpp(glyphs, input.filename().string());

  // Written beside its name and renamed, so that a failed run leaves no
  // half-written source for the build to pick up.
  std::filesystem::path partial = output;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << cpp;
    if (!out.flush()) return Fail("cannot write " + partial.string());
  }
  std::error_code ec;
  std::filesystem::rename(partial, output, ec);
  if (ec) return Fail("cannot write " + output.string() + ": " + ec.message());
  return 0;
}
