#pragma once
// When a folder watch reports a burst of changes: once the folder has been quiet for
// `quiet_ms`, but never later than `max_delay_ms` after the burst's first change, so that a
// file written without pause still leads to a report every few seconds. Plain arithmetic over
// a millisecond clock the caller passes in, shared by both shell backends.

#include <cstdint>
#include <optional>

namespace tuckbox {

class ChangeBurst {
 public:
  ChangeBurst(std::uint32_t quiet_ms, std::uint32_t max_delay_ms)
      : quiet_ms_(quiet_ms), max_delay_ms_(max_delay_ms) {}

  // A change at `now_ms`: the delay after which the report is due (the caller's one timer is
  // set to it again).
  std::uint32_t changed(std::int64_t now_ms);
  // The report went out: the next change starts a new burst.
  void reported() { first_change_.reset(); }

 private:
  std::uint32_t quiet_ms_;
  std::uint32_t max_delay_ms_;
  std::optional<std::int64_t> first_change_;
};

// The desktop watch's figures: half a second of quiet, at most two seconds of waiting.
inline constexpr std::uint32_t kDesktopQuietMs = 500;
inline constexpr std::uint32_t kDesktopMaxDelayMs = 2000;

}  // namespace tuckbox
