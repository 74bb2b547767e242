#include <pthread.h>

#include <cstring>

#include "runtime/worker_thread.h"

namespace orvo {

namespace {

struct Start {
  void (*proc)(void*);
  void* arg;
};

void* thread_main(void* raw) {
  Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  start.proc(start.arg);
  return nullptr;
}

}  // namespace

bool start_detached_thread(void (*proc)(void*), void* arg, std::size_t stack_bytes,
                           std::string& error) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    error = std::string("pthread_attr_init: ") + std::strerror(rc);
    return false;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // Refused when below the system minimum (large static TLS); the default
  // stack is still better than no worker.
  pthread_attr_setstacksize(&attr, stack_bytes);
  auto* start = new Start{proc, arg};
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, thread_main, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    error = std::string("pthread_create: ") + std::strerror(rc);
    return false;
  }
  return true;
}

}  // namespace orvo
