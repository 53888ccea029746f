/*
 * Decides whether a target named by the page may be dragged out, then asks the window to do it.
 * start_drag_out reads the saved config from disk. drag_out_item looks the target up in the
 * config's groups, then classifies it as a web address or an existing absolute path. Only after
 * that is the window facility's callback called with the result.
 */
#include "services/drag_out.h"

#include <string>

#include <nlohmann/json.hpp>

#include "services/base/text.h"
#include "services/config_store.h"
#include "services/platform/platform.h"

namespace tuckbox {
namespace {

constexpr std::string_view kPrefix = "Could not start drag out: ";

bool is_web_address(std::string_view target) {
  const std::string lower = lower_case(target);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

// Whether some category of the saved dock holds an item with exactly this target. The page
// asks by target; anything else (a path of the page's choosing) is refused.
bool dock_holds(const nlohmann::json& config, std::string_view target) {
  // A config that failed to parse is a discarded value, not an object, so it holds nothing. The
  // same goes for the empty text load_config gives when no file exists yet.
  if (!config.is_object() || !config.contains("groups") || !config["groups"].is_array())
    return false;
  for (const auto& group : config["groups"]) {
    if (!group.is_object() || !group.contains("items") || !group["items"].is_array()) continue;
    for (const auto& item : group["items"]) {
      if (!item.is_object()) continue;
      const auto found = item.find("target");
      // The match is byte for byte: letter case and surrounding spaces count.
      if (found != item.end() && found->is_string() &&
          found->get_ref<const std::string&>() == target)
        return true;
    }
  }
  return false;
}

}  // namespace

Result<DragOutItem> drag_out_item(std::string_view config_json, std::string_view target) {
  const auto config = nlohmann::json::parse(config_json, nullptr, false);
  if (target.empty() || !dock_holds(config, target))
    return fail(std::string(kPrefix) + "not an item of the dock: " + std::string(target));
  if (is_web_address(target)) return DragOutItem{DragOutItem::Kind::Address, std::string(target)};
  const auto path = platform::path_from_text(target);
  if (!path.is_absolute())
    return fail(std::string(kPrefix) +
                "only files, folders and web addresses can be dragged out: " + std::string(target));
  if (!platform::path_exists(path))
    return fail(std::string(kPrefix) + "the file or folder does not exist: " + std::string(target));
  return DragOutItem{DragOutItem::Kind::Path, std::string(target)};
}

Status start_drag_out(std::string_view target, const WindowFacility& window) {
  const std::string config = TRY(with_prefix(kPrefix, load_config()));
  const DragOutItem item = TRY(drag_out_item(config, target));
  // The target is checked before the window, so a refused target is reported as such even when no
  // window is lent.
  if (!window.start_drag_out) return fail(std::string(kPrefix) + "no window is available");
  return with_prefix(kPrefix, window.start_drag_out(item));
}

}  // namespace tuckbox
