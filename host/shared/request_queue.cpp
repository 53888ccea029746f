/*
 * Runs queued answers in arrival order and refuses to start a second run inside one that is
 * already going.
 */
#include "host/shared/request_queue.h"

namespace tuckbox {

void RequestQueue::answer_waiting() {
  if (answering_) return;
  answering_ = true;
  while (!waiting_.empty()) {
    // Each answer is taken off the queue before it runs, so anything pushed from inside it goes
    // behind the rest.
    std::function<void()> answer = std::move(waiting_.front());
    waiting_.pop_front();
    answer();
  }
  answering_ = false;
}

}  // namespace tuckbox
