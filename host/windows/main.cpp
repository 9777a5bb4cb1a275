// zunk on Windows: the console's requests to end, the wide command line as
// UTF-8, then the program itself, the same on every platform.
#include <windows.h>

#include <string>
#include <vector>

#include "host/program/program_main.h"
#include "host/windows/console_control.h"
#include "host/windows/wide_arguments.h"
#include "host/windows/windows_platform.h"

int wmain(int argc, wchar_t** argv) {
  host::StartConsoleControl();
  // The program's messages are UTF-8 (a file's name may be anything).
  UINT code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments = host::Utf8Arguments(argc, argv);
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  int code;
  {
    host::WindowsPlatform platform;
    code = host::ProgramMain(argc, pointers.data(), platform);
  }
  if (code_page != 0) SetConsoleOutputCP(code_page);
  host::ConsoleControlDone();
  return code;
}
