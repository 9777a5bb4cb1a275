#include "host/os/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace host::os {
namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

bool InSystemTree(const std::filesystem::path& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
  auto top = std::next(absolute.begin());
  return !ec && top != absolute.end() && (*top == "dev" || *top == "proc");
}

}  // namespace

bool IsWrittenInPlace(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return true;
  return InSystemTree(path);
}

CreatedFile CreateUniqueFile(const std::filesystem::path& folder, const std::string& prefix) {
  CreatedFile created;
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    created.error = LastError();
    return created;
  }
  // mkstemp's 0600 would keep a finished file from its other readers.
  fchmod(fd, 0644);
  created.path = pattern;
  created.stream = fdopen(fd, "wb");
  if (created.stream == nullptr) {
    created.error = LastError();
    close(fd);
    unlink(pattern.c_str());
  }
  return created;
}

std::error_code ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // POSIX rename replaces an existing target in one step.
  if (std::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

// O_NONBLOCK only for the open: a named pipe without a reader fails at once
// instead of waiting for one.
FILE* OpenInPlace(const std::filesystem::path& path, std::error_code& error) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = LastError();
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    error = LastError();
    close(fd);
    return nullptr;
  }
  error.clear();
  return stream;
}

}  // namespace host::os
