// The newer commands as a sequence of steps driven by the input, with the properties they
// promise checked after every step (a broken one aborts, which libFuzzer reports):
// - saved layouts: the list is newest first, at most ten, none dated after the clock (and the
//   minute a set-back clock is given), each one
//   readable as UTF-8, and after a save that replaced the config the newest holds its text,
//   whichever way the clock moved;
// - start at login: what was set is what is read back;
// - the desktop listing: kinds, content times and the storage mark are consistent;
// - moves of desktop entries (names with trailing spaces, twins): a moved entry arrives with
//   its own content and leaves its place; a failed one stays whole; nothing is ever lost;
// - a refused shortcut's message is short, printable UTF-8;
// - the desktop watch's burst rule reports no later than its maximum after a burst's start;
// - checking targets: a list with anything but strings is refused as a whole; otherwise one
//   answer per path in order, true exactly for what exists (links followed, so a dangling one
//   is missing; a NUL never cuts a path short).
// Everything happens inside the fuzz sandbox (see sandbox.h).

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "host/shared/change_burst.h"
#include "services/global_shortcut_text.h"
#include "services/base/text.h"
#include "services/config_snapshots.h"
#include "tests/fuzz/sandbox.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using nlohmann::json;
using tuckbox::fuzzing::sandbox;

Clock::time_point fuzz_now;
Clock::time_point read_fuzz_now() { return fuzz_now; }

[[noreturn]] void broken(const char* property) {
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}
void check(bool holds, const char* property) {
  if (!holds) broken(property);
}

tuckbox::CommandAnswer run(std::string_view name, const json& args) {
  return tuckbox::run_command(name, args, {});
}

fs::path desktop() { return sandbox() / "home" / "Desktop"; }
fs::path config_folder() { return sandbox() / "home" / ".config"; }

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The content of every regular file on the desktop and in the storage folders (the default
// one lies in Documents): moves keep this as it is.
std::multiset<std::string> all_contents() {
  std::multiset<std::string> contents;
  for (const fs::path& top : {desktop(), sandbox() / "store-n", sandbox() / "home" / "Documents"}) {
    std::error_code error;
    if (!fs::exists(top, error)) continue;
    for (auto it = fs::recursive_directory_iterator(top, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_regular_file(error)) contents.insert(read_all(it->path()));
    }
  }
  return contents;
}

struct State {
  bool config_exists = false;
  int next_content = 0;
};

void check_snapshots() {
  const auto listed = run("list_config_snapshots", json::object());
  check(listed.ok && listed.value.is_array(), "snapshots can be listed");
  check(listed.value.size() <= 10, "at most ten snapshots");
  std::string newer;
  for (const auto& snapshot : listed.value) {
    const std::string name = snapshot.at("name").get<std::string>();
    check(newer.empty() || name < newer, "snapshots come newest first");
    newer = name;
    const auto text = run("read_config_snapshot", {{"name", name}});
    check(text.ok && tuckbox::is_valid_utf8(text.value.get<std::string>()),
          "a listed snapshot reads as UTF-8");
  }
  // None dated more than a minute after the clock (the list's time is the name's, ISO form).
  if (!listed.value.empty()) {
    const std::string newest = listed.value.front().at("time").get<std::string>();
    const auto now = std::chrono::floor<std::chrono::seconds>(fuzz_now + std::chrono::minutes(1));
    const std::time_t seconds = Clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    check(newest <= std::string(text), "no snapshot is dated after the clock and its minute");
  }
}

void save(FuzzedDataProvider& input, State& state) {
  const std::string text = "{\"v\": " + std::to_string(input.ConsumeIntegralInRange(0, 3)) + "}";
  const auto saved = run("save_config", {{"configJson", text}});
  check(saved.ok, "a save in a writable folder succeeds");
  if (state.config_exists) {
    const auto listed = run("list_config_snapshots", json::object());
    check(listed.ok && !listed.value.empty(), "a save that replaced the config keeps a snapshot");
    const auto newest = run("read_config_snapshot", {{"name", listed.value.front().at("name")}});
    check(newest.ok && newest.value == text, "the newest snapshot holds the saved text");
  }
  state.config_exists = true;
}

void login(FuzzedDataProvider& input) {
  const bool wanted = input.ConsumeBool();
  const auto set = run("set_start_at_login", {{"enabled", wanted}});
  check(set.ok, "start at login can be set");
  const auto got = run("get_start_at_login", json::object());
  check(got.ok && got.value == wanted, "start at login reads back as set");
}

std::string storage_choice(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return (sandbox() / "store-n").string();
    case 1:
      return (desktop() / "Store").string();
    default:
      return desktop().string();
  }
}

