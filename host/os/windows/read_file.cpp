#include "host/os/read_file.h"

#include <windows.h>

#include <algorithm>

#include "host/os/windows/handle_kind.h"
#include "host/os/windows/system_error.h"

namespace host::os {
namespace {

class HandleFile : public ReadFile {
 public:
  explicit HandleFile(HANDLE handle) : handle_(handle) {}
  ~HandleFile() override { CloseHandle(handle_); }
  HandleFile(const HandleFile&) = delete;
  HandleFile& operator=(const HandleFile&) = delete;

  size_t Read(std::span<uint8_t> to) override {
    size_t got = 0;
    while (got < to.size()) {
      DWORD want = static_cast<DWORD>(std::min<size_t>(to.size() - got, 1u << 30));
      DWORD n = 0;
      if (!::ReadFile(handle_, to.data() + got, want, &n, nullptr) || n == 0) break;
      got += n;
    }
    return got;
  }

 private:
  HANDLE handle_;
};

}  // namespace

OpenedFile OpenRegularFile(const std::filesystem::path& path) {
  OpenedFile opened;
  opened.kind = KindOf(path, opened.error);
  if (opened.error || opened.kind != FileKind::kRegular) return opened;
  // Shared every way, so that an editor or a copy holding the module does not
  // make the show silent; not inherited by programs started later.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    opened.error = LastWindowsError();
    return opened;
  }
  // Asked again of what was opened, should the name have been swapped.
  opened.kind = KindOfHandle(handle);
  if (opened.kind != FileKind::kRegular) {
    CloseHandle(handle);
    return opened;
  }
  opened.file = std::make_unique<HandleFile>(handle);
  return opened;
}

}  // namespace host::os
