#pragma once
// The claim of one settings folder by this copy of the program
// (app/single_instance.h), held in a named shared block that also carries
// the owner's window for the next copy to bring forward. The system drops
// the claim when the owner ends, however it ends.
#include <windows.h>

#include <string>

namespace orvo {

class FolderClaim {
 public:
  explicit FolderClaim(const std::string& settings_folder);
  ~FolderClaim();
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;

  // False when another copy holds the folder.
  bool claimed() const { return claimed_; }
  // The owner's window, once it is shown.
  void publish_window(HWND window);
  // For the second copy: says that one is running, then brings the
  // owner's window forward (waiting a little for an owner still starting).
  void tell_and_bring_owner_forward(const std::string& title) const;

 private:
  std::string folder_;
  HANDLE mapping_ = nullptr;
  volatile LONG64* shared_window_ = nullptr;
  bool claimed_ = true;
};

}  // namespace orvo
