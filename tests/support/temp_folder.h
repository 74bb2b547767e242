#pragma once
// A fresh folder under the system's temporary folder, removed with all its
// content at the end of the test. Paths are UTF-8 strings, as the program
// uses them.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvo::test_support {

inline std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class TempFolder {
 public:
  explicit TempFolder(const std::string& utf8_name = "orvo") {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            fs_path(utf8_name + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code error;
    // Read-only files cannot be removed on Windows; give write access back.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& fs() const { return path_; }
  std::string path() const { return utf8_path(path_); }
  // A file or folder name inside, as a UTF-8 path.
  std::string operator/(const std::string& utf8_name) const { return utf8_path(path_ / fs_path(utf8_name)); }

 private:
  std::filesystem::path path_;
};

}  // namespace orvo::test_support
