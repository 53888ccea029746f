#pragma once
// Names in the storage transfers: the name a source carries, and the numbered forms used when
// a name is taken ("report (2).txt").

#include <filesystem>
#include <optional>
#include <string>

namespace tuckbox {

inline constexpr int kFirstNumber = 2;
inline constexpr int kLastNumber = 9999;

// The last component of the path; nothing for a drive or volume root, "." or "..".
std::optional<std::filesystem::path> source_name(const std::filesystem::path& source);

// The numbered form of a name: the stem, " (N)", then "." and the extension if there is one.
std::filesystem::path numbered_name(const std::filesystem::path& name, int number);

struct FreeName {
  std::filesystem::path path;
  int number = 1;  // 1 is the wanted name itself
};

// The first free name for `wanted`, trying the numbers from `from_number` on (1: the wanted
// name itself first). Free means the system cannot report a status for it. Nothing when all
// numbers up to kLastNumber are taken.
std::optional<FreeName> first_free_name(const std::filesystem::path& wanted, int from_number);

}  // namespace tuckbox
