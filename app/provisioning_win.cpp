#ifdef _WIN32
#include "app/provisioning_win.h"

#include <windows.h>

#include <string_view>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orvo {

namespace {

std::wstring wide(std::string_view utf8) {
  std::u16string s = utf8_to_utf16(utf8);
  return std::wstring(s.begin(), s.end());
}

std::string narrow(std::wstring_view w) {
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

std::wstring system_folder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring(L"C:\\Windows\\System32");
}

// Runs a command line with its window hidden. wait_ms: INFINITE to wait for
// the end, otherwise the time it may take to become idle. False when the
// program could not be started.
bool run_hidden(const std::wstring& application, std::wstring command_line, DWORD wait_ms, bool wait_for_exit) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), command_line.data(), nullptr, nullptr,
                      FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
    return false;
  if (wait_for_exit)
    WaitForSingleObject(process.hProcess, wait_ms);
  else
    WaitForInputIdle(process.hProcess, wait_ms);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string program_file_name_only() {
  std::string path = program_path();
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string WindowsProvisioningHost::temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return n > 0 && n <= MAX_PATH ? narrow(std::wstring_view(buffer, n)) : std::string();
}

bool WindowsProvisioningHost::write_carried_library(const std::string& path) {
  HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(kCarriedEngineResource), MAKEINTRESOURCEW(10) /*RT_RCDATA*/);
  if (!info) return false;
  HGLOBAL loaded = LoadResource(nullptr, info);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(nullptr, info);
  if (!bytes || size == 0) return false;
  return write_file_atomic(path, std::string_view(static_cast<const char*>(bytes), size));
}

bool WindowsProvisioningHost::register_library(const std::string& path) {
  // regsvr32 from the system folder by full path, never whatever a search of
  // the current folder finds; the library path is quoted because the
  // temporary folder may hold spaces.
  std::wstring regsvr32 = system_folder() + L"\\regsvr32.exe";
  std::wstring command = L"\"" + regsvr32 + L"\" \"" + wide(path) + L"\" -s";
  return run_hidden(regsvr32, command, INFINITE, true);
}

void WindowsProvisioningHost::message_box(const std::string& text, const std::string& caption, Icon icon) {
  MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(),
              MB_OK | (icon == Icon::information ? MB_ICONINFORMATION : MB_ICONERROR));
}

void WindowsProvisioningHost::end_program_instances() {
  // Windows versions (and Wine) without ntsd simply fail to start it.
  std::wstring ntsd = system_folder() + L"\\ntsd.exe";
  std::wstring command = L"\"" + ntsd + L"\" -c q -pn \"" + wide(program_file_name_only()) + L"\"";
  run_hidden(ntsd, command, 1000, false);
}

void WindowsProvisioningHost::exit_program(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace orvo
#endif
