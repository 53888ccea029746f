#pragma once
// When the web engine's processes end on their own (a crash, or the system taking memory back),
// the shell brings the document back from the saved config. Three ends within a minute mean the
// engine cannot run here: the program says so and ends instead of reloading for ever.

#include <cstdint>
#include <vector>

namespace tuckbox {

inline constexpr const char* kEngineGaveUpMessage =
    "The web view stopped working three times within a minute; start Tuckbox again";

class EngineFailures {
 public:
  // Notes an end at `now_ms` (a monotonic clock, in ms): true when the document should be
  // brought back, false when this end is one too many.
  bool recover_after(std::uint64_t now_ms);

 private:
  std::vector<std::uint64_t> ends_;
};

}  // namespace tuckbox
