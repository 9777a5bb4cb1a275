/*
 * Asks stat() what a path names and sorts the mode's type bits into a FileKind, so a link gives
 * its target's kind.
 */
#include "host/os/file_kind.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/os/posix/file_mode.h"

namespace host::os {

FileKind KindFromMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  return FileKind::kOther;
}

FileKind KindOf(const std::filesystem::path& path, std::error_code& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error.assign(errno, std::generic_category());
    return FileKind::kOther;
  }
  // On success an error left from the caller's earlier call is wiped.
  error.clear();
  return KindFromMode(info.st_mode);
}

}  // namespace host::os
