/*
 * Starts a program with fork and execve, giving it exactly the listed environment and catching its
 * standard output and error in two pipes whose read ends the parent keeps. finish drains both
 * pipes, closes them, reaps the child and turns its wait status into an exit code. A pid or read
 * end of -1 marks a child that never started or has already been finished.
 */
#include "tests/support/child_process_posix.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tuckbox::testing {
namespace {

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  // Reads until end of file or a read error; end of file comes once every write end is closed,
  // which the child's exit does.
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment) {
  std::vector<std::string> words = command;
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> argv;
  // argv and envp point into words and variables, so those vectors must stay alive until execve.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int out[2];
  int err[2];
  if (::pipe(out) != 0) return;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  pid_ = ::fork();
  // In the child, descriptors 1 and 2 become the pipes' write ends; execve returns only when it
  // fails, and 127 is the exit code then.
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

void ChildProcess::kill() const {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

ChildOutcome ChildProcess::finish() {
  ChildOutcome outcome;
  if (out_ >= 0) outcome.out = read_all(out_);
  if (err_ >= 0) outcome.err = read_all(err_);
  // Setting both descriptors to -1 makes a second call, such as the destructor's, skip the reads
  // and the closes.
  for (int* fd : {&out_, &err_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (pid_ <= 0) return outcome;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal, for example by kill(), gives -1.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace tuckbox::testing
