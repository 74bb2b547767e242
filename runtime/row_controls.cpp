#include "runtime/row_controls.h"

namespace orvo {

std::string RowControls::get(AccountRow row) const {
  if (!is_valid_row(row)) return {};
  std::lock_guard lock(mutex_);
  return texts_[row];
}

void RowControls::set(AccountRow row, const std::string& text) {
  if (!is_valid_row(row)) return;
  std::lock_guard lock(mutex_);
  if (texts_[row] != kStopText) texts_[row] = text;
}

bool RowControls::replace_if(AccountRow row, std::string_view expected, const std::string& text) {
  if (!is_valid_row(row)) return false;
  std::lock_guard lock(mutex_);
  if (texts_[row] != expected || texts_[row] == kStopText) return false;
  texts_[row] = text;
  return true;
}

void RowControls::stop(AccountRow row) {
  if (!is_valid_row(row)) return;
  std::lock_guard lock(mutex_);
  texts_[row] = kStopText;
}

void RowControls::mark_start(AccountRow row, const std::string& text) {
  if (!is_valid_row(row)) return;
  std::lock_guard lock(mutex_);
  texts_[row] = text;
}

}  // namespace orvo
