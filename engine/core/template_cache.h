#pragma once
// Loaded templates, shared by every engine of the process: 200 engines
// searching for the same buttons keep one copy of each bitmap. A template
// is reloaded when its file's size or modification time changes (looked at
// no more often than the recheck interval, so a search loop does not stat
// every file on every call).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "engine/core/template.h"

namespace orvo::engine {

class TemplateCache {
 public:
  class Slot;
  using Handle = std::shared_ptr<Slot>;

  static TemplateCache& shared();

  // The slot of a file (UTF-8 path), created on first use. Cheap to keep:
  // engines remember the handles of the lists they search.
  Handle slot(const std::string& path);

  // The slot's template, loaded or reloaded as needed; null when the file
  // is missing or is not a bitmap we read (logged once per file and reason).
  std::shared_ptr<const Template> get(const Handle& slot);
  std::shared_ptr<const Template> get(const std::string& path) { return get(slot(path)); }

  void set_recheck_interval(std::chrono::milliseconds interval);

 private:
  std::shared_mutex mutex_;
  std::unordered_map<std::string, Handle> slots_;
  std::atomic<std::int64_t> recheck_ns_{std::chrono::nanoseconds(std::chrono::seconds(1)).count()};
};

class TemplateCache::Slot {
 public:
  explicit Slot(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  friend class TemplateCache;
  struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const Stamp&) const = default;
  };
  const std::string path_;
  std::mutex mutex_;
  bool checked_ = false;
  Stamp stamp_;
  std::chrono::steady_clock::time_point next_check_{};
  std::shared_ptr<const Template> template_;
};

}  // namespace orvo::engine
