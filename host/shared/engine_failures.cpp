/*
 * Counts the web engine's recent ends within a sliding one-minute window.
 */
#include "host/shared/engine_failures.h"

#include <algorithm>

namespace tuckbox {
namespace {

constexpr std::size_t kEndsBeforeGivingUp = 3;
constexpr std::uint64_t kWindowMs = 60000;

}  // namespace

bool EngineFailures::recover_after(std::uint64_t now_ms) {
  // For example, with ends at 0 and 30000 ms, an end at 50000 makes three within the minute and
  // answers false. An end at 70000 instead drops the 0 and answers true.
  std::erase_if(ends_, [now_ms](std::uint64_t at) { return now_ms - at > kWindowMs; });
  ends_.push_back(now_ms);
  return ends_.size() < kEndsBeforeGivingUp;
}

}  // namespace tuckbox
