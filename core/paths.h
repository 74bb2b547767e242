#pragma once
// Folders the system knows about, as UTF-8 without a trailing separator
// (a drive root is "C:"; only the POSIX root keeps its "/").
#include <string>

namespace orvo {

// The process's current working folder; "" when the system cannot say.
std::string current_folder();

// Full path of the running program; "" when the system cannot say.
std::string program_path();

// The folder holding the running program; "" when the system cannot say.
std::string program_folder();

// folder + separator + name, with the separator of the platform ("\" on
// Windows) and never doubled when folder already ends in one. An empty
// folder gives the name alone, relative to the current folder.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace orvo
