/*
 * Decides once, in the constructor, whether bytes go to a temporary file in the target's folder or
 * straight to the target; straight_ carries that choice to Commit and the destructor. The caller
 * fills the stream and then calls Commit once, which closes it. Without a successful Commit, the
 * destructor closes what is still open and drops the temporary file.
 */
#include "host/base/output_file.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "host/os/pipe_wait.h"
#include "host/os/terminal.h"
#include "host/os/write_file.h"

namespace host {
namespace {

std::string Reason(const std::filesystem::path& path, const std::string& what) {
  return "cannot write " + path.string() + ": " + what;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) {
    throw std::runtime_error(Reason(path_, "it is a directory"));
  }
  if (os::IsWrittenInPlace(path_)) {
    OpenStraight();
  } else {
    OpenBeside();
  }
}

void OutputFile::OpenBeside() {
  auto dir = path_.parent_path();
  // A bare name such as out.txt has an empty parent, so its temporary file goes in the current
  // folder; staying beside the target keeps the later rename within one folder.
  if (dir.empty()) dir = ".";
  os::CreatedFile created = os::CreateUniqueFile(dir, "." + path_.filename().string() + ".");
  if (created.error) throw std::runtime_error(Reason(path_, created.error.message()));
  temp_ = created.path;
  stream_ = created.stream;
}

void OutputFile::OpenStraight() {
  straight_ = true;
  temp_ = path_;
  std::error_code error;
  stream_ = os::OpenInPlace(path_, error);
  if (error == std::errc::no_such_device_or_address) {
    throw std::runtime_error(Reason(path_, "nothing reads from this named pipe"));
  }
  if (stream_ == nullptr) throw std::runtime_error(Reason(path_, error.message()));
  // On a terminal the trace is read as it comes, as stdio has it for stdout.
  if (os::IsTerminal(stream_)) setvbuf(stream_, nullptr, _IOLBF, BUFSIZ);
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  // In straight mode temp_ is the target itself, so it must not be removed.
  if (straight_ || committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temp_, ignored);
}

void OutputFile::Commit() {
  errno = 0;
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  // Saved at once, because ReaderGone and fclose may change errno.
  int saved = errno;
  bool reader_gone = !ok && straight_ && os::ReaderGone(stream_);
  ok = (std::fclose(stream_) == 0) && ok;
  // Cleared before any throw below, so that the destructor cannot close the stream twice.
  stream_ = nullptr;
  if (!ok && !reader_gone) {
    throw std::runtime_error(Reason(path_, std::generic_category().message(saved ? saved : errno)));
  }
  if (!straight_) {
    if (std::error_code error = os::ReplaceFile(temp_, path_)) {
      throw std::runtime_error(Reason(path_, error.message()));
    }
  }
  committed_ = true;
}

}  // namespace host
