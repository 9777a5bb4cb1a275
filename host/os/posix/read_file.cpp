#include "host/os/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/os/posix/file_mode.h"

namespace host::os {
namespace {

class DescriptorFile : public ReadFile {
 public:
  explicit DescriptorFile(int fd) : fd_(fd) {}
  ~DescriptorFile() override { close(fd_); }
  DescriptorFile(const DescriptorFile&) = delete;
  DescriptorFile& operator=(const DescriptorFile&) = delete;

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

std::error_code LastError() {
  return {errno, std::generic_category()};
}

}  // namespace

OpenedFile OpenRegularFile(const std::filesystem::path& path) {
  OpenedFile opened;
  opened.kind = KindOf(path, opened.error);
  if (opened.error || opened.kind != FileKind::kRegular) return opened;
  // O_NONBLOCK: should the file be swapped for a FIFO after the stat, the
  // open still returns at once, and the fstat below refuses it.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = LastError();
    return opened;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    opened.error = LastError();
    close(fd);
    return opened;
  }
  opened.kind = KindFromMode(info.st_mode);
  if (opened.kind != FileKind::kRegular) {
    close(fd);
    return opened;
  }
  opened.file = std::make_unique<DescriptorFile>(fd);
  return opened;
}

}  // namespace host::os
