/*
 * Writes small shell scripts into a bin folder, each of which records its argument list in a
 * records folder, and reads those records back. A record file is named after the program, a dot
 * and the script's process id. It holds the argument count on its first line, then each argument
 * followed by a NUL byte; a .part name marks a record still being written. ScopedPath sets PATH
 * for this process and its children and puts the old value back when it is destroyed.
 */
#include "tests/support/recorded_programs.h"

#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "tests/support/isolated_home.h"

namespace tuckbox::testing {
namespace {

namespace fs = std::filesystem;

std::vector<RecordedCall> read_records(const fs::path& records) {
  std::vector<RecordedCall> calls;
  // Each file is one run; the order follows the directory listing, not the order in which the runs
  // happened.
  for (const auto& entry : fs::directory_iterator(records)) {
    const std::string file = entry.path().filename().string();
    if (file.ends_with(".part")) continue;
    RecordedCall call;
    // The name up to its last dot is the program: a record named xdg-open.4242 gives xdg-open.
    call.program = file.substr(0, file.rfind('.'));
    const std::string content = read_file(entry.path());
    const std::size_t newline = content.find('\n');
    const std::size_t count = std::stoul(content.substr(0, newline));
    std::size_t pos = newline + 1;
    for (std::size_t i = 0; i < count; ++i) {
      // Arguments end in a NUL, so they may hold spaces and newlines: a count of 2 followed by "a
      // b\0c\0" gives the arguments "a b" and "c".
      const std::size_t end = content.find('\0', pos);
      call.arguments.push_back(content.substr(pos, end - pos));
      pos = end + 1;
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

}  // namespace

RecordedPrograms::RecordedPrograms(const fs::path& folder)
    : bin_(folder / "bin"), records_(folder / "records") {
  fs::create_directories(bin_);
  fs::create_directories(records_);
}

void RecordedPrograms::add(std::string_view name) const {
  // The record is written beside its final name and then renamed, so a reader never sees
  // half of it. Only shell built-ins and absolute paths: PATH holds nothing else.
  const fs::path record = records_ / std::string(name);
  std::ostringstream script;
  // printf repeats its format for each argument, so '%s\0' writes every argument followed by a
  // NUL; $$ gives each run its own record file, so parallel runs do not overwrite each other.
  script << "#!/bin/sh\n"
         << "record='" << record.string() << ".'$$\n"
         << "{ printf '%s\\n' \"$#\"; printf '%s\\0' \"$@\"; } > \"$record.part\"\n"
         << "/bin/mv \"$record.part\" \"$record\"\n";
  const fs::path program = bin_ / std::string(name);
  write_file(program, script.str());
  // The script must be executable, or a PATH lookup would pass over it.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

void RecordedPrograms::add_broken(std::string_view name) const {
  const fs::path program = bin_ / std::string(name);
  write_file(program, "not a program, and no interpreter line either\n");
  // The owner may execute it, so a PATH lookup finds it, yet starting it fails because the content
  // is neither a binary nor a script.
  fs::permissions(program, fs::perms::owner_all);
}

std::vector<RecordedCall> RecordedPrograms::wait_for_calls(std::size_t count,
                                                           std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto recorded = read_records(records_);
    // Returns once enough records exist or the deadline has passed, so a caller must check how
    // many calls it got.
    if (recorded.size() >= count || std::chrono::steady_clock::now() >= deadline) return recorded;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<RecordedCall> RecordedPrograms::calls() const { return read_records(records_); }

ScopedPath::ScopedPath(const std::vector<fs::path>& folders) {
  if (const char* current = ::getenv("PATH")) {
    previous_ = current;
    had_previous_ = true;
  }
  std::string joined;
  for (const fs::path& folder : folders) {
    // The folders {a, b} give PATH "a:b"; an empty list gives an empty PATH.
    if (!joined.empty()) joined += ':';
    joined += folder.string();
  }
  ::setenv("PATH", joined.c_str(), 1);
}

ScopedPath::~ScopedPath() {
  // A PATH that was unset before is unset again rather than left empty.
  if (had_previous_) {
    ::setenv("PATH", previous_.c_str(), 1);
  } else {
    ::unsetenv("PATH");
  }
}

}  // namespace tuckbox::testing
