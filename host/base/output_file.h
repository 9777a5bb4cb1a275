// A file written beside its final name and renamed into place only when it is
// complete, so that a failed or interrupted run leaves no half-written file.
//
// A name that is no regular file, or that lies in the system's tree of
// devices (/dev/null, /dev/stdout, /dev/fd/3 on Linux), is written straight
// through instead:
// there is nothing to rename into place there, and a rename would replace the
// device or the descriptor's link with a plain file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

class OutputFile {
 public:
  // Creates the temporary file (or opens the device) at once, so that an
  // unwritable place is found before the show starts. Never blocks: a named
  // pipe nothing reads from is refused. Throws std::runtime_error with a
  // one-line reason.
  explicit OutputFile(std::filesystem::path path);
  ~OutputFile();  // removes the temporary file unless Commit succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  FILE* stream() { return stream_; }
  const std::filesystem::path& path() const { return path_; }
  // Where the bytes go until Commit: the temporary file, or the name itself
  // when it is written straight through.
  const std::filesystem::path& temp_path() const { return temp_; }
  // Flushes, closes and renames into place. Throws on failure. A pipe whose
  // reader has gone (`--trace /dev/stdout | head -1`) is no failure: the
  // reader took what it wanted.
  void Commit();

 private:
  void OpenBeside();
  void OpenStraight();

  std::filesystem::path path_;
  std::filesystem::path temp_;
  FILE* stream_ = nullptr;
  bool straight_ = false;
  bool committed_ = false;
};

}  // namespace host
