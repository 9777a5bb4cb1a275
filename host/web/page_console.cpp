#include "host/web/page_console.h"

#include <emscripten/emscripten.h>

namespace host::web {
namespace {

EM_JS(void, page_console_write, (const char* text, size_t size),
      { Module.page.consoleWrite(UTF8ToString(text, size)); });

EM_ASYNC_JS(int, page_console_key, (), { return await Module.page.consoleKey(); });

}  // namespace

void PageConsole::Write(std::string_view text) {
  page_console_write(text.data(), text.size());
}

std::optional<char> PageConsole::ReadKey() {
  return static_cast<char>(page_console_key());
}

}  // namespace host::web
