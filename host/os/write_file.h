// The files a run writes: a new file created beside its final name and put
// in place by replacing that name, or a device or pipe written in place.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace host::os {

// Whether `path` is written in place instead of beside it and renamed: it
// names a device, a named pipe or a socket, or lies in the system's tree of
// such names (on Linux /dev and /proc, where /dev/stdout is a link to a
// descriptor), where a rename would replace the device or the link with a
// plain file.
bool IsWrittenInPlace(const std::filesystem::path& path);

struct CreatedFile {
  FILE* stream = nullptr;  // null when `error` is set
  std::filesystem::path path;
  std::error_code error;
};

// Creates a new file of a name no other file has, in `folder`, its name
// starting with `prefix`; opened for writing, binary, readable by everyone,
// and shared: while this stream is open the file can
// be opened again by its name (the recorder's encoder writes it that way).
CreatedFile CreateUniqueFile(const std::filesystem::path& folder, const std::string& prefix);

// Puts `from` in place of `to`: a file already named `to` is replaced, as
// one step where the system can; `from` no longer exists afterwards.
std::error_code ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Opens a device, pipe or socket that is already there, for appending:
// never creating a file nor truncating one (the file behind /dev/stdout
// belongs to the shell's redirection), never becoming the controlling
// terminal. A named pipe nothing reads from is refused at once
// (std::errc::no_such_device_or_address) instead of waited for; writes
// block as usual. On failure returns null and sets `error`.
FILE* OpenInPlace(const std::filesystem::path& path, std::error_code& error);

}  // namespace host::os
