// Threads beside the main one, and how many the process may use. The main
// thread keeps every signal sent to the process: it alone runs their
// handlers, and it holds them where a handler must not find a half-done
// step. A worker takes only the signals its own calls raise.
#pragma once

#include <functional>
#include <thread>

namespace quillpage {

// The CPUs this process may run on (its affinity, as taskset sets it), at
// least 1.
int usableCpus();

// Starts body on a thread with the process's signals blocked, except
// those a failed call or a fault raises in the thread itself (SIGPIPE,
// SIGXFSZ, SIGSEGV and the like), so that writing to a closed pipe still
// ends the run as it would on the main thread.
std::thread startWorker(std::function<void()> body);

}  // namespace quillpage
