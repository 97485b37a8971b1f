/*
 * Counts the CPUs the scheduler allows, and starts threads under a narrowed signal mask that is
 * set just before the creation and undone in the caller right after.
 */
#include "core/worker_thread.h"

#include <sched.h>
#include <signal.h>

namespace quillpage {

int usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

std::thread startWorker(std::function<void()> body) {
  sigset_t blocked;
  sigfillset(&blocked);
  for (int own : {SIGPIPE, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&blocked, own);
  }
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);  // the new thread inherits the mask
  std::thread thread;
  // Creating a thread can throw, and the caller must not be left with its signals blocked.
  try {
    thread = std::thread(std::move(body));
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace quillpage
