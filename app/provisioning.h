#pragma once
// Making sure the dm.dmsoft engine is registered before the program uses it.
// The steps are portable; what they act on (COM, files, processes, message
// boxes) comes from a ProvisioningHost, so the sequence is tested natively
// and the Windows host stays a thin shim.
#include <string>

#include "runtime/automation_engine.h"

namespace orvo {

inline constexpr const char* kExpectedEngineVersion = "7.1941";
inline constexpr const char* kProvisionedText = "初始化完毕,请重新运行程序！";
inline constexpr const char* kProvisionFailedText = "未能成功初始化,请关闭杀软或者使用管理员运行程序！";
inline constexpr const char* kProvisionCaption = "初始化...";

class ProvisioningHost {
 public:
  enum class Icon { information, error };
  virtual ~ProvisioningHost() = default;
  // The user's temporary-files folder as the system reports it.
  virtual std::string temp_folder() = 0;
  // The engine library the program carries, written out unchanged.
  virtual bool write_carried_library(const std::string& path) = 0;
  // Registers the library at path silently; false when the registration
  // program could not be started. Waits until it ends.
  virtual bool register_library(const std::string& path) = 0;
  virtual void message_box(const std::string& text, const std::string& caption, Icon icon) = 0;
  // Asks the system to end every process of this program's executable
  // name; must return within about a second whatever happens.
  virtual void end_program_instances() = 0;
  // Ends the program with the given exit code; does not return in the
  // program (tests record it and throw).
  [[noreturn]] virtual void exit_program(int code) = 0;
};

// The path the library is written to: the temporary folder with a trailing
// separator, then "\dm.dll" (the doubled separator is accepted by Windows).
std::string carried_library_path(std::string temp_folder);

// Checks the engine's version and provisions the plugin when it is missing or
// of another version: writes and registers the carried library, tells the
// user to start again and ends the program. Returns only when the engine
// reports the expected version.
void provision_engine(AutomationEngine& engine, ProvisioningHost& host);

}  // namespace orvo
