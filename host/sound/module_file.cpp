#include "host/sound/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace host {
namespace {

class PosixFile : public music::ModuleFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(fd_); }

  size_t Read(std::span<uint8_t> to) override {
    size_t got = 0;
    while (got < to.size()) {
      ssize_t n = read(fd_, to.data() + got, to.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the end, or an error that ends it as well
      got += static_cast<size_t>(n);
    }
    return got;
  }

 private:
  int fd_;
};

music::FileTrouble NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return {"is a directory, not a module file"};
  if (S_ISFIFO(mode)) return {"is a named pipe, not a module file"};
  if (S_ISCHR(mode) || S_ISBLK(mode)) return {"is a device, not a module file"};
  if (S_ISSOCK(mode)) return {"is a socket, not a module file"};
  return {"is not a regular file"};
}

music::FileTrouble Unreadable(int error) {
  if (error == ENOENT) return {"was not found in the current directory"};
  return {std::string("could not be read (") + std::strerror(error) + ")"};
}

}  // namespace

std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> OpenModuleFile(
    std::string_view name) {
  std::string path(name);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Unreadable(errno);
  if (!S_ISREG(info.st_mode)) return NotAFile(info.st_mode);
  // O_NONBLOCK: should the file be swapped for a FIFO after the stat, the
  // open still returns at once, and the fstat below refuses it.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Unreadable(errno);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return NotAFile(info.st_mode);
  }
  return std::make_unique<PosixFile>(fd);
}

}  // namespace host
