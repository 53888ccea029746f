/*
 * Decides whether a built-in operation is granted, refused or unknown, and words the two refusal
 * messages.
 */
#include "host/shared/permissions.h"

#include "host/shared/app_description.h"

namespace tuckbox {

// A linear scan over builtin_operations(): the first entry with that name decides.
BuiltinAccess builtin_access(std::string_view name) {
  for (const auto& operation : builtin_operations()) {
    if (operation.name == name)
      return operation.granted ? BuiltinAccess::Granted : BuiltinAccess::Refused;
  }
  return BuiltinAccess::Unknown;
}

std::string not_allowed_message(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

std::string not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

}  // namespace tuckbox
