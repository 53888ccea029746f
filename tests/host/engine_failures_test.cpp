// When the engine's processes end, the shell brings the document back, but not for ever.
#include "host/shared/engine_failures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tuckbox {
namespace {

TEST(EngineFailures, TheThirdEndWithinAMinuteGivesUp) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> ends;  // ms on a monotonic clock
    std::vector<bool> recovered;
  } cases[] = {
      {"one end", {5000}, {true}},
      {"three ends within a minute", {1000, 20000, 60999}, {true, true, false}},
      // An end more than a minute old no longer counts.
      {"spread over more than a minute", {1000, 30000, 61001, 91001}, {true, true, true, true}},
      {"a burst after a quiet spell", {0, 120000, 120500, 121000}, {true, true, true, false}},
  };
  for (const auto& c : cases) {
    EngineFailures failures;
    std::vector<bool> recovered;
    for (std::uint64_t at : c.ends) recovered.push_back(failures.recover_after(at));
    EXPECT_EQ(recovered, c.recovered) << c.what;
  }
}

}  // namespace
}  // namespace tuckbox
