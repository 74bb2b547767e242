#pragma once
// One copy of the program per settings folder. The settings files are
// written when the window closes: two copies in one folder would each write
// their own texts over the other's edits without a word. A second copy says
// that one is running and brings that one forward instead.
#include <string>

namespace orvo {

// The name the copy that owns settings_folder holds its claim under: the
// same for every spelling of one folder (Windows names ignore the case of
// letters and take "/" for "\"; a trailing separator changes nothing).
std::string folder_claim_name(const std::string& settings_folder);

// What the second copy says before it brings the running one forward.
std::string already_running_message(const std::string& settings_folder);

}  // namespace orvo
