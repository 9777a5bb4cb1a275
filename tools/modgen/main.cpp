// zunk-modgen: writes the demo's module and the test fixtures, the same bytes every run.
//
//   zunk-modgen song FILE      the module, zunk.mod
//   zunk-modgen fixtures DIR   the fixture modules, one file each
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/modgen/fixtures.h"
#include "tools/modgen/mod_writer.h"
#include "tools/modgen/song.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc == 3 ? argv[1] : "";
  try {
    if (command == "song") {
      Write(argv[2], modgen::WriteMod(modgen::ZunkSong()));
    } else if (command == "fixtures") {
      for (const modgen::NamedFile& file : modgen::Fixtures()) {
        Write(std::filesystem::path(argv[2]) / file.name, file.bytes);
      }
    } else {
      std::fprintf(stderr, "usage: zunk-modgen song FILE | zunk-modgen fixtures DIR\n");
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zunk-modgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
