#pragma once
// A program the test starts as a separate process (tuckbox-invoke, as a user runs it), with
// exactly the environment given and its standard output and error read through pipes.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tuckbox::testing {

struct ChildOutcome {
  int exit_code = -1;  // -1: killed by a signal, or never started
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& command,
               const std::map<std::string, std::string>& environment);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { finish(); }

  void kill() const;
  // Reads its output to the end and waits for it; later calls answer nothing.
  ChildOutcome finish();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Runs the program to its end.
inline ChildOutcome run_child(const std::vector<std::string>& command,
                              const std::map<std::string, std::string>& environment) {
  return ChildProcess(command, environment).finish();
}

}  // namespace tuckbox::testing
