// tuckbox-invoke COMMAND [ARGS_JSON]: runs one host command through the command table, without
// a window, and prints its answer as JSON. Exit status: 0 success, 1 the command failed (the
// message is printed as a JSON string), 2 bad usage or arguments that are not a JSON object.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "services/base/text.h"

namespace {

constexpr int kUsageError = 2;
// How much of a bad ARGS_JSON is shown around the place where parsing stopped.
constexpr std::size_t kShownBefore = 24;
constexpr std::size_t kShownAfter = 16;

// A piece of the argument for one line of a terminal: control characters and bytes that are
// not UTF-8 escaped, so that nothing in it can move the cursor or start an escape sequence.
std::string printable(std::string_view bytes) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // The whole UTF-8 character that starts here, when there is a valid one.
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    const std::string_view character = bytes.substr(i, length);
    const bool valid = character.size() == length && tuckbox::is_valid_utf8(character);
    // C1 controls (U+0080..U+009F) start escape sequences on some terminals too.
    const bool control = byte < 0x20 || byte == 0x7F ||
                         (byte == 0xC2 && static_cast<unsigned char>(character.back()) < 0xA0);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (valid && !control) {
      shown.append(character);
      i += length - 1;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

// One short line: where parsing stopped and the text around that place.
std::string describe_bad_json(std::string_view text, const nlohmann::json::parse_error& error) {
  const std::size_t at = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
  std::size_t from = at > kShownBefore ? at - kShownBefore : 0;
  std::size_t to = std::min(text.size(), at + kShownAfter);
  // Whole characters only: never start or end inside a UTF-8 sequence.
  const auto continuation = [&](std::size_t i) {
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  for (int n = 0; n < 3 && from > 0 && continuation(from); ++n) --from;
  for (int n = 0; n < 3 && to < text.size() && continuation(to); ++n) ++to;
  return "ARGS_JSON is not valid JSON (stopped at byte " + std::to_string(at + 1) + " of " +
         std::to_string(text.size()) + "): " + (from > 0 ? "..." : "") +
         printable(text.substr(from, to - from)) + (to < text.size() ? "..." : "");
}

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
    const std::string_view text = argv[2];
    try {
      args = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
      std::cerr << "tuckbox-invoke: " << describe_bad_json(text, error) << "\n";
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
