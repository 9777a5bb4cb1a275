/*
 * Passes the menu's text and keys straight to the page bridge, keeping no state.
 */
#include "host/web/page_console.h"

#include "host/web/page_bridge.h"

namespace host::web {

void PageConsole::Write(std::string_view text) {
  page::ConsoleWrite(text);
}

std::optional<char> PageConsole::ReadKey() {
  return page::ConsoleKey();
}

}  // namespace host::web
