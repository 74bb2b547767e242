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
  pauses_[row] = Pause{};
}

void RowControls::mark_start(AccountRow row, const std::string& text) {
  if (!is_valid_row(row)) return;
  std::lock_guard lock(mutex_);
  texts_[row] = text;
  pauses_[row] = Pause{};
}

void RowControls::write_status(AccountRow row, const std::string& text, RowStatusBoard& board) {
  if (!is_valid_row(row)) return;
  std::lock_guard status_lock(status_mutex_);
  {
    std::lock_guard lock(mutex_);
    if (texts_[row] == kStopText) return;
    if (pauses_[row].on) {
      pauses_[row].kept = text;
      return;
    }
  }
  board.set_status(row, text);
}

bool RowControls::pause(AccountRow row, const std::string& text, RowStatusBoard& board) {
  if (!is_valid_row(row)) return false;
  std::lock_guard status_lock(status_mutex_);
  const std::string shown_before = board.status(row);
  {
    std::lock_guard lock(mutex_);
    if (pauses_[row].on || texts_[row] == kStopText) return false;
    pauses_[row] = Pause{true, shown_before, text};
  }
  board.set_status(row, text);
  return true;
}

bool RowControls::resume(AccountRow row, RowStatusBoard& board) {
  if (!is_valid_row(row)) return false;
  std::lock_guard status_lock(status_mutex_);
  Pause pause;
  {
    std::lock_guard lock(mutex_);
    if (!pauses_[row].on) return false;
    pause = std::move(pauses_[row]);
    pauses_[row] = Pause{};
  }
  if (board.status(row) == pause.shown) board.set_status(row, pause.kept);
  return true;
}

bool RowControls::is_paused(AccountRow row) const {
  if (!is_valid_row(row)) return false;
  std::lock_guard lock(mutex_);
  return pauses_[row].on;
}

}  // namespace orvo
