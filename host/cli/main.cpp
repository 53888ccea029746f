// tuckbox-invoke COMMAND [ARGS_JSON]: runs one host command through the command table, without
// a window, and prints its answer as JSON. Exit status: 0 success, 1 the command failed (the
// message is printed as a JSON string), 2 bad usage or arguments that are not a JSON object.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"

namespace {

constexpr int kUsageError = 2;

int usage() {
  std::cerr << "usage: tuckbox-invoke COMMAND [ARGS_JSON]\n"
               "  Runs one Tuckbox host command and prints its JSON answer.\n"
               "  ARGS_JSON is a JSON object of arguments, for example '{\"target\":\"/tmp\"}'.\n"
               "  Exit status: 0 success, 1 the command failed, 2 bad usage.\n";
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage();
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    usage();
    return 0;
  }

  nlohmann::json args = nlohmann::json::object();
  if (argc == 3) {
    args = nlohmann::json::parse(argv[2], nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) {
      std::cerr << "tuckbox-invoke: ARGS_JSON is not valid JSON: " << argv[2] << "\n";
      return kUsageError;
    }
    if (!args.is_object()) {
      std::cerr << "tuckbox-invoke: ARGS_JSON must be a JSON object, got " << args.type_name()
                << "\n";
      return kUsageError;
    }
  }

  // No window and no dialogs: every facility is absent, so the dialogs answer as if cancelled,
  // hiding does nothing and the window commands fail with "no window is available".
  const tuckbox::CommandAnswer answer = tuckbox::run_command(command, args, {});
  std::cout << answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  std::cout.flush();
  return answer.ok ? 0 : 1;
}
