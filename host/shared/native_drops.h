#pragma once
// Files dragged onto the window from another program: each shell turns its toolkit's drag
// notifications into these, and this turns each into exactly one host event for the page.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tuckbox {

enum class DropKind { Enter, Over, Drop, Leave };

struct DropPoint {
  int x = 0;
  int y = 0;
  bool operator==(const DropPoint&) const = default;
};

struct NativeDrop {
  DropKind kind = DropKind::Enter;
  std::vector<std::string> paths;     // drop: path text, in the order the system gave them
  std::optional<DropPoint> position;  // physical pixels from the page's top-left, when known
};

using EmitEvent = std::function<void(const char* event, const nlohmann::json& payload)>;

// Enter and over: "tuckbox-files-dragging" true; leave: false; drop: "tuckbox-files-dropped"
// with { paths, position } (position left out when unknown).
void forward_native_drop(const NativeDrop& drop, const EmitEvent& emit);

}  // namespace tuckbox
