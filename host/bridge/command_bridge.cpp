/*
 * Dispatches one named command. The name is found in a fixed table, and each row's handler is a
 * template instance built from the body's parameter types. It takes each parameter from the JSON
 * arguments under the row's keys, or a facility from the context. Then it calls the body and
 * encodes its result through the encode overload for the returned type. Missing or mistyped
 * arguments are reported in one message format that names the key and the command. Taking stops at
 * the first refusal, so a body never runs with partial input.
 */
#include "host/bridge/command_bridge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "services/config_snapshots.h"
#include "services/config_store.h"
#include "services/desktop_listing.h"
#include "services/dialog_commands.h"
#include "services/drag_out.h"
#include "services/global_shortcut.h"
#include "services/launcher.h"
#include "services/login_start.h"
#include "services/reveal.h"
#include "services/storage_locations.h"
#include "services/storage_scan.h"
#include "services/storage_transfers.h"
#include "services/target_check.h"
#include "services/target_icon.h"
#include "services/window_commands.h"

namespace tuckbox {
namespace {

using Answer = nlohmann::ordered_json;

// One request's arguments: each is taken by its key and must already have the wanted type.
class Arguments {
 public:
  // Both members refer to the caller's data, so the name and the JSON must outlive this object;
  // run_command builds it for a single call.
  Arguments(std::string_view command, const nlohmann::json& args)
      : command_(command), args_(args) {}

  Result<std::string> text(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return missing(key);
    if (!value->is_string()) return mistyped(key, *value, "a string");
    return value->get<std::string>();
  }

  Result<bool> boolean(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return missing(key);
    if (!value->is_boolean()) return mistyped(key, *value, "a boolean");
    return value->get<bool>();
  }

  // A JSON array whose every element is a string; the first element that is not is named.
  Result<std::vector<std::string>> text_list(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return missing(key);
    if (!value->is_array()) return mistyped(key, *value, "a sequence of strings");
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const nlohmann::json& element : *value) {
      if (!element.is_string()) {
        // texts.size() equals the failing element's position, because every earlier element was
        // pushed. For ["a", 3] this reports "invalid type: number at index 1, expected a string".
        return invalid(key, std::string("invalid type: ") + element.type_name() + " at index " +
                                std::to_string(texts.size()) + ", expected a string");
      }
      texts.push_back(element.get<std::string>());
    }
    return texts;
  }

 private:
  const nlohmann::json* find(std::string_view key) const {
    // When the arguments are not an object (null, an array), every key counts as missing rather
    // than mistyped. Commands without keys still run.
    if (!args_.is_object()) return nullptr;
    const auto found = args_.find(key);
    return found == args_.end() ? nullptr : &*found;
  }

  Failure invalid(std::string_view key, const std::string& detail) const {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                "`: " + detail);
  }
  Failure missing(std::string_view key) const {
    // For check_storage_dir without its key this reads "invalid args `storageDir` for command
    // `check_storage_dir`: command check_storage_dir missing required key storageDir".
    return invalid(
        key, "command " + std::string(command_) + " missing required key " + std::string(key));
  }
  Failure mistyped(std::string_view key, const nlohmann::json& value,
                   std::string_view expected) const {
    return invalid(key, std::string("invalid type: ") + value.type_name() + ", expected " +
                            std::string(expected));
  }

  std::string_view command_;
  const nlohmann::json& args_;
};

// How each parameter type of a command body is supplied: a text or a boolean from the
// arguments under the next key of the row, a facility from the context.
template <typename Parameter>
struct Supply;

// Keyed supplies consume the row's next key; facility supplies ignore the key and read the
// context. A body parameter type without a specialisation does not compile.
template <>
struct Supply<std::string_view> {
  using Value = std::string;
  static constexpr bool keyed = true;
  static Result<Value> take(const Arguments& args, std::string_view key, const CommandContext&) {
    return args.text(key);
  }
};

template <>
struct Supply<bool> {
  using Value = bool;
  static constexpr bool keyed = true;
  static Result<Value> take(const Arguments& args, std::string_view key, const CommandContext&) {
    return args.boolean(key);
  }
};

template <>
struct Supply<const std::vector<std::string>&> {
  using Value = std::vector<std::string>;
  static constexpr bool keyed = true;
  static Result<Value> take(const Arguments& args, std::string_view key, const CommandContext&) {
    return args.text_list(key);
  }
};

template <>
struct Supply<const WindowFacility&> {
  using Value = std::reference_wrapper<const WindowFacility>;
  static constexpr bool keyed = false;
  static Result<Value> take(const Arguments&, std::string_view, const CommandContext& context) {
    return std::cref(context.window);
  }
};

