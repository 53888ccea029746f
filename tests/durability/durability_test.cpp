// Crash and race safety of the saves and transfers, tried the hard way: tuckbox-invoke runs as
// separate processes that are killed with SIGKILL at random moments or race each other for one
// name. Each test makes a fixed number of rounds, so the run is bounded; the seed of the random
// moments is printed, and TUCKBOX_DURABILITY_SEED repeats a run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/child_process_posix.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

std::uint64_t content_hash(const std::string& bytes) {  // FNV-1a
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  }
  return hash;
}

std::mt19937_64& random_moments() {
  static std::mt19937_64 generator = [] {
    const char* given = std::getenv("TUCKBOX_DURABILITY_SEED");
    const std::uint64_t seed = given ? std::strtoull(given, nullptr, 10) : std::random_device{}();
    std::printf("random seed: %llu (TUCKBOX_DURABILITY_SEED)\n",
                static_cast<unsigned long long>(seed));
    return std::mt19937_64(seed);
  }();
  return generator;
}

std::size_t random_below(std::size_t bound) { return random_moments()() % bound; }

// A random text of the given length, printable so that it travels through JSON unchanged.
std::string random_text(std::size_t length) {
  std::string text(length, ' ');
  for (char& c : text) c = static_cast<char>('a' + random_below(26));
  return text;
}

// One tuckbox-invoke process with its own user profile.
class Invocation {
 public:
  Invocation(const fs::path& home, const std::vector<std::string>& arguments)
      : process_(command(arguments), {{"HOME", home.string()},
                                      {"PATH", "/nonexistent"},
                                      {"XDG_RUNTIME_DIR", home.string()},
                                      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}) {}

  void kill() const { process_.kill(); }

  // Waits for the process; its exit code (-1 when killed) and standard output.
  std::pair<int, std::string> finish() {
    testing::ChildOutcome outcome = process_.finish();
    return {outcome.exit_code, std::move(outcome.out)};
  }

 private:
  static std::vector<std::string> command(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{TUCKBOX_INVOKE_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }

  testing::ChildProcess process_;
};

std::string json_args(const std::map<std::string, std::string>& values) {
  return nlohmann::json(values).dump();
}

std::set<std::string> entry_names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A folder on another volume than the test folder (a tmpfs), or empty with the reason.
std::pair<fs::path, std::string> other_volume(const fs::path& here) {
  struct stat shm {
  }, local{};
  if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode)) return {{}, "no /dev/shm here"};
  ::stat(here.c_str(), &local);
  if (shm.st_dev == local.st_dev) return {{}, "/dev/shm lies on the test folder's volume"};
  std::string pattern = "/dev/shm/tuckbox-durability-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {{}, "cannot make a folder in /dev/shm"};
  return {fs::path(pattern), {}};
}

class DurabilityTest : public ::testing::Test {
 protected:
  DurabilityTest() : folder_(testing::fresh_folder("durability")) {
    fs::create_directories(home());
  }
  fs::path home() const { return folder_ / "home"; }
  fs::path config_dir() const { return home() / ".config" / "com.velmora.tuckbox"; }
  fs::path storage() const { return folder_ / "storage"; }

  // Runs one command to its end.
  std::pair<int, std::string> run(const std::vector<std::string>& arguments) const {
    return Invocation(home(), arguments).finish();
  }

  fs::path folder_;
};

