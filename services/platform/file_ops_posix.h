#pragma once
// POSIX-only pieces of file_ops_posix.cpp that the tests reach directly.

#include "services/platform/file_ops.h"

namespace tuckbox::platform {

// The no-replace rename for file systems without RENAME_NOREPLACE: the target name is claimed
// with an exclusive placeholder (an empty folder for a folder, an empty file otherwise), which
// the rename then replaces in one step. A failed rename removes the placeholder again.
FileOpResult rename_by_placeholder(const fs::path& from, const fs::path& to);

}  // namespace tuckbox::platform
