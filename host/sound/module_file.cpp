/*
 * Opens a module file by name and returns it as a byte source, or else the reason it could not, as
 * text. An error goes to Unreadable; no error and no file means the name is something other than a
 * regular file, which NotAFile describes by its kind.
 */
#include "host/sound/module_file.h"

#include <filesystem>
#include <string>

#include "host/os/read_file.h"

namespace host {
namespace {

class OpenedModule : public music::ModuleFile {
 public:
  explicit OpenedModule(std::unique_ptr<os::ReadFile> file) : file_(std::move(file)) {}
  size_t Read(std::span<uint8_t> to) override { return file_->Read(to); }

 private:
  std::unique_ptr<os::ReadFile> file_;
};

// The texts lack their subject, the file, which whoever shows them must supply.
music::FileTrouble NotAFile(os::FileKind kind) {
  switch (kind) {
    case os::FileKind::kDirectory:
      return {"is a directory, not a module file"};
    case os::FileKind::kPipe:
      return {"is a named pipe, not a module file"};
    case os::FileKind::kDevice:
      return {"is a device, not a module file"};
    case os::FileKind::kSocket:
      return {"is a socket, not a module file"};
    default:
      return {"is not a regular file"};
  }
}

music::FileTrouble Unreadable(const std::string& path, std::error_code error) {
  if (error == std::errc::no_such_file_or_directory) {
    // A bare "a.mod" has no parent path, so the text mentions the current directory; "x/a.mod"
    // gets the shorter one.
    bool here = !std::filesystem::path(path).has_parent_path();
    return {here ? "was not found in the current directory" : "was not found"};
  }
  return {"could not be read (" + error.message() + ")"};
}

}  // namespace

std::variant<std::unique_ptr<music::ModuleFile>, music::FileTrouble> OpenModuleFile(
    std::string_view name) {
  std::string path(name);
  os::OpenedFile opened = os::OpenRegularFile(path);
  if (opened.error) return Unreadable(path, opened.error);
  if (!opened.file) return NotAFile(opened.kind);
  return std::make_unique<OpenedModule>(std::move(opened.file));
}

}  // namespace host
