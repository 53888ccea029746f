#pragma once
// Checks a host message of the form PREFIX + system error text. The system's wording and codes
// differ between platforms: POSIX builds compare the whole text for the expected errno, other
// builds check the form "PREFIX<message> (os error N)".

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "services/platform/platform.h"

namespace tuckbox::testing {

inline void expect_system_failure(const std::string& message, std::string_view prefix,
                                  [[maybe_unused]] int posix_code) {
#ifdef _WIN32
  EXPECT_TRUE(message.starts_with(prefix)) << message;
  EXPECT_NE(message.find(" (os error ", prefix.size()), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with(")")) << message;
#else
  EXPECT_EQ(message, std::string(prefix) + platform::system_error_text(posix_code));
#endif
}

}  // namespace tuckbox::testing
