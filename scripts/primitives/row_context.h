#pragma once
// The row a script works on, as one argument: its engine, its game window,
// its status cell and its stop text. Built once at the top of a script, so
// that every step below reads "search", "click", "status" on that row.
#include <string>

#include "runtime/session.h"

namespace orvo {

struct RowContext {
  RowContext(const Session& session_, AccountRow row_)
      : session(session_), row(row_), engine(session_.engine(row_)) {}

  const Session& session;
  AccountRow row;
  AutomationEngine& engine;

  // stopping?: the row's RowControl reads "停止".
  bool stopping() const { return session.stopping(row); }
  // status ← t (always).
  void status(const std::string& text) const { session.status(row, text); }
  // status ← t unless stopping.
  void status_unless_stopping(const std::string& text) const { session.status_unless_stopping(row, text); }
  // The row's RowWindow entry, 0 when it has none.
  WindowHandle window() const { return session.row_windows.at(row); }
};

}  // namespace orvo
