#include "ui/status_log.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/text.h"

namespace orvo {

namespace {

std::tm local_now() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
#ifdef _WIN32
  localtime_s(&out, &t);
#else
  localtime_r(&t, &out);
#endif
  return out;
}

std::string format_time(const std::tm& t, const char* format) {
  char buffer[32];
  size_t n = std::strftime(buffer, sizeof buffer, format, &t);
  return std::string(buffer, n);
}

// The C library's words for errno; something even when it set none.
std::string system_error_text(int error) {
  return error == 0 ? std::string("写入失败") : std::generic_category().message(error);
}

// Tabs and line breaks inside a text would split its log line.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

// The first kLongestAccount characters (UTF-8), "…" after them when cut.
std::string cut_account(const std::string& account) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < account.size(); ++i) {
    if ((static_cast<unsigned char>(account[i]) & 0xC0) == 0x80) continue;
    if (characters++ == StatusLog::kLongestAccount) return account.substr(0, i) + "…";
  }
  return account;
}

}  // namespace

StatusLog::StatusLog(std::string folder, std::function<std::string(AccountRow)> account_of,
                     std::function<std::tm()> now)
    : folder_(std::move(folder)), account_of_(std::move(account_of)), now_(now ? std::move(now) : local_now) {}

StatusLog::~StatusLog() {
  const std::tm now = now_();
  std::lock_guard lock(mutex_);
  for (auto& [row, repeats] : repeats_) flush_repeats(row, now);
  if (file_) std::fclose(file_);
}

std::string StatusLog::file_name(const std::tm& day) { return format_time(day, "%Y-%m-%d") + ".log"; }

void StatusLog::write(AccountRow row, const std::string& text) {
  const std::tm now = now_();
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    Repeats& last = repeats_[row];
    if (!last.text.empty() && last.text == text) {
      ++last.count;
      return;
    }
    failure = flush_repeats(row, now);
    last = Repeats{text, 0};
    const std::string line_failure = append_line(now, row, text);
    if (failure.empty()) failure = line_failure;
    if (failure.empty() || failure_reported_ || !on_failure_) return;
    failure_reported_ = true;
  }
  on_failure_(failure);
}

std::string StatusLog::flush_repeats(AccountRow row, const std::tm& when) {
  Repeats& last = repeats_[row];
  std::string failure;
  if (last.count > 0) failure = append_line(when, row, last.text + "（重复 " + std::to_string(last.count) + " 次）");
  last.count = 0;
  return failure;
}

std::string StatusLog::append_line(const std::tm& now, AccountRow row, const std::string& text) {
  const std::string account = account_of_ ? cut_account(account_of_(row)) : std::string();
  const std::string line = utf8_to_gbk(format_time(now, "%Y-%m-%d %H:%M:%S") + "\t" + std::to_string(row) + "\t" +
                                       one_line(account) + "\t" + one_line(text) + "\r\n");
  const std::string day = file_name(now);
  if (!file_ || day != open_day_) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    const std::filesystem::path folder(std::u8string(folder_.begin(), folder_.end()));
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path path = folder / day;
    errno = 0;
#ifdef _WIN32
    file_ = _wfopen(path.c_str(), L"ab");
#else
    file_ = std::fopen(path.c_str(), "ab");
#endif
    open_day_ = day;
    // A log that cannot be written must never stop a worker.
    if (!file_) return system_error_text(errno);
  }
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
  if (written) return {};
  const int error = errno;
  // Opened afresh for the next line: the disk may have room again by then,
  // and what this file could not take is not written after it.
  std::fclose(file_);
  file_ = nullptr;
  return system_error_text(error);
}

std::string status_log_failure_text(const std::string& reason) { return "状态日志写不进去：" + reason; }

}  // namespace orvo
