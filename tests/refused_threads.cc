// Preloaded into a run, it refuses every thread, as a limit on processes
// or tasks does (EAGAIN): what the program does without one.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return EAGAIN;
}
