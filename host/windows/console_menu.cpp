#include "host/windows/console_menu.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "host/base/exit_codes.h"
#include "host/windows/console_control.h"
#include "machine/board.h"

namespace host {
namespace {

constexpr char kSubstitute = 0x1a;  // Ctrl+Z, the console's end of input

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool ExitRequested() {
  return WaitForSingleObject(ConsoleExitEvent(), 0) == WAIT_OBJECT_0 || PendingConsoleExit() != 0;
}

// UTF-8 to the console's own UTF-16, whatever its code page.
std::wstring Wide(std::string_view text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

ConsoleMenu::ConsoleMenu()
    : in_(GetStdHandle(STD_INPUT_HANDLE)),
      out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      in_is_console_(IsConsole(in_)),
      out_is_console_(IsConsole(out_)) {}

void ConsoleMenu::Write(std::string_view text) {
  std::fflush(stdout);
  if (out_is_console_) {
    std::wstring wide = Wide(text);
    DWORD written = 0;
    WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // A closed or full output loses the menu, not the show.
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(out_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

std::optional<char> ConsoleMenu::ReadKey() {
  if (in_ == nullptr || in_ == INVALID_HANDLE_VALUE) return std::nullopt;
  return in_is_console_ ? ReadConsoleKey() : ReadStreamKey();
}

// A key's press, read as an input record: the console's line editing and
// echo never see it. Ctrl+C still reaches the control handler (processed
// input stays on), which sets the exit event this waits on.
std::optional<char> ConsoleMenu::ReadConsoleKey() {
  HANDLE waits[2] = {in_, ConsoleExitEvent()};
  for (;;) {
    DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0 || ExitRequested()) Interrupted();
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(in_, &record, 1, &read)) return std::nullopt;
    if (read == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    if (c == 0 || c > 0x7f) continue;  // a shift, an arrow, a letter the menu has not
    if (c == kSubstitute) return std::nullopt;
    return static_cast<char>(c);
  }
}

// A pipe cannot be waited on with the exit event: it is looked at every few
// milliseconds instead, which a menu's key does not notice.
std::optional<char> ConsoleMenu::ReadStreamKey() {
  bool pipe = GetFileType(in_) == FILE_TYPE_PIPE;
  for (;;) {
    if (ExitRequested()) Interrupted();
    if (pipe) {
      DWORD available = 0;
      if (PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr)) {
        if (available == 0) {
          WaitForSingleObject(ConsoleExitEvent(), 10);
          continue;
        }
      } else if (GetLastError() == ERROR_BROKEN_PIPE) {
        return std::nullopt;  // the writer has gone: the end of input
      } else {
        pipe = false;  // a pipe that will not be peeked at (Wine's of a Unix pipe): read
      }
    }
    char key = 0;
    DWORD read = 0;
    if (!ReadFile(in_, &key, 1, &read, nullptr) || read == 0) return std::nullopt;
    return key;
  }
}

void ConsoleMenu::Interrupted() {
  Write("\n");  // the prompt on a line of its own
  int code = PendingConsoleExit();
  throw machine::Halt{code != 0 ? code : kExitInterrupted, {}};
}

}  // namespace host