template <>
struct Supply<const DialogFacility&> {
  using Value = std::reference_wrapper<const DialogFacility>;
  static constexpr bool keyed = false;
  static Result<Value> take(const Arguments&, std::string_view, const CommandContext& context) {
    return std::cref(context.dialogs);
  }
};

template <>
struct Supply<const DesktopWatchFacility&> {
  using Value = std::reference_wrapper<const DesktopWatchFacility>;
  static constexpr bool keyed = false;
  static Result<Value> take(const Arguments&, std::string_view, const CommandContext& context) {
    return std::cref(context.desktop_watch);
  }
};

// A command's value as JSON: nothing as null, a path or text as a string, a dialog's choice as
// a string or null, StorageEntry lists as arrays of records.
Answer encode(Done) { return nullptr; }
// Each overload fixes the JSON shape for one body return type; Done, from void bodies, becomes
// null.
Answer encode(bool value) { return value; }
Answer encode(const std::vector<bool>& flags) {
  Answer list = Answer::array();
  for (const bool flag : flags) list.push_back(flag);
  return list;
}
Answer encode(std::string text) { return text; }
// An empty choice, such as a cancelled dialog, becomes JSON null rather than an empty string.
Answer encode(std::optional<std::string> chosen) {
  if (!chosen) return nullptr;
  return std::move(*chosen);
}
Answer encode(const std::vector<StorageEntry>& entries) {
  Answer list = Answer::array();
  for (const StorageEntry& entry : entries) {
    // Records are ordered_json, so fields appear in the order assigned here.
    Answer record = Answer::object();
    record["group"] = entry.group;
    record["name"] = entry.name;
    record["path"] = entry.path;
    record["kind"] = entry.kind;
    list.push_back(std::move(record));
  }
  return list;
}

Answer encode(const std::vector<ConfigSnapshot>& snapshots) {
  Answer list = Answer::array();
  for (const ConfigSnapshot& snapshot : snapshots) {
    Answer record = Answer::object();
    record["name"] = snapshot.name;
    record["time"] = snapshot.time;
    record["categories"] = snapshot.categories;
    record["items"] = snapshot.items;
    list.push_back(std::move(record));
  }
  return list;
}

Answer encode(const std::vector<DesktopEntry>& entries) {
  Answer list = Answer::array();
  for (const DesktopEntry& entry : entries) {
    Answer record = Answer::object();
    record["name"] = entry.name;
    record["path"] = entry.path;
    record["kind"] = entry.kind;
    record["size"] = entry.size;
    record["modified"] = entry.modified;
    record["contentModified"] = entry.content_modified;
    record["storage"] = entry.storage;
    list.push_back(std::move(record));
  }
  return list;
}

// The failure's value is the message as a JSON string.
CommandAnswer failed(std::string message) { return {false, Answer(std::move(message))}; }

template <typename Value>
CommandAnswer answer(Result<Value> result) {
  if (!result) return failed(result.error());
  return {true, encode(std::move(result).value())};
}
template <typename Value>
CommandAnswer answer(Value value) {  // a command that cannot fail
  return {true, encode(std::move(value))};
}

// Takes the body's parameters in order, each key in the row's order, so the first missing or
// mistyped one is the one reported and nothing runs; then runs the body and encodes its answer.
template <typename Returned, typename... Parameters, std::size_t key_count>
CommandAnswer take_and_run(Returned (*body)(Parameters...),
                           const std::array<std::string_view, key_count>& keys,
                           const Arguments& args, const CommandContext& context) {
  // Keys are counted against keyed parameters only. move_to_storage has three string parameters,
  // so its row needs exactly three keys.
  static_assert(key_count == (0 + ... + std::size_t{Supply<Parameters>::keyed}),
                "a command row names one key for each argument of its body");
  // One optional per parameter, filled in order; after a refusal, the later ones stay empty and
  // are never read.
  std::tuple<std::optional<typename Supply<Parameters>::Value>...> taken;
  std::optional<Failure> refused;
  std::size_t next_key = 0;
  // next_key advances only for keyed parameters, so a facility mixed in consumes no key. For a
  // body taking (const WindowFacility&, bool), the bool gets keys[0].
  const auto take_one = [&]<std::size_t index>() {
    using Parameter = std::tuple_element_t<index, std::tuple<Parameters...>>;
    std::string_view key;
    if constexpr (Supply<Parameter>::keyed) key = keys[next_key++];
    auto value = Supply<Parameter>::take(args, key, context);
    if (!value) {
      // refused is set before every false return, so it is always filled when complete is false
      // below.
      refused = std::move(value).failure();
      return false;
    }
    std::get<index>(taken).emplace(std::move(value).value());
    return true;
  };
  const bool complete = [&]<std::size_t... index>(std::index_sequence<index...>) {
    // The && fold runs left to right and short-circuits, so no parameter after the first refusal
    // is taken and only the first error is kept.
    return (take_one.template operator()<index>() && ...);
  }
  (std::index_sequence_for<Parameters...>{});
  if (!complete) return failed(std::move(refused->message));

  // Every optional is filled here because complete was true, so each *value dereference has a
  // value.
  return std::apply(
      [&](auto&... value) {
        // Void bodies are run for their effect and answered with Done, which encodes to null.
        if constexpr (std::is_void_v<Returned>) {
          body(*value...);
          return answer(Done{});
        } else {
          return answer(body(*value...));
        }
      },
      taken);
}

