#pragma once
// Creating a bare thread with a small stack. Scripts keep little on the
// stack, and with 200 rows of up to three workers each the default stack
// (1 MiB reserved on Windows) would take 600 MiB of a 32-bit process's
// 2 GiB address space.
#include <cstddef>
#include <string>

namespace orvo {

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds put red zones around every local.
inline constexpr std::size_t kWorkerStackBytes = 1024 * 1024;
#else
inline constexpr std::size_t kWorkerStackBytes = 256 * 1024;
#endif

// Runs proc(arg) on a new thread that nobody joins: the thread signals its
// own end. On failure returns false with the system's reason in error, and
// proc is never called.
bool start_detached_thread(void (*proc)(void*), void* arg, std::size_t stack_bytes,
                           std::string& error);

}  // namespace orvo