// Saves killed at random moments: the config holds the old text or the new one, exactly, and
// the next start-up leaves no temporary file behind.
TEST_F(DurabilityTest, KilledSavesLeaveTheOldOrTheNewTextAndNoStrayFile) {
  constexpr int kRounds = 300;
  std::string current = "{\"round\": 0}";
  // One save uninterrupted, for the range of moments to kill at.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"save_config", json_args({{"configJson", current}})}).first, 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
  int kept_old = 0;
  const fs::path snapshots = config_dir() / "tuckbox-snapshots";
  fs::create_directories(snapshots);
  for (int round = 1; round <= kRounds; ++round) {
    // Up to 100 KB: one argument of a process may not be much longer.
    const std::string next = "{\"round\": " + std::to_string(round) + ", \"pad\": \"" +
                             random_text(random_below(100000)) + "\"}";
    Invocation save(home(), {"save_config", json_args({{"configJson", next}})});
    std::this_thread::sleep_for(
        std::chrono::microseconds(random_below(static_cast<std::size_t>(took) * 3 / 2 + 1)));
    save.kill();
    save.finish();

    const std::string loaded = read_file(config_dir() / "tuckbox.json");
    if (loaded == current) {
      ++kept_old;
    } else {
      ASSERT_EQ(loaded.size(), next.size()) << "round " << round << ": torn config";
      ASSERT_EQ(loaded, next) << "round " << round;
      current = next;
    }
    // The killed save's own temporary file may be left (beside the config, or beside its
    // snapshot); the next save removes it, and a start-up (every tenth round) leaves none.
    auto names = entry_names(config_dir());
    names.erase("tuckbox-snapshots");
    ASSERT_LE(names.size(), 2u) << "round " << round << ": temporary files pile up";
    std::size_t snapshot_temporaries = 0;
    for (const std::string& name : entry_names(snapshots)) snapshot_temporaries += name[0] == '.';
    ASSERT_LE(snapshot_temporaries, 1u) << "round " << round << ": snapshot files pile up";
    if (round % 10 == 0) {
      const auto [code, out] = run({"load_config"});
      ASSERT_EQ(code, 0) << out;
      EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), current);
      names = entry_names(config_dir());
      names.erase("tuckbox-snapshots");
      ASSERT_EQ(names, std::set<std::string>{"tuckbox.json"}) << "round " << round;
      // A snapshot is whole or absent: every one left is a complete text of some round.
      for (const std::string& name : entry_names(snapshots)) {
        ASSERT_TRUE(name.starts_with("tuckbox-") && name.ends_with(".json"))
            << "round " << round << ": " << name;
        EXPECT_TRUE(nlohmann::json::accept(read_file(snapshots / name))) << name;
      }
    }
  }
  std::printf("%d killed saves: %d kept the old text, %d had written the new one\n", kRounds,
              kept_old, kRounds - kept_old);
}

// Several processes move files of one name into one category at the same moment, within a
// volume and from another one: every file arrives under a name of its own, none is lost or
// written over.
TEST_F(DurabilityTest, TransfersRacingForOneNameLoseAndOverwriteNothing) {
  constexpr int kRounds = 15;
  constexpr int kRacers = 6;
  auto [shm, reason] = other_volume(folder_);
  std::vector<std::pair<fs::path, const char*>> origins{{folder_ / "desk", "same volume"}};
  if (!shm.empty()) origins.emplace_back(shm, "from a tmpfs");
  if (shm.empty()) std::printf("cross-volume races skipped: %s\n", reason.c_str());

  for (const auto& [origin, label] : origins) {
    for (int round = 0; round < kRounds; ++round) {
      const fs::path category =
          storage() / ("Race" + origin.filename().string() + std::to_string(round));
      std::multiset<std::uint64_t> sent;
      std::vector<std::unique_ptr<Invocation>> racers;
      for (int racer = 0; racer < kRacers; ++racer) {
        const fs::path source = origin / std::to_string(racer) / "same.txt";
        const std::string content = random_text(1 + random_below(256 * 1024));
        write_file(source, content);
        sent.insert(content_hash(content));
        racers.push_back(std::make_unique<Invocation>(
            home(),
            std::vector<std::string>{"move_to_storage",
                                     json_args({{"source", source.string()},
                                                {"storageDir", storage().string()},
                                                {"groupName", category.filename().string()}})}));
      }
      std::set<std::string> answers;
      for (auto& racer : racers) {
        const auto [code, out] = racer->finish();
        ASSERT_EQ(code, 0) << label << ": " << out;
        answers.insert(nlohmann::json::parse(out).get<std::string>());
      }
      std::multiset<std::uint64_t> stored;
      for (const auto& entry : fs::directory_iterator(category)) {
        ASSERT_TRUE(answers.count(entry.path().string()))
            << label << ": " << entry.path()
            << " is no answer; answers: " << nlohmann::json(answers).dump() << ", read "
            << read_file(entry.path()).size();
        stored.insert(content_hash(read_file(entry.path())));
      }
      EXPECT_EQ(answers.size(), static_cast<std::size_t>(kRacers)) << label;
      EXPECT_EQ(stored, sent) << label << ", round " << round;
      for (int racer = 0; racer < kRacers; ++racer) {
        EXPECT_FALSE(fs::exists(origin / std::to_string(racer) / "same.txt")) << label;
      }
    }
  }
  if (!shm.empty()) fs::remove_all(shm);
}