// A key as a template argument, so that a row can name its keys in one place.
template <std::size_t size>
struct Key {
  // The literal is copied with its terminating NUL, so size counts it and view() drops it:
  // "storageDir" has size 11 and a view of length 10.
  constexpr Key(const char (&text)[size]) { std::copy_n(text, size, chars); }  // NOLINT
  constexpr std::string_view view() const { return {chars, size - 1}; }
  char chars[size]{};
};

using Handler = CommandAnswer (*)(const Arguments&, const CommandContext&);

template <auto body, Key... keys>
CommandAnswer run(const Arguments& args, const CommandContext& context) {
  return take_and_run(body, std::array<std::string_view, sizeof...(keys)>{keys.view()...}, args,
                      context);
}

struct Command {
  std::string_view name;
  Handler run;
};

// The command table: every command the document may call, with its argument keys in the order
// they are taken. Argument types come from the body's parameters: std::string_view is a JSON
// string, bool a JSON boolean, a list of texts a JSON array of strings; a facility parameter
// comes from the context.
constexpr std::array<Command, 30> kCommands{{
    {"load_config", run<load_config>},
    {"save_config", run<save_config, "configJson">},
    {"open_config_folder", run<open_config_folder>},
    {"get_default_storage_dir", run<get_default_storage_dir>},
    {"check_storage_dir", run<check_storage_dir, "storageDir">},
    {"get_desktop_dir", run<get_desktop_dir>},
    {"move_to_storage", run<move_to_storage, "source", "storageDir", "groupName">},
    {"copy_to_folder", run<copy_to_folder, "source", "destinationDir">},
    {"move_out_of_storage", run<move_out_of_storage, "source", "destinationDir">},
    {"scan_storage", run<scan_storage, "storageDir">},
    {"launch_target", run<launch_target, "target">},
    {"reveal_target", run<reveal_target, "target">},
    {"open_storage_folder", run<open_storage_folder, "storageDir">},
    {"pick_file", run<pick_file>},
    {"pick_folder", run<pick_folder>},
    {"pick_storage_dir", run<pick_storage_dir>},
    {"pick_folder_for_export", run<pick_folder_for_export>},
    {"hide_window", run<hide_window>},
    {"set_always_on_top", run<set_always_on_top, "enabled">},
    {"start_window_drag", run<start_window_drag>},
    {"get_target_icon", run<get_target_icon, "target">},
    {"list_config_snapshots", run<list_config_snapshots>},
    {"read_config_snapshot", run<read_config_snapshot, "name">},
    {"set_global_shortcut", run<set_global_shortcut, "shortcut">},
    {"get_start_at_login", run<get_start_at_login>},
    {"set_start_at_login", run<set_start_at_login, "enabled">},
    {"list_desktop", run<list_desktop, "storageDir">},
    {"watch_desktop", run<watch_desktop, "enabled">},
    {"start_drag_out", run<start_drag_out, "target">},
    {"check_targets", run<check_targets, "paths">},
}};

// Exact, case-sensitive linear search over the table; the first row with the name wins.
const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

CommandAnswer run_command(std::string_view name, const nlohmann::json& args,
                          const CommandContext& context) {
  const Command* command = find_command(name);
  if (command == nullptr) return failed("Command " + std::string(name) + " not found");
  // The table's name, not the caller's, goes into Arguments, so error texts refer to storage that
  // lives for the whole program.
  return command->run(Arguments(command->name, args), context);
}

// Uses the same lookup as run_command, so a name passes here exactly when run_command would not
// answer "not found".
bool is_host_command(std::string_view name) { return find_command(name) != nullptr; }

}  // namespace tuckbox
