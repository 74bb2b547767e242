#include "app/single_instance_win.h"

#include "app/single_instance.h"
#include "core/text.h"

namespace orvo {
namespace {

std::wstring wide(const std::string& utf8) {
  const std::u16string u16 = utf8_to_utf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

}  // namespace

FolderClaim::FolderClaim(const std::string& settings_folder) : folder_(settings_folder) {
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG64),
                                wide(folder_claim_name(settings_folder)).c_str());
  // Without a claim (the system refuses the block) the copy runs as
  // copies always did, rather than not at all.
  if (!mapping_) return;
  claimed_ = GetLastError() != ERROR_ALREADY_EXISTS;
  shared_window_ = static_cast<volatile LONG64*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG64)));
}

FolderClaim::~FolderClaim() {
  if (shared_window_) UnmapViewOfFile(const_cast<LONG64*>(shared_window_));
  if (mapping_) CloseHandle(mapping_);
}

void FolderClaim::publish_window(HWND window) {
  if (claimed_ && shared_window_)
    InterlockedExchange64(shared_window_, static_cast<LONG64>(reinterpret_cast<INT_PTR>(window)));
}

void FolderClaim::tell_and_bring_owner_forward(const std::string& title) const {
  MessageBoxW(nullptr, wide(already_running_message(folder_)).c_str(), wide(title).c_str(),
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  if (!shared_window_) return;
  // The owner may still be creating its engines (a few seconds at most).
  for (int waited = 0; waited < 10000; waited += 100) {
    const LONG64 value = InterlockedCompareExchange64(shared_window_, 0, 0);
    HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(value));
    if (owner && IsWindow(owner)) {
      if (IsIconic(owner)) ShowWindow(owner, SW_RESTORE);
      SetForegroundWindow(owner);
      return;
    }
    Sleep(100);
  }
}

}  // namespace orvo
