// orvo-template's entry point: the command line as UTF-8 on every platform.
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/template_tool/folder_commands.h"
#include "tools/template_tool/template_tool.h"
#include "tools/template_tool/window_source.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "core/text.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  // argv is in the ANSI code page, which cannot hold every template name;
  // the wide command line can.
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) {
      const std::wstring w(wide[i]);
      args.push_back(orvo::utf16_to_utf8(std::u16string(w.begin(), w.end())));
    }
    LocalFree(wide);
  }
  SetConsoleOutputCP(CP_UTF8);
#else
  args.assign(argv + 1, argv + argc);
#endif
  // The tool reports missing and broken templates itself.
  orvo::engine::set_log_sink(nullptr);
  if (auto code = orvo::template_tool::run_folder_command(args, std::cout, std::cerr)) return *code;
  return orvo::template_tool::run(args, std::cout, std::cerr, orvo::template_tool::open_window_source);
}
