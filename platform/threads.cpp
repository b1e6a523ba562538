#include "platform/threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace threads {
namespace {

// On Linux the nice value is per thread; a lower value is a higher priority.
// Unprivileged processes may not go below the current value, so the call
// usually fails, which is fine.
void raiseOwnPriority() {
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (current == -1 && errno != 0) return;
  (void)setpriority(PRIO_PROCESS, tid, current - 1);
}

}  // namespace

bool startDetached(std::function<void()> fn, Priority priority) {
  if (!fn) return false;
  try {
    std::thread t([work = std::move(fn), priority]() {
      if (priority == Priority::kAboveNormal) raiseOwnPriority();
      work();
    });
    t.detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace threads
