#include "host/bridge/command_bridge.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "services/config_store.h"
#include "services/dialog_commands.h"
#include "services/launcher.h"
#include "services/reveal.h"
#include "services/storage_locations.h"
#include "services/storage_scan.h"
#include "services/storage_transfers.h"
#include "services/window_commands.h"

namespace tuckbox {
namespace {

using Answer = nlohmann::ordered_json;

// One request's arguments, read in the order the command lists them.
class Arguments {
 public:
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

 private:
  const nlohmann::json* find(std::string_view key) const {
    if (!args_.is_object()) return nullptr;
    const auto found = args_.find(key);
    return found == args_.end() ? nullptr : &*found;
  }

  Failure invalid(std::string_view key, const std::string& detail) const {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                "`: " + detail);
  }
  Failure missing(std::string_view key) const {
    return invalid(key, "command " + std::string(command_) + " missing required key " +
                            std::string(key));
  }
  Failure mistyped(std::string_view key, const nlohmann::json& value,
                   std::string_view expected) const {
    return invalid(key, std::string("invalid type: ") + value.type_name() + ", expected " +
                            std::string(expected));
  }

  std::string_view command_;
  const nlohmann::json& args_;
};

CommandAnswer failed(const std::string& message) { return {false, Answer(message)}; }

CommandAnswer answer(const Status& status) {
  if (!status) return failed(status.error());
  return {true, Answer(nullptr)};
}

CommandAnswer answer(const Result<std::string>& text) {
  if (!text) return failed(text.error());
  return {true, Answer(text.value())};
}

CommandAnswer answer(const std::optional<std::string>& chosen) {
  if (!chosen) return {true, Answer(nullptr)};
  return {true, Answer(*chosen)};
}

CommandAnswer answer(const Result<std::vector<StorageEntry>>& entries) {
  if (!entries) return failed(entries.error());
  Answer list = Answer::array();
  for (const StorageEntry& entry : entries.value()) {
    Answer record = Answer::object();
    record["group"] = entry.group;
    record["name"] = entry.name;
    record["path"] = entry.path;
    record["kind"] = entry.kind;
    list.push_back(std::move(record));
  }
  return {true, std::move(list)};
}

using Handler = CommandAnswer (*)(const Arguments&, const CommandContext&);

struct Command {
  std::string_view name;
  Handler run;
};

// The command table: every command the document may call, in the order the host documents
// them. Arguments are taken in the listed order, so the first bad one is the one reported.
constexpr std::array<Command, 19> kCommands{{
    {"load_config", [](const Arguments&, const CommandContext&) { return answer(load_config()); }},
    {"save_config",
     [](const Arguments& args, const CommandContext&) {
       auto config_json = args.text("configJson");
       if (!config_json) return failed(config_json.error());
       return answer(save_config(config_json.value()));
     }},
    {"open_config_folder",
     [](const Arguments&, const CommandContext&) { return answer(open_config_folder()); }},
    {"get_default_storage_dir",
     [](const Arguments&, const CommandContext&) { return answer(get_default_storage_dir()); }},
    {"get_desktop_dir",
     [](const Arguments&, const CommandContext&) { return answer(get_desktop_dir()); }},
    {"move_to_storage",
     [](const Arguments& args, const CommandContext&) {
       auto source = args.text("source");
       if (!source) return failed(source.error());
       auto storage_dir = args.text("storageDir");
       if (!storage_dir) return failed(storage_dir.error());
       auto group_name = args.text("groupName");
       if (!group_name) return failed(group_name.error());
       return answer(move_to_storage(source.value(), storage_dir.value(), group_name.value()));
     }},
    {"copy_to_folder",
     [](const Arguments& args, const CommandContext&) {
       auto source = args.text("source");
       if (!source) return failed(source.error());
       auto destination_dir = args.text("destinationDir");
       if (!destination_dir) return failed(destination_dir.error());
       return answer(copy_to_folder(source.value(), destination_dir.value()));
     }},
    {"move_out_of_storage",
     [](const Arguments& args, const CommandContext&) {
       auto source = args.text("source");
       if (!source) return failed(source.error());
       auto destination_dir = args.text("destinationDir");
       if (!destination_dir) return failed(destination_dir.error());
       return answer(move_out_of_storage(source.value(), destination_dir.value()));
     }},
    {"scan_storage",
     [](const Arguments& args, const CommandContext&) {
       auto storage_dir = args.text("storageDir");
       if (!storage_dir) return failed(storage_dir.error());
       return answer(scan_storage(storage_dir.value()));
     }},
    {"launch_target",
     [](const Arguments& args, const CommandContext&) {
       auto target = args.text("target");
       if (!target) return failed(target.error());
       return answer(launch_target(target.value()));
     }},
    {"reveal_target",
     [](const Arguments& args, const CommandContext&) {
       auto target = args.text("target");
       if (!target) return failed(target.error());
       return answer(reveal_target(target.value()));
     }},
    {"open_storage_folder",
     [](const Arguments& args, const CommandContext&) {
       auto storage_dir = args.text("storageDir");
       if (!storage_dir) return failed(storage_dir.error());
       return answer(open_storage_folder(storage_dir.value()));
     }},
    {"pick_file",
     [](const Arguments&, const CommandContext& context) {
       return answer(pick_file(context.dialogs));
     }},
    {"pick_folder",
     [](const Arguments&, const CommandContext& context) {
       return answer(pick_folder(context.dialogs));
     }},
    {"pick_storage_dir",
     [](const Arguments&, const CommandContext& context) {
       return answer(pick_storage_dir(context.dialogs));
     }},
    {"pick_folder_for_export",
     [](const Arguments&, const CommandContext& context) {
       return answer(pick_folder_for_export(context.dialogs));
     }},
    {"hide_window",
     [](const Arguments&, const CommandContext& context) {
       hide_window(context.app);
       return answer(success());
     }},
    {"set_always_on_top",
     [](const Arguments& args, const CommandContext& context) {
       auto enabled = args.boolean("enabled");
       if (!enabled) return failed(enabled.error());
       return answer(set_always_on_top(context.window, enabled.value()));
     }},
    {"start_window_drag",
     [](const Arguments&, const CommandContext& context) {
       return answer(start_window_drag(context.window));
     }},
}};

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
  return command->run(Arguments(command->name, args), context);
}

bool is_host_command(std::string_view name) { return find_command(name) != nullptr; }

}  // namespace tuckbox
