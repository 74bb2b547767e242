#pragma once
// The status cells of the rows, as the runtime and the scripts see them:
// write a row's status, read it back. The roster (accounts/roster.h) is the
// one implementation in the program; the window shows what it holds.
#include <string>

#include "runtime/account_row.h"

namespace orvo {

class RowStatusBoard {
 public:
  virtual ~RowStatusBoard() = default;
  // "" for a row that does not exist.
  virtual std::string status(AccountRow row) const = 0;
  // Ignored for a row that does not exist.
  virtual void set_status(AccountRow row, const std::string& text) = 0;
};

}  // namespace orvo
