#include "app/provisioning.h"

namespace orvo {

std::string carried_library_path(std::string temp_folder) {
  if (temp_folder.empty() || (temp_folder.back() != '\\' && temp_folder.back() != '/')) temp_folder += '\\';
  return temp_folder + "\\dm.dll";
}

void provision_engine(AutomationEngine& engine, ProvisioningHost& host) {
  if (engine.Ver() == kExpectedEngineVersion) return;

  const std::string path = carried_library_path(host.temp_folder());
  // A failed write shows up as a failed registration; the user is told to
  // start again either way and the next start provisions once more.
  host.write_carried_library(path);
  if (host.register_library(path)) {
    host.message_box(kProvisionedText, kProvisionCaption, ProvisioningHost::Icon::information);
    host.end_program_instances();
  } else {
    host.message_box(kProvisionFailedText, kProvisionCaption, ProvisioningHost::Icon::error);
  }
  host.exit_program(0);
}

}  // namespace orvo
