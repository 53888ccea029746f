#pragma once
// The launch procedure: a target text classified once into what to start, then started.

#include <string>
#include <string_view>

#include "services/base/result.h"
#include "services/platform/process.h"

namespace tuckbox {

struct LaunchPlan {
  platform::LaunchAction action;
  std::string failure_label;  // put in front of the start's error text
};

// What becomes of a target that names an existing file or folder.
enum class OnDisk { Open, Reveal };

// Classifies a target: the plan, or "Empty target" / the not-recognised message.
Result<LaunchPlan> plan_launch(std::string_view target, OnDisk on_disk = OnDisk::Open);
// Starts the plan detached; on failure "<label>: <system error text>".
Status start_process(const LaunchPlan& plan);
// The launch procedure: plan, then start.
Status launch_target(std::string_view target);

}  // namespace tuckbox
