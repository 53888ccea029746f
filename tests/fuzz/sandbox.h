#pragma once
// The folder every fuzz target works in: HOME, the XDG folders and PATH point into it (PATH at
// an empty folder, so no program is ever started), and D-Bus is switched off. Made once per
// process, before anything reads those variables.

#include <filesystem>

namespace tuckbox::fuzzing {

const std::filesystem::path& sandbox();

// Puts back the small tree of files and folders the commands find in the sandbox; with
// `from_scratch` everything else in it goes first.
void restore_sandbox_tree(bool from_scratch);

}  // namespace tuckbox::fuzzing
