/*
 * Builds and reads XDG autostart entry text without touching any file. autostart_program_text
 * rejects program paths that an Exec line cannot carry unchanged, and desktop_exec_argument quotes
 * an accepted path for autostart_entry_text, which follows it with kLoginStartArgument.
 * program_file_behind finds which file a /proc exe link stands for, even after an upgrade replaced
 * it. autostart_entry_enabled reads an existing entry back, the way other settings programs judge
 * it.
 */
#include "services/platform/autostart_entry_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "services/base/text.h"
#include "services/platform/login_start.h"
#include "services/platform/platform.h"

namespace tuckbox::platform {
namespace {

// A string value of a desktop entry: backslash, newline, tab and carriage return are escaped.
std::string escaped_value(std::string_view text) {
  std::string value;
  // Every character is copied except four, each of which becomes a backslash and a letter; a tab
  // in "a<tab>b" comes out as the four characters a, backslash, t, b.
  for (const char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

// Spaces and tabs are stripped from both ends, and a carriage return from the end as well, so
// lines of a file with CRLF endings compare equal to the expected keys and values.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::string desktop_exec_argument(std::string_view argument) {
  // Quoted whole; inside the quotes ", `, $ and \ take a backslash, and % is doubled (it
  // would begin a field code). The string value's own escaping comes on top.
  std::string quoted = "\"";
  for (const char c : argument) {
    // Example: the argument a$ gives "a\$" here, and escaped_value then doubles that backslash, so
    // the entry holds "a\\$" inside its quotes.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  return escaped_value(quoted);
}

std::string autostart_entry_text(std::string_view name, std::string_view icon,
                                 std::string_view program) {
  // Only the program is quoted; kLoginStartArgument follows it after a space, unquoted. Name and
  // Icon get only the string-value escaping.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         escaped_value(name) + "\n" + "Exec=" + desktop_exec_argument(program) + " " +
         std::string(kLoginStartArgument) + "\n" + "Icon=" + escaped_value(icon) + "\n" +
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

Result<std::string> autostart_program_text(const std::filesystem::path& program) {
  const std::string& bytes = program.native();
  if (!is_valid_utf8(bytes)) {
    return fail("the program's path is not UTF-8 text, which an autostart entry cannot hold");
  }
  for (const char c : bytes) {
    // The cast keeps the bytes of multibyte UTF-8 characters (0x80 and above, negative as signed
    // char) from counting as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return fail("the program's path holds a control character, which launchers do not accept");
    }
    if (c == '%') {
      return fail(
          "the program's path holds a '%', which launchers do not accept; "
          "move the program to a folder without one");
    }
  }
  // The native bytes come back unquoted; desktop_exec_argument does the quoting.
  return bytes;
}

Result<std::filesystem::path> program_file_behind(const std::filesystem::path& exe_link) {
  std::error_code error;
  // read_symlink gives the text the link shows, while stat on exe_link itself reaches the running
  // file even after its name was removed.
  const std::filesystem::path shown = std::filesystem::read_symlink(exe_link, error);
  if (error) return fail(system_error_text(error.value()));
  struct stat running {
  }, named{};
  if (::stat(exe_link.c_str(), &running) != 0) return fail(system_error_text(errno));
  // A matching device and inode mean the shown path still names the very file that is running.
  if (::stat(shown.c_str(), &named) == 0 && named.st_dev == running.st_dev &&
      named.st_ino == running.st_ino) {
    return shown;
  }
  constexpr std::string_view kDeleted = " (deleted)";
  const std::string& text = shown.native();
  // With the suffix stripped, the file now at that path is accepted without an inode check, since
  // a replacement is a new file, but only if it is a regular file that can be executed.
  if (text.ends_with(kDeleted)) {
    const std::filesystem::path replaced(text.substr(0, text.size() - kDeleted.size()));
    if (::stat(replaced.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        ::access(replaced.c_str(), X_OK) == 0) {
      return replaced;
    }
  }
  return fail(
      "the running program's file was removed; start the program again from where it "
      "is installed now");
}

std::string hidden_autostart_entry_text() { return "[Desktop Entry]\nHidden=true\n"; }

bool autostart_entry_enabled(std::string_view text) {
  bool in_entry = false;
  bool seen_entry = false;
  bool enabled = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // With no newline left, end is npos and the rest of the text is consumed, so a last line
    // without a newline still counts.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header ends the entry group; seen_entry stays true once a [Desktop Entry]
      // header has appeared.
      in_entry = line == "[Desktop Entry]";
      seen_entry = seen_entry || in_entry;
      continue;
    }
    if (!in_entry) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key == "Hidden" && value == "true") enabled = false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") enabled = false;
  }
  // Text without a [Desktop Entry] group, including empty text, reads as switched off.
  return seen_entry && enabled;
}

}  // namespace tuckbox::platform
