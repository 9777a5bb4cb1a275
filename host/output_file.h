// A file written beside its final name and renamed into place only when it is
// complete, so that a failed or interrupted run leaves no half-written file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

class OutputFile {
 public:
  // Creates the temporary file at once, so that an unwritable place is found
  // before the show starts. Throws std::runtime_error with a one-line reason.
  explicit OutputFile(std::filesystem::path path);
  ~OutputFile();  // removes the temporary file unless Commit succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  FILE* stream() { return stream_; }
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& temp_path() const { return temp_; }
  // Flushes, closes and renames into place. Throws on failure.
  void Commit();

 private:
  std::filesystem::path path_;
  std::filesystem::path temp_;
  FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Every temporary file still open, removed by the signal path before exit.
void RemoveUncommittedOutputs();

}  // namespace host
