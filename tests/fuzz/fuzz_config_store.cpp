// The config store: what save_config stores, load_config gives back byte for byte; a file
// written by anyone else loads as itself when it is UTF-8 and fails with the read message
// otherwise. Input: one byte choosing the way in, then the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "services/base/text.h"
#include "services/config_store.h"
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)tuckbox::fuzzing::sandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    if (!tuckbox::save_config(text)) std::abort();
  } else {
    const auto file = tuckbox::config_file_path();
    if (!file) std::abort();
    std::ofstream(file.value(), std::ios::binary | std::ios::trunc) << text;
  }
  const auto loaded = tuckbox::load_config();
  if (tuckbox::is_valid_utf8(text)) {
    if (!loaded || loaded.value() != text) std::abort();
  } else if (loaded || loaded.error() !=
                           "Could not read Tuckbox config: stream did not contain valid UTF-8") {
    std::abort();
  }
  return 0;
}
