/*
 * Maps window tokens to window objects in one function-local static table. Register stores a
 * window under the next counter value, Unregister erases its entry, and Find gives null for any
 * token not present.
 */
#include "pages/framework/WindowRegistry.h"

#include <unordered_map>

namespace {

// Windows live on the user-interface thread only; so does this table.
struct Table {
  WindowToken next = 1;
  std::unordered_map<WindowToken, QObject*> windows;
};

Table& Windows() {
  static Table table;
  return table;
}

}  // namespace

WindowToken WindowRegistry::Register(QObject* window) {
  Table& table = Windows();
  // Post-increment, so the first token handed out is 1.
  const WindowToken token = table.next++;
  table.windows[token] = window;
  return token;
}

void WindowRegistry::Unregister(WindowToken token) { Windows().windows.erase(token); }

QObject* WindowRegistry::Find(WindowToken token) {
  const auto& windows = Windows().windows;
  const auto it = windows.find(token);
  return it == windows.end() ? nullptr : it->second;
}
