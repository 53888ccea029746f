/*
 * Turns a target text into a platform launch action and starts it. plan_launch trims the text and
 * tests it in a fixed order: shell locations, then the control panel, then an existing file or
 * folder, then link prefixes. start_process hands the action to the platform and puts the plan's
 * failure label before any error.
 */
#include "services/launcher.h"

#include <array>

#include "services/base/text.h"
#include "services/platform/platform.h"

namespace tuckbox {
namespace {

using platform::LaunchKind;
using platform::LaunchLabel;

constexpr std::array<std::string_view, 5> kLinkPrefixes{"http://", "https://", "mailto:", "file://",
                                                        "ms-settings:"};

bool is_control_panel(const std::string& lower_case_target) {
  return lower_case_target == "control" || lower_case_target == "control.exe";
}

bool is_link(const std::string& lower_case_target) {
  for (std::string_view prefix : kLinkPrefixes) {
    if (lower_case_target.starts_with(prefix)) return true;
  }
  return false;
}

// The label text is fixed at planning time, so start_process needs nothing but the plan.
LaunchPlan plan(LaunchKind kind, std::string target, LaunchLabel label) {
  return LaunchPlan{{kind, std::move(target)}, std::string(platform::launch_failure_label(label))};
}

}  // namespace

Result<LaunchPlan> plan_launch(std::string_view target, OnDisk on_disk) {
  const std::string trimmed(trim_white_space(target));
  if (trimmed.empty()) return fail("Empty target");
  // Every test ignores letter case; what is passed on is the trimmed target as written.
  const std::string lower_case_target = lower_case(trimmed);

  // For example, " Shell:Desktop " is passed on as "Shell:Desktop", with its case kept.
  if (lower_case_target.starts_with("shell:")) {
    return plan(LaunchKind::ShellLocation, trimmed, LaunchLabel::ShellLocation);
  }
  if (is_control_panel(lower_case_target)) {
    // Only the exact words "control" or "control.exe" match, and the action gets no target text.
    return plan(LaunchKind::ControlPanel, {}, LaunchLabel::ControlPanel);
  }
  const auto path = platform::path_from_text(trimmed);
  const platform::PathKind kind = platform::path_kind(path);
  // The disk is checked before the link prefixes, so an existing path wins even when its text also
  // looks like a link. With Reveal, any existing path, file or folder, is revealed instead of
  // opened.
  if (kind != platform::PathKind::Missing && on_disk == OnDisk::Reveal) {
    return plan(LaunchKind::Reveal, platform::path_text(path), LaunchLabel::Reveal);
  }
  switch (kind) {
    case platform::PathKind::Folder:
      return plan(LaunchKind::OpenFolder, platform::path_text(path), LaunchLabel::Folder);
    case platform::PathKind::File:
      return plan(LaunchKind::OpenFileOrLink, platform::path_text(path), LaunchLabel::File);
    case platform::PathKind::Missing:
      break;
  }
  if (is_link(lower_case_target)) {
    const bool settings = lower_case_target.starts_with("ms-settings:");
    return plan(settings ? LaunchKind::SettingsPage : LaunchKind::OpenFileOrLink, trimmed,
                LaunchLabel::Link);
  }
  return fail("Target does not exist or is not a recognized URL: " + trimmed);
}

Status start_process(const LaunchPlan& plan) {
  return with_prefix(plan.failure_label + ": ", platform::start_detached(plan.action));
}

Status launch_target(std::string_view target) { return start_process(TRY(plan_launch(target))); }

}  // namespace tuckbox
