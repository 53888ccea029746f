#pragma once
// Which requests from the page the shell answers itself, and whether the page may make them.

#include <string>
#include <string_view>

namespace tuckbox {

enum class BuiltinAccess { Granted, Refused, Unknown };

// Looks the name up among the shell's built-in operations (exact, case-sensitive).
BuiltinAccess builtin_access(std::string_view name);

std::string not_allowed_message(std::string_view name);  // "Command NAME not allowed by ACL"
std::string not_found_message(std::string_view name);    // "Command NAME not found"

}  // namespace tuckbox