void make_entry(FuzzedDataProvider& input, State& state) {
  static const char* const kNames[] = {"a.txt",  "a.txt ",  "a.txt\t", " a.txt",
                                       "Photos", "Photos ", "x.part",  "Store"};
  const std::string name = kNames[input.ConsumeIntegralInRange<std::size_t>(0, 7)];
  const std::string content = "content " + std::to_string(state.next_content++);
  std::error_code error;
  fs::create_directories(desktop(), error);
  if (input.ConsumeBool()) {
    fs::create_directories(desktop() / name, error);
    std::ofstream(desktop() / name / ("file-" + std::to_string(state.next_content))) << content;
  } else if (!fs::exists(desktop() / name, error)) {
    std::ofstream(desktop() / name) << content;
  }
}

void list_desktop(FuzzedDataProvider& input) {
  const std::string storage = storage_choice(input);
  const auto listed = run("list_desktop", {{"storageDir", storage}});
  check(listed.ok && listed.value.is_array(), "the desktop can be listed");
  const fs::path store = fs::path(storage);
  for (const auto& entry : listed.value) {
    const std::string kind = entry.at("kind");
    check(kind == "file" || kind == "folder" || kind == "special", "a known kind");
    const std::int64_t modified = entry.at("modified");
    const std::int64_t content = entry.at("contentModified");
    check(kind == "folder" ? content >= modified : content == modified,
          "a folder's content time is at least its own; a file's is its own");
    const fs::path path = entry.at("path").get<std::string>();
    const bool inside = path == store || path.parent_path() == store ||
                        store.string().starts_with(path.string() + "/");
    check(entry.at("storage").get<bool>() == inside,
          "exactly the storage folder, what holds it and what lies in it are marked");
  }
}

void move_entry(FuzzedDataProvider& input) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(desktop(), error))
    entries.push_back(entry.path());
  if (entries.empty()) return;
  std::sort(entries.begin(), entries.end());
  const fs::path source = entries[input.ConsumeIntegralInRange<std::size_t>(0, entries.size() - 1)];
  const bool was_file = fs::is_regular_file(source, error);
  const std::string before = was_file ? read_all(source) : std::string();
  const auto contents = all_contents();
  const auto moved =
      run("move_to_storage",
          {{"source", source.string()}, {"storageDir", storage_choice(input)}, {"groupName", "G"}});
  if (moved.ok) {
    const fs::path target = moved.value.get<std::string>();
    check(fs::exists(target, error), "a moved entry is at its answer");
    check(!fs::exists(fs::symlink_status(source, error)) || fs::equivalent(source, target, error),
          "a moved entry left its place");
    if (was_file) check(read_all(target) == before, "the entry named exactly is the one moved");
  } else {
    check(fs::exists(fs::symlink_status(source, error)), "a failed move leaves the entry");
    if (was_file) check(read_all(source) == before, "a failed move leaves the entry whole");
  }
  check(all_contents() == contents, "no content is ever lost or made twice");
}

void shortcut(FuzzedDataProvider& input) {
  const std::string text = input.ConsumeRandomLengthString(4096);
  const auto parsed = tuckbox::parse_global_shortcut(text);
  if (parsed.ok()) return;
  const std::string& message = parsed.error();
  check(message.size() <= 200, "a refusal's message is short");
  check(tuckbox::is_valid_utf8(message), "a refusal's message is UTF-8");
  for (const char c : message) {
    check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a refusal's message is printable");
  }
}

void burst(FuzzedDataProvider& input) {
  const auto quiet = input.ConsumeIntegralInRange<std::uint32_t>(1, 5000);
  const auto longest = input.ConsumeIntegralInRange<std::uint32_t>(1, 20000);
  tuckbox::ChangeBurst rule(quiet, longest);
  std::int64_t now = 0;
  std::int64_t first = -1;
  std::int64_t due = -1;
  for (int i = input.ConsumeIntegralInRange(1, 20); i > 0; --i) {
    now += input.ConsumeIntegralInRange(0, 6000);
    if (due >= 0 && due <= now) {  // the timer fired before this change
      rule.reported();
      first = -1;
    }
    if (first < 0) first = now;
    due = now + rule.changed(now);
    check(due <= first + longest, "a burst is reported no later than its maximum delay");
    check(due <= now + quiet, "a report comes no later than the quiet period after a change");
  }
}

