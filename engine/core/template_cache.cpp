#include "engine/core/template_cache.h"

#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "engine/core/bmp.h"
#include "engine/core/log.h"

namespace orvo::engine {
namespace {

// Far more distinct files than any template set; past it the map starts
// over (held handles keep working), so odd names cannot grow it for ever.
constexpr size_t kMaxSlots = 8192;

std::filesystem::path fs_path(const std::string& utf8) {
  // From UTF-8 explicitly: on Windows a plain char string would be read in
  // the ANSI code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

TemplateCache& TemplateCache::shared() {
  static TemplateCache cache;
  return cache;
}

TemplateCache::Handle TemplateCache::slot(const std::string& path) {
  {
    std::shared_lock lock(mutex_);
    if (const auto it = slots_.find(path); it != slots_.end()) return it->second;
  }
  std::unique_lock lock(mutex_);
  if (slots_.size() >= kMaxSlots) slots_.clear();
  auto [it, inserted] = slots_.try_emplace(path);
  if (inserted) it->second = std::make_shared<Slot>(path);
  return it->second;
}

void TemplateCache::set_recheck_interval(std::chrono::milliseconds interval) {
  recheck_ns_ = std::chrono::nanoseconds(interval).count();
}

std::shared_ptr<const Template> TemplateCache::get(const Handle& slot) {
  if (!slot) return nullptr;
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(slot->mutex_);
  if (slot->checked_ && now < slot->next_check_) return slot->template_;
  const bool first_look = !slot->checked_;
  slot->checked_ = true;
  slot->next_check_ = now + std::chrono::nanoseconds(recheck_ns_.load());

  // The stamp is taken before the bytes are read: a write in between then
  // shows as a change next time instead of being missed.
  Slot::Stamp stamp;
  std::error_code ec;
  const std::filesystem::path p = fs_path(slot->path_);
  if (std::filesystem::is_regular_file(p, ec)) {
    stamp.exists = true;
    stamp.size = std::filesystem::file_size(p, ec);
    if (ec) stamp.size = 0;
    const auto modified = std::filesystem::last_write_time(p, ec);
    stamp.modified = ec ? 0 : static_cast<std::int64_t>(modified.time_since_epoch().count());
  }
  if (!first_look && stamp == slot->stamp_) return slot->template_;
  slot->stamp_ = stamp;
  slot->template_.reset();
  if (!stamp.exists) {
    log_once("missing:" + slot->path_, "template file not found: " + slot->path_);
    return nullptr;
  }
  const std::optional<std::string> bytes = read_file(slot->path_);
  if (!bytes) {
    log_once("unreadable:" + slot->path_, "template file cannot be read: " + slot->path_);
    return nullptr;
  }
  std::string why;
  std::optional<Image> image = decode_bmp(*bytes, &why);
  if (!image) {
    log_once("bad:" + slot->path_ + ":" + why, "template " + slot->path_ + " is not usable: " + why);
    return nullptr;
  }
  slot->template_ = std::make_shared<const Template>(make_template(std::move(*image)));
  return slot->template_;
}

}  // namespace orvo::engine