// A move from a tmpfs to the disk killed part-way: the item is whole at its source or whole
// at its destination, no partial file carries its real name, and the scan lists whole items
// only (and clears what the killed move left).
TEST_F(DurabilityTest, AKilledCrossVolumeMoveLeavesTheWholeSourceOrTheWholeDestination) {
  auto [shm, reason] = other_volume(folder_);
  if (shm.empty()) GTEST_SKIP() << reason;
  constexpr int kRounds = 12;
  const std::string content = random_text(24 << 20);
  const std::uint64_t whole = content_hash(content);
  const fs::path source = shm / "big.bin";
  const fs::path target = storage() / "Big" / "big.bin";
  const std::string args = json_args(
      {{"source", source.string()}, {"storageDir", storage().string()}, {"groupName", "Big"}});

  // One move uninterrupted, for the range of moments to kill at.
  write_file(source, content);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"move_to_storage", args}).first, 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
  fs::remove(target);

  std::map<std::string, int> outcomes;
  for (int round = 0; round < kRounds; ++round) {
    if (!fs::exists(source)) write_file(source, content);
    Invocation move(home(), {"move_to_storage", args});
    std::this_thread::sleep_for(
        std::chrono::microseconds(random_below(static_cast<std::size_t>(took) * 3 / 2 + 1)));
    move.kill();
    move.finish();

    const bool arrived = fs::exists(target);
    const bool stayed = fs::exists(source);
    ASSERT_TRUE(arrived || stayed) << "round " << round << ": the item is gone";
    if (arrived) {
      ASSERT_EQ(content_hash(read_file(target)), whole) << "round " << round << ": torn copy";
    }
    if (stayed) {
      ASSERT_EQ(content_hash(read_file(source)), whole) << "round " << round << ": torn source";
    }
    ++outcomes[arrived && stayed ? "both whole" : arrived ? "moved" : "not moved"];

    const auto [code, out] = run({"scan_storage", json_args({{"storageDir", storage().string()}})});
    ASSERT_EQ(code, 0) << out;
    const auto entries = nlohmann::json::parse(out);
    ASSERT_EQ(entries.size(), arrived ? 1u : 0u) << out;
    if (arrived) {
      EXPECT_EQ(entries[0]["path"], target.string());
    }
    EXPECT_EQ(entry_names(target.parent_path()),
              arrived ? std::set<std::string>{"big.bin"} : std::set<std::string>{})
        << "round " << round;
    fs::remove(target);
  }
  fs::remove_all(shm);
  std::printf("%d killed moves of %zu MB (one takes %lld ms):", kRounds, content.size() >> 20,
              static_cast<long long>(took / 1000));
  for (const auto& [outcome, count] : outcomes) std::printf(" %s %d,", outcome.c_str(), count);
  std::printf("\n");
}

}  // namespace
}  // namespace tuckbox
