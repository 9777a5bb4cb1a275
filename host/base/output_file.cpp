#include "host/program/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace host {
namespace {

std::string Reason(const std::filesystem::path& path, const char* what) {
  return "cannot write " + path.string() + ": " + what;
}

bool InSystemTree(const std::filesystem::path& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
  auto top = std::next(absolute.begin());
  return !ec && top != absolute.end() && (*top == "dev" || *top == "proc");
}

bool WrittenStraight(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return true;
  return InSystemTree(path);
}

// The reading end of a pipe, FIFO or socket was closed.
bool ReaderGone(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) {
    throw std::runtime_error(Reason(path_, "it is a directory"));
  }
  if (WrittenStraight(path_)) {
    OpenStraight();
  } else {
    OpenBeside();
  }
}

void OutputFile::OpenBeside() {
  auto dir = path_.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ("." + path_.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error(Reason(path_, std::strerror(errno)));
  fchmod(fd, 0644);
  temp_ = pattern;
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    unlink(temp_.c_str());
    throw std::runtime_error(Reason(path_, std::strerror(errno)));
  }
}

// Never O_CREAT (no new files in /dev) nor O_TRUNC (a file behind
// /dev/stdout belongs to the shell's redirection, appended to as it left it).
// O_NONBLOCK only for the open: a named pipe without a reader fails at once
// instead of waiting for one.
void OutputFile::OpenStraight() {
  straight_ = true;
  temp_ = path_;
  int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO) {
    throw std::runtime_error(Reason(path_, "nothing reads from this named pipe"));
  }
  if (fd < 0) throw std::runtime_error(Reason(path_, std::strerror(errno)));
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    throw std::runtime_error(Reason(path_, std::strerror(errno)));
  }
  // On a terminal the trace is read as it comes, as stdio has it for stdout.
  if (isatty(fd)) setvbuf(stream_, nullptr, _IOLBF, BUFSIZ);
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (straight_) return;
  if (!committed_) unlink(temp_.c_str());
}

void OutputFile::Commit() {
  errno = 0;
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  int saved = errno;
  bool reader_gone = !ok && straight_ && ReaderGone(fileno(stream_));
  ok = (std::fclose(stream_) == 0) && ok;
  stream_ = nullptr;
  if (!ok && !reader_gone) {
    throw std::runtime_error(Reason(path_, std::strerror(saved ? saved : errno)));
  }
  if (!straight_ && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    throw std::runtime_error(Reason(path_, std::strerror(errno)));
  }
  committed_ = true;
}

}  // namespace host
