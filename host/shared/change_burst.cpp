/*
 * Computes ChangeBurst's report delay from the burst's first change and its two limits.
 */
#include "host/shared/change_burst.h"

#include <algorithm>

namespace tuckbox {

std::uint32_t ChangeBurst::changed(std::int64_t now_ms) {
  if (!first_change_) first_change_ = now_ms;
  const std::int64_t latest = *first_change_ + max_delay_ms_;
  // With 500 and 2000, a change at 0 gives 500, and one at 1800 gives min(2300, 2000) − 1800 =
  // 200. Any change after 2000 is clamped to 0.
  const std::int64_t due = std::min<std::int64_t>(now_ms + quiet_ms_, latest);
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, due - now_ms));
}

}  // namespace tuckbox
