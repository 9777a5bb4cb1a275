#include "host/os/write_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// Win32's own ReplaceFile is a macro that would rename ours.
#undef ReplaceFile

#include <random>

#include "host/os/windows/special_names.h"
#include "host/os/windows/system_error.h"

namespace host::os {
namespace {

// A stream on `handle`, binary: a trace written through it keeps its "\n".
FILE* BinaryStream(HANDLE handle, std::error_code& error) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    error = std::make_error_code(std::errc::too_many_files_open);
    CloseHandle(handle);
    return nullptr;
  }
  FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) {
    error = std::error_code(errno, std::generic_category());
    _close(fd);
  }
  return stream;
}

std::wstring RandomSuffix(std::mt19937& random) {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<int> pick(0, 35);
  std::wstring suffix(8, L'a');
  for (wchar_t& c : suffix) c = kLetters[pick(random)];
  return suffix;
}

}  // namespace

bool IsWrittenInPlace(const std::filesystem::path& path) {
  return StandardStreamOf(path) || IsDeviceName(path) || IsPipeName(path);
}

CreatedFile CreateUniqueFile(const std::filesystem::path& folder, const std::string& prefix) {
  CreatedFile created;
  std::random_device seed;
  std::mt19937 random(seed());
  std::filesystem::path start = folder / std::filesystem::path(prefix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path name = start.native() + RandomSuffix(random);
    // Shared for reading and writing while open: the recorder's encoder
    // opens the file again by its name. Not inherited by programs started
    // later (no security attributes).
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      created.error = WindowsError(error);
      return created;
    }
    created.stream = BinaryStream(handle, created.error);
    if (created.stream == nullptr) {
      DeleteFileW(name.c_str());
      return created;
    }
    created.path = name;
    return created;
  }
  created.error = std::make_error_code(std::errc::file_exists);
  return created;
}

// MoveFileExW replaces an existing file where std::rename would refuse.
std::error_code ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return LastWindowsError();
  }
  return {};
}

FILE* OpenInPlace(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (auto stream = StandardStreamOf(path)) {
    HANDLE own = GetStdHandle(*stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    HANDLE copy = nullptr;
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      error = std::make_error_code(std::errc::bad_file_descriptor);
      return nullptr;
    }
    return BinaryStream(copy, error);
  }
  HANDLE handle =
      CreateFileW(WindowsName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    // A named pipe whose server is busy with another writer: nothing reads.
    error = code == ERROR_PIPE_BUSY ? std::make_error_code(std::errc::no_such_device_or_address)
                                    : WindowsError(code);
    return nullptr;
  }
  return BinaryStream(handle, error);
}

}  // namespace host::os
