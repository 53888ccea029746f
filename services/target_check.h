#pragma once
// Which item targets still exist, many at once, so the document can mark the cards whose file
// or folder was deleted or moved outside the dock with one request instead of one per card.
#include <string>
#include <vector>

namespace tuckbox {

// For each path text, in order: true when it names an existing entry, following links (a link
// whose target is gone is missing). A text that is not an absolute path is missing too: the
// host's working folder means nothing to the document. Never fails; an entry whose status
// cannot be read counts as missing.
std::vector<bool> check_targets(const std::vector<std::string>& paths);

}  // namespace tuckbox
