// Small modules for the tests of the player and its host: each shows one behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

struct NamedFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<NamedFile> Fixtures();

}  // namespace modgen
