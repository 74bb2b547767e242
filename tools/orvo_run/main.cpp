// orvo-run: try any script on simulated clients, headless (tools/orvo_run/orvo_run.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/orvo_run/orvo_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return orvo::run::run_orvo(args, std::cout, std::cerr);
}