// Apart from the desktop, so that links made here never change what the moves see.
fs::path targets() { return sandbox() / "targets"; }

void check_targets(FuzzedDataProvider& input) {
  json paths = json::array();
  // What each path should answer, judged once the list is complete (a later step may change an
  // entry an earlier one named): the entry to look at, or nothing for a path that is missing
  // whatever is there, or no judgement (a random text).
  struct Expected {
    enum { Entry, Missing, Unknown } kind;
    fs::path entry;
  };
  std::vector<Expected> expected;
  bool all_strings = true;
  std::error_code error;
  for (int i = input.ConsumeIntegralInRange(0, 8); i > 0; --i) {
    const fs::path entry = targets() / ("t" + std::to_string(input.ConsumeIntegralInRange(0, 3)));
    switch (input.ConsumeIntegralInRange(0, 6)) {
      case 0:  // an entry as it is
        break;
      case 1:  // made a file
        if (!fs::exists(fs::symlink_status(entry, error))) std::ofstream(entry) << "x";
        break;
      case 2:  // made a link to a target that may or may not be there
        fs::remove_all(entry, error);
        fs::create_symlink(targets() / ("t" + std::to_string(input.ConsumeIntegralInRange(0, 3))),
                           entry, error);
        break;
      case 3:  // removed
        fs::remove_all(entry, error);
        break;
      case 4:  // an existing path with a NUL and more after it
        paths.push_back(targets().string() + std::string(1, '\0') + "x");
        expected.push_back({Expected::Missing, {}});
        continue;
      case 5:
        paths.push_back(input.ConsumeRandomLengthString(64));
        expected.push_back({Expected::Unknown, {}});
        continue;
      default:
        paths.push_back(input.ConsumeBool() ? json(input.ConsumeIntegral<int>()) : json(nullptr));
        all_strings = false;
        continue;
    }
    paths.push_back(entry.string());
    expected.push_back({Expected::Entry, entry});
  }
  const json args =
      input.ConsumeBool()
          ? json{{"paths", paths}}
          : json{{"paths", paths.dump(-1, ' ', false, json::error_handler_t::replace)}};
  const auto answer = run("check_targets", args);
  const bool listed = args.at("paths").is_array();
  check(answer.ok == (listed && all_strings), "only a list of strings is checked");
  if (!answer.ok) return;
  check(answer.value.is_array() && answer.value.size() == expected.size(), "one answer per path");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    check(answer.value[i].is_boolean(), "each answer is true or false");
    const bool found = answer.value[i].get<bool>();
    if (expected[i].kind == Expected::Missing) check(!found, "a NUL never cuts a path short");
    if (expected[i].kind == Expected::Entry) {
      check(found == fs::exists(expected[i].entry, error),
            "a path exists exactly when its target does (links followed)");
    }
  }
}

void reset_state() {
  std::error_code ignored;
  fs::remove_all(desktop(), ignored);
  fs::remove_all(sandbox() / "store-n", ignored);
  fs::remove_all(config_folder() / "com.velmora.tuckbox", ignored);
  fs::remove_all(config_folder() / "autostart", ignored);
  fs::remove_all(sandbox() / "home" / "Documents", ignored);
  fs::create_directories(desktop(), ignored);
  fs::remove_all(targets(), ignored);
  fs::create_directories(targets(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Saves flush to disk: on a tmpfs that costs nothing, and the steps run many times faster.
  std::error_code error;
  if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
    ::setenv("TMPDIR", "/dev/shm", 1);
  }
  tuckbox::fuzzing::restore_sandbox_tree(true);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(sandbox(), ignored);
  });
  tuckbox::snapshot_clock() = &read_fuzz_now;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  reset_state();
  fuzz_now = Clock::time_point(std::chrono::seconds(1'796'000'000));
  State state;
  for (int steps = 0; steps < 24 && input.remaining_bytes() > 0; ++steps) {
    switch (input.ConsumeIntegralInRange(0, 8)) {
      case 0:
        save(input, state);
        break;
      case 1:
        fuzz_now += std::chrono::seconds(input.ConsumeIntegralInRange(-600, 3600));
        break;
      case 2:
        login(input);
        break;
      case 3:
        make_entry(input, state);
        break;
      case 4:
        list_desktop(input);
        break;
      case 5:
        move_entry(input);
        break;
      case 6:
        shortcut(input);
        break;
      case 7:
        check_targets(input);
        break;
      default:
        burst(input);
        break;
    }
    check_snapshots();
  }
  return 0;
}
