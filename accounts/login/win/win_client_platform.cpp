#include "accounts/login/win/win_client_platform.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace orvo {
namespace {

std::wstring wide(std::string_view utf8) {
  std::u16string text = utf8_to_utf16(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string narrow(const wchar_t* text, std::size_t length) {
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

std::string narrow(const wchar_t* text) { return narrow(text, wcslen(text)); }

// A kernel handle, closed when it goes out of scope.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~OwnedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_;
};

// Why CreateProcessW refused, for the status column: our own words for the
// faults a user makes in 游戏路径, the system's message (its inserts
// filled) for the rest.
std::string start_error_text(DWORD code, const std::string& program) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "找不到游戏程序 " + program;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return "找不到游戏程序所在的文件夹 " + program;
    case ERROR_ACCESS_DENIED: return program + " 无法运行（没有权限）";
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_EXE_MARKED_INVALID: return program + " 不是可以运行的程序";
    default: break;
  }
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (buffer) {
    text = fill_message_inserts(narrow(buffer, length), program);
    LocalFree(buffer);
  }
  return program + " 无法运行（系统错误 " + std::to_string(code) + (text.empty() ? "" : "：" + text) + "）";
}

HWND to_hwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(window)); }
WindowHandle from_hwnd(HWND window) { return static_cast<WindowHandle>(reinterpret_cast<std::intptr_t>(window)); }

BOOL CALLBACK record_window(HWND window, LPARAM param) {
  auto& records = *reinterpret_cast<std::vector<WindowRecord>*>(param);
  WindowRecord record;
  record.window = from_hwnd(window);
  DWORD pid = 0;
  record.thread_id = GetWindowThreadProcessId(window, &pid);
  record.process_id = pid;
  record.visible = IsWindowVisible(window) != FALSE;
  wchar_t title[512] = {};
  // GetWindowTextW of another process's window reads the text the system
  // keeps for it; it sends nothing, so a hung client cannot block us here.
  int title_length = GetWindowTextW(window, title, 512);
  record.title = narrow(title, title_length > 0 ? static_cast<std::size_t>(title_length) : 0);
  wchar_t class_name[51] = {};
  int class_length = GetClassNameW(window, class_name, 51);
  record.class_name = narrow(class_name, class_length > 0 ? static_cast<std::size_t>(class_length) : 0);
  RECT bounds{};
  if (GetWindowRect(window, &bounds)) {
    record.left = bounds.left;
    record.top = bounds.top;
    record.right = bounds.right;
    record.bottom = bounds.bottom;
  }
  records.push_back(std::move(record));
  return TRUE;
}

}  // namespace

std::vector<ProcessEntry> WinClientPlatform::processes() {
  std::vector<ProcessEntry> entries;
  OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    entries.push_back(ProcessEntry{entry.th32ProcessID, narrow(entry.szExeFile)});
  }
  return entries;
}

bool WinClientPlatform::start_program(const std::string& program, const std::string& working_folder,
                                      ProcessId& started, std::string& error) {
  if (program.empty()) {
    error = "没有游戏路径";
    return false;
  }
  const std::wstring application = wide(program);
  // Windows and Wine refuse a folder with different codes, Wine's with no
  // hint of a folder at all ("Invalid handle").
  const DWORD attributes = GetFileAttributesW(application.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "游戏路径是文件夹，不是程序：" + program;
    return false;
  }
  const std::wstring folder = wide(working_folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    error = start_error_text(GetLastError(), program);
    return false;
  }
  started = info.dwProcessId;
  OwnedHandle process(info.hProcess);
  OwnedHandle thread(info.hThread);
  // Gives the client a moment to create its launcher; a console program or
  // a slow one simply returns at once or after the second.
  WaitForInputIdle(process.get(), 1000);
  return true;
}

std::vector<WindowRecord> WinClientPlatform::top_level_windows() {
  std::vector<WindowRecord> records;
  EnumWindows(record_window, reinterpret_cast<LPARAM>(&records));
  return records;
}

WindowHandle WinClientPlatform::root_owner(WindowHandle window) {
  HWND root = GetAncestor(to_hwnd(window), GA_ROOTOWNER);
  return root ? from_hwnd(root) : window;
}

bool WinClientPlatform::set_window_title(WindowHandle window, const std::string& title) {
  const std::wstring text = wide(title);
  DWORD_PTR answer = 0;
  // SetWindowTextW sends WM_SETTEXT and waits for the client without end;
  // a client that hangs must not freeze the control window with it.
  return SendMessageTimeoutW(to_hwnd(window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, 1000, &answer) != 0;
}

bool WinClientPlatform::terminate_process(ProcessId pid) {
  OwnedHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  return process && TerminateProcess(process.get(), 0);
}

bool WinClientPlatform::window_exists(WindowHandle window) { return IsWindow(to_hwnd(window)) != FALSE; }

}  // namespace orvo
