// The executable's Windows resources, read back from the built program: the version block,
// the application icon group and the manifest.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/windows/support/windows_test_support.h"
#include "tuckbox_version.h"

namespace {

namespace fs = std::filesystem;

// The resource types by number (the RT_ names follow the UNICODE setting).
const LPCWSTR kIconType = MAKEINTRESOURCEW(3);
const LPCWSTR kGroupIconType = MAKEINTRESOURCEW(14);
const LPCWSTR kManifestType = MAKEINTRESOURCEW(24);

// Resolves the program built as TUCKBOX_RESOURCE_PROGRAM through the build path helper; every test
// reads its resources from that file.
fs::path program() { return tuckbox::windows_test::from_build_path(TUCKBOX_RESOURCE_PROGRAM); }

std::vector<char> version_block(const fs::path& file) {
  DWORD ignored = 0;
  // A zero size means the file has no version resource or could not be read, and callers then get
  // an empty block.
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> block(size);
  // The buffer is sized by the first call. On failure the partly filled block is dropped, so an
  // empty result always means no usable block.
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};
  return block;
}

// VerQueryValueW hands back a pointer into block itself, so the text is copied out here while
// block is still alive.
std::wstring version_string(std::vector<char>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  // Strings are looked up only under this one language and code page key. A table stored under
  // another key yields an empty string and a failed comparison.
  const std::wstring query = L"\\StringFileInfo\\040904b0\\" + name;
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return {};
  // The reported length may count the terminating null: "Tuckbox" reported as 8 characters comes
  // back as 7 once trailing nulls are stripped.
  std::wstring text(static_cast<const wchar_t*>(value), length);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

TEST(Resources, VersionBlockNamesTheProductAndItsVersion) {
  std::vector<char> block = version_block(program());
  ASSERT_FALSE(block.empty()) << "no version block in " << program().string();

  void* value = nullptr;
  UINT length = 0;
  // The root path "\\" gives the binary fixed record, whose length must match the struct before it
  // is copied.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  // 0xFEEF04BD is the signature every valid VS_FIXEDFILEINFO carries.
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The configured version, as the four numbers MAJOR.MINOR.PATCH.0.
  const DWORD high = (DWORD{TUCKBOX_VERSION_MAJOR} << 16) | DWORD{TUCKBOX_VERSION_MINOR};
  const DWORD low = DWORD{TUCKBOX_VERSION_PATCH} << 16;
  // For example, version 1.4.2 gives high 0x00010004 and low 0x00020000.
  EXPECT_EQ(fixed.dwFileVersionMS, high);
  EXPECT_EQ(fixed.dwFileVersionLS, low);
  EXPECT_EQ(fixed.dwProductVersionMS, high);
  EXPECT_EQ(fixed.dwProductVersionLS, low);

  EXPECT_EQ(version_string(block, L"CompanyName"), L"Velmora");
  EXPECT_EQ(version_string(block, L"FileDescription"), L"Tuckbox");
  EXPECT_EQ(version_string(block, L"ProductName"), L"Tuckbox");
  // Pasting the empty wide literal before TUCKBOX_VERSION makes the narrow version macro a wide
  // string at compile time.
  EXPECT_EQ(version_string(block, L"FileVersion"), L"" TUCKBOX_VERSION);
  EXPECT_EQ(version_string(block, L"ProductVersion"), L"" TUCKBOX_VERSION);
}

// Loads the program only as data and image resources, so none of its code runs. The destructor
// frees the handle only when loading succeeded.
struct Module {
  HMODULE handle = LoadLibraryExW(program().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ~Module() {
    if (handle) FreeLibrary(handle);
  }
};

// Returns empty both when the resource is missing and when it cannot be locked.
std::string resource_bytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  const HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  const HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

#pragma pack(push, 2)
// Packing to 2 removes padding, so the header is 6 bytes and each entry 14, as stored in the group
// resource.
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(Resources, IconGroup32512HoldsSevenImagesOfIncreasingSize) {
  const Module module;
  ASSERT_NE(module.handle, nullptr) << GetLastError();
  const std::string group = resource_bytes(module.handle, MAKEINTRESOURCEW(32512), kGroupIconType);
  ASSERT_GE(group.size(), sizeof(GroupIconHeader));
  GroupIconHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  EXPECT_EQ(header.type, 1);
  ASSERT_EQ(header.count, 7);
  // With seven entries the group must be exactly 6 + 7 × 14 = 104 bytes, leaving no extra entries
  // or trailing data.
  ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + 7 * sizeof(GroupIconEntry));

  const int expected[] = {16, 24, 32, 48, 64, 128, 256};
  for (int i = 0; i < 7; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    // A size byte cannot hold 256, so 0 stands for it.
    const int width = entry.width == 0 ? 256 : entry.width;
    const int height = entry.height == 0 ? 256 : entry.height;
    EXPECT_EQ(width, expected[i]);
    EXPECT_EQ(height, expected[i]);
    EXPECT_EQ(entry.bits, 32);
    // Each image is there, as large as the group says, and is a PNG of that size.
    const std::string image = resource_bytes(module.handle, MAKEINTRESOURCEW(entry.id), kIconType);
    ASSERT_EQ(image.size(), entry.bytes);
    ASSERT_GE(image.size(), 24u);
    // A PNG starts with one byte and then the letters PNG. The 24 bytes checked above reach the
    // width and height fields.
    EXPECT_EQ(image.substr(1, 3), "PNG");
    const auto big_endian = [&](std::size_t at) {
      return (static_cast<unsigned char>(image[at]) << 24) |
             (static_cast<unsigned char>(image[at + 1]) << 16) |
             (static_cast<unsigned char>(image[at + 2]) << 8) |
             static_cast<unsigned char>(image[at + 3]);
    };
    // PNG keeps width at offset 16 and height at 20 as big-endian 32-bit numbers; bytes 00 00 01
    // 00 read as 256.
    EXPECT_EQ(big_endian(16), expected[i]);
    EXPECT_EQ(big_endian(20), expected[i]);
  }

  // The system can make an icon of the size it picks from the group.
  const int id = LookupIconIdFromDirectoryEx(
      reinterpret_cast<PBYTE>(const_cast<char*>(group.data())), TRUE, 32, 32, LR_DEFAULTCOLOR);
  // The lookup returns the icon resource id of the entry that best fits 32 by 32, or zero when
  // none does.
  ASSERT_NE(id, 0);
  std::string image = resource_bytes(module.handle, MAKEINTRESOURCEW(id), kIconType);
  // TRUE asks for an icon rather than a cursor, built from the chosen image's bytes.
  const HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                              32, 32, LR_DEFAULTCOLOR);
  ASSERT_NE(icon, nullptr) << GetLastError();
  DestroyIcon(icon);
}

TEST(Resources, ManifestAsksForCommonControlsSix) {
  const Module module;
  ASSERT_NE(module.handle, nullptr) << GetLastError();
  const std::string manifest = resource_bytes(module.handle, MAKEINTRESOURCEW(1), kManifestType);
  ASSERT_FALSE(manifest.empty());
  // Only attributes up to the next "/>" count, so a version or token from another element cannot
  // pass.
  const auto dependency = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
  ASSERT_NE(dependency, std::string::npos);
  const auto element_end = manifest.find("/>", dependency);
  // If no "/>" follows, the length runs past the end and substr takes the rest of the manifest.
  const std::string element = manifest.substr(dependency, element_end - dependency);
  EXPECT_NE(element.find("version=\"6.0.0.0\""), std::string::npos) << element;
  EXPECT_NE(element.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << element;
  // The UTF-8 active code page may appear anywhere in the manifest.
  EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos);
}

}  // namespace
