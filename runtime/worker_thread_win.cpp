#include <windows.h>

#include "runtime/worker_thread.h"
#include "core/text.h"

namespace orvo {

namespace {

struct Start {
  void (*proc)(void*);
  void* arg;
};

DWORD WINAPI thread_main(LPVOID raw) {
  Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  start.proc(start.arg);
  return 0;
}

std::string last_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = "error " + std::to_string(code);
  if (n && buffer) {
    std::string utf8 = utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n));
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
    text += ": " + utf8;
  }
  if (buffer) LocalFree(buffer);
  return text;
}

}  // namespace

bool start_detached_thread(void (*proc)(void*), void* arg, std::size_t stack_bytes,
                           std::string& error) {
  auto* start = new Start{proc, arg};
  // The size is a reservation: pages are committed as the stack grows.
  HANDLE thread = CreateThread(nullptr, stack_bytes, thread_main, start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    error = "CreateThread: " + last_error_text(GetLastError());
    delete start;
    return false;
  }
  // Below the control window's thread: with hundreds of workers busy, and
  // the user's game clients keeping the cores busy too, a click on 停止 must
  // still be answered at once. Workers mostly wait; losing some time to the
  // window costs them nothing a user would notice.
  SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
  // The worker signals its own end; nobody waits on the handle.
  CloseHandle(thread);
  return true;
}

}  // namespace orvo
