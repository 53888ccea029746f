#pragma once
// POSIX only: runs a piece of a test as the user nobody, so that permission checks apply (the
// tests usually run as root, which bypasses them).

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tuckbox::testing {

inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the user nobody and answers the text it returned.
inline std::string run_as_nobody(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string answer = "could not become nobody";
    if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) answer = body();
    [[maybe_unused]] const ssize_t written = ::write(channel[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

}  // namespace tuckbox::testing
