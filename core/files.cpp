#include "core/files.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "core/text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace orvo {

namespace {

// A name beside the target that no other writer, in this process or another,
// picks at the same time.
std::string temporary_name(const std::string& target) {
  static std::atomic<unsigned> counter{0};
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  return target + ".tmp" + std::to_string(pid) + "-" + std::to_string(counter++);
}

#ifdef _WIN32

std::wstring wide(const std::string& utf8) {
  const std::u16string u16 = utf8_to_utf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool close() {
    if (!valid()) return true;
    const bool ok = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_HANDLE_DISK_FULL);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// The system's own words for an error, in the user's language.
std::string system_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n && buffer) {
    text = utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  }
  if (buffer) LocalFree(buffer);
  return text.empty() ? "系统错误 " + std::to_string(code) : text;
}

bool replace_file(const std::wstring& temp, const std::wstring& target) {
  // A read-only target or a folder of that name is never replaced; say so at
  // once instead of retrying.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // A virus scanner or an indexer may still hold the file we just wrote, or
  // the target, for a moment; Windows then refuses the rename briefly.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temp.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = GetLastError();
    if (attempt == 4 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      return false;
    }
    Sleep(20);
  }
}

}  // namespace

std::optional<std::string> read_file(const std::string& utf8_path) {
  // Other programs (an editor, a second copy of ours) may hold the file open.
  FileHandle file(CreateFileW(wide(utf8_path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

bool write_file_atomic(const std::string& utf8_path, std::string_view bytes, std::string& error) {
  error.clear();
  const std::wstring target = wide(utf8_path);
  const std::wstring temp = wide(temporary_name(utf8_path));
  {
    FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      error = system_error_text(GetLastError());
      return false;
    }
    // The error of the step that failed, taken before the clean-up can
    // change it.
    const bool written = write_all(file.get(), bytes) && FlushFileBuffers(file.get());
    if (!written) error = system_error_text(GetLastError());
    if (!file.close() && written) error = system_error_text(GetLastError());
    if (!error.empty()) {
      DeleteFileW(temp.c_str());
      return false;
    }
  }
  if (!replace_file(temp, target)) {
    error = system_error_text(GetLastError());
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

#else  // POSIX

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  bool close() {
    if (!valid()) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> read_file(const std::string& utf8_path) {
  FileDescriptor file(::open(utf8_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  struct stat info {};
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  return content;
}

bool write_file_atomic(const std::string& utf8_path, std::string_view bytes, std::string& error) {
  // The error of the step that failed, taken before the clean-up can change it.
  auto fail = [&error](int code, const std::string& remove) {
    error = std::generic_category().message(code);
    if (!remove.empty()) ::unlink(remove.c_str());
    return false;
  };
  // rename() would replace a read-only file; Windows refuses, and a user who
  // made a settings file read-only means it, so refuse here as well.
  struct stat info {};
  if (stat(utf8_path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return fail(EISDIR, "");
    if ((info.st_mode & S_IWUSR) == 0) return fail(EACCES, "");
  }
  const std::string temp = temporary_name(utf8_path);
  {
    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) return fail(errno, "");
    if (!write_all(file.get(), bytes) || fsync(file.get()) != 0) return fail(errno, temp);
    if (!file.close()) return fail(errno, temp);
  }
  if (::rename(temp.c_str(), utf8_path.c_str()) != 0) return fail(errno, temp);
  // The new name must reach the disk too, or a crash can bring back the old
  // file (or none) although we reported success.
  FileDescriptor folder(::open(folder_of(utf8_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) fsync(folder.get());
  return true;
}

#endif

bool write_file_atomic(const std::string& utf8_path, std::string_view bytes) {
  std::string ignored;
  return write_file_atomic(utf8_path, bytes, ignored);
}

}  // namespace orvo
