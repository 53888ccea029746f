#pragma once
// The page's requests wait here and are answered one at a time, in the order they came. A
// command may run a nested loop (a dialog), inside which more requests arrive: they wait until
// the running one is answered, so commands never overlap.

#include <deque>
#include <functional>

namespace tuckbox {

class RequestQueue {
 public:
  // `answer` does the work and replies; it runs in its turn.
  void push(std::function<void()> answer) { waiting_.push_back(std::move(answer)); }

  // Answers everything waiting; a call from inside an answer returns at once (the outer call
  // goes on with what arrived meanwhile).
  void answer_waiting();

 private:
  std::deque<std::function<void()>> waiting_;
  bool answering_ = false;
};

}  // namespace tuckbox
