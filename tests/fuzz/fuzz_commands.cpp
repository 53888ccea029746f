// The command table with any name and any JSON arguments. Every string argument is taken as
// a path inside the sandbox ("..": refused), so that moves and copies stay there.
// Input: the command name, a newline, then the arguments as JSON (anything else: no arguments).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_bridge.h"
#include "tests/fuzz/sandbox.h"

namespace {

using tuckbox::fuzzing::sandbox;

// Keeps a string inside the sandbox; false when it cannot be kept there.
bool confine(std::string& text) {
  if (text.find("..") != std::string::npos) return false;
  // Blank texts keep their meaning (the default storage folder, which lies in the sandbox).
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  text = sandbox().string() + "/" + text;
  return true;
}

bool confine(nlohmann::json& value) {
  if (value.is_string()) return confine(value.get_ref<std::string&>());
  if (value.is_structured()) {
    for (auto& item : value) {
      if (!confine(item)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tuckbox::fuzzing::restore_sandbox_tree(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static unsigned runs = 0;
  tuckbox::fuzzing::restore_sandbox_tree(++runs % 4096 == 0);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view name = input.substr(0, line_end);
  nlohmann::json args = nlohmann::json::object();
  if (line_end != std::string_view::npos) {
    args = nlohmann::json::parse(input.substr(line_end + 1), nullptr, false);
    if (args.is_discarded()) args = nlohmann::json::object();
  }
  if (!confine(args)) return -1;  // not worth keeping in the corpus

  const tuckbox::CommandAnswer answer = tuckbox::run_command(name, args, {});
  // A failure is one non-empty message; every answer serialises.
  if (!answer.ok && (!answer.value.is_string() || answer.value.get<std::string>().empty())) {
    std::abort();
  }
  (void)answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
