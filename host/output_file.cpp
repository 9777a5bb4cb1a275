/*
 * Writes through a hidden temporary file in the target's folder, which Commit renames to the final
 * name. Each temporary name is also kept in a mutex-guarded list from construction to destruction,
 * so that RemoveUncommittedOutputs can delete them without reaching the objects.
 */
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace host {
namespace {

std::mutex registry_mutex;
std::vector<std::string>& Registry() {
  static std::vector<std::string> temps;
  return temps;
}

std::string Reason(const std::filesystem::path& path, const char* what) {
  return "cannot write " + path.string() + ": " + what;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) {
    throw std::runtime_error(Reason(path_, "it is a directory"));
  }
  auto dir = path_.parent_path();
  if (dir.empty()) dir = ".";
  // For out/a.wav this gives out/.a.wav.XXXXXX, whose X's mkstemp replaces in place. The same
  // folder keeps the later rename within one file system.
  std::string pattern = (dir / ("." + path_.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error(Reason(path_, std::strerror(errno)));
  // mkstemp creates the file readable by its owner alone; this lets others read it too.
  fchmod(fd, 0644);
  temp_ = pattern;
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    unlink(temp_.c_str());
    throw std::runtime_error(Reason(path_, std::strerror(errno)));
  }
  std::lock_guard lock(registry_mutex);
  Registry().push_back(temp_.string());
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_) unlink(temp_.c_str());
  std::lock_guard lock(registry_mutex);
  std::erase(Registry(), temp_.string());
}

void OutputFile::Commit() {
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  int saved = errno;
  // fclose stands first so that it runs even after a failed flush; the null stream_ then keeps the
  // destructor from closing twice.
  ok = (std::fclose(stream_) == 0) && ok;
  stream_ = nullptr;
  if (!ok) throw std::runtime_error(Reason(path_, std::strerror(saved ? saved : errno)));
  // If this throws, committed_ is still false and the destructor removes the temporary file.
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    throw std::runtime_error(Reason(path_, std::strerror(errno)));
  }
  committed_ = true;
}

void RemoveUncommittedOutputs() {
  std::lock_guard lock(registry_mutex);
  for (const auto& temp : Registry()) unlink(temp.c_str());
  Registry().clear();
}

}  // namespace host
