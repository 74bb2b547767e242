#pragma once
#ifdef _WIN32
#include "app/provisioning.h"

namespace orvo {

// Resource id of the engine library carried inside orvo.exe.
inline constexpr int kCarriedEngineResource = 101;

class WindowsProvisioningHost final : public ProvisioningHost {
 public:
  std::string temp_folder() override;
  bool write_carried_library(const std::string& path) override;
  bool register_library(const std::string& path) override;
  void message_box(const std::string& text, const std::string& caption, Icon icon) override;
  void end_program_instances() override;
  [[noreturn]] void exit_program(int code) override;
};

}  // namespace orvo
#endif
