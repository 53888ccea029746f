#include "services/storage_names.h"

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"

namespace tuckbox {

namespace fs = std::filesystem;

std::optional<fs::path> source_name(const fs::path& source) {
  // The root name and root folder are no component of their own here; trailing separators
  // and "." components do not change which component is last.
  std::optional<fs::path> last;
  for (const fs::path& part : source.relative_path()) {
    if (part.empty() || part == ".") continue;
    last = part;
  }
  if (last && *last == "..") return std::nullopt;
  return last;
}

namespace {

// A name split once into what comes before and after the number.
struct NumberedPattern {
  std::string before;  // the stem and " ("
  std::string after;   // ")" and the extension with its dot, if any
};

NumberedPattern numbered_pattern(const fs::path& name) {
  const fs::path::string_type& text = name.native();
  const auto dot = text.rfind(fs::path::value_type('.'));
  // A leading dot starts a hidden name, not an extension.
  const bool has_extension = dot != fs::path::string_type::npos && dot != 0;
  const fs::path stem = has_extension ? fs::path(text.substr(0, dot)) : name;
  NumberedPattern pattern{platform::shown_name(stem).value_or("item") + " (", ")"};
  if (has_extension) {
    if (auto extension = platform::shown_name(fs::path(text.substr(dot + 1)))) {
      pattern.after += "." + *extension;
    }
  }
  return pattern;
}

fs::path apply(const NumberedPattern& pattern, int number) {
  return platform::path_from_text(pattern.before + std::to_string(number) + pattern.after);
}

}  // namespace

fs::path numbered_name(const fs::path& name, int number) {
  return apply(numbered_pattern(name), number);
}

std::optional<FreeName> first_free_name(const fs::path& wanted, int from_number) {
  if (from_number <= 1) {
    if (!platform::path_exists(wanted)) return FreeName{wanted, 1};
    from_number = kFirstNumber;
  }
  const fs::path parent = wanted.parent_path();
  const NumberedPattern pattern = numbered_pattern(wanted.filename());
  for (int number = from_number; number <= kLastNumber; ++number) {
    fs::path candidate = parent / apply(pattern, number);
    if (!platform::path_exists(candidate)) return FreeName{std::move(candidate), number};
  }
  return std::nullopt;
}

}  // namespace tuckbox
