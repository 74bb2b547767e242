#pragma once
// How many random cases a differential test runs: many natively, fewer
// under the sanitizers and under Wine, where every case costs several times
// more. ORVO_DIFF_ITERATIONS overrides (e.g. a long soak run).
#include <cstdlib>
#include <string>

namespace orvo::engine::testing {

inline int diff_iterations(int native) {
  if (const char* env = std::getenv("ORVO_DIFF_ITERATIONS")) {
    const int n = std::atoi(env);
    if (n > 0) return n;
  }
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
  return native / 4;
#else
  return native;
#endif
}

}  // namespace orvo::engine::testing
