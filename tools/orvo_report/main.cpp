// orvo-report: the status logs as one HTML page (tools/orvo_report/orvo_report.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/orvo_report/orvo_report.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return orvo::report::run_report(args, std::cout, std::cerr);
}
