/*
 * Starts hidden only when an argument exactly equals the login-start argument, wherever it appears
 * in the list.
 */
#include "host/shared/start_arguments.h"

#include <algorithm>

#include "services/platform/login_start.h"

namespace tuckbox {

bool starts_hidden(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), platform::kLoginStartArgument) !=
         arguments.end();
}

}  // namespace tuckbox
