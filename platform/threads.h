// Background threads. A started thread runs on its own and ends when its
// function returns; nothing waits for it, and one still running at exit ends
// with the process. Any thread may call these.
#pragma once

#include <functional>

namespace threads {

enum class Priority {
  kNormal,
  // Asked for by the scan and copy threads. Raising a thread above the
  // default needs privileges on Linux (CAP_SYS_NICE), so this is a request:
  // when the system refuses it the thread runs at normal priority.
  kAboveNormal,
};

// Starts fn on a new detached thread. Returns false (and fn never runs) when
// the system cannot make a thread.
bool startDetached(std::function<void()> fn, Priority priority = Priority::kNormal);

}  // namespace threads
