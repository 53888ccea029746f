#include "host/shared/start_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuckbox {
namespace {

TEST(StartArguments, OnlyTheLoginEntrysOwnArgumentStartsHidden) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, false},  // started by hand, or by a login entry an older version wrote
      {{"--hidden"}, true},
      {{"--automation", "--hidden"}, true},
      {{"--hidden=1"}, false},
      {{"-hidden"}, false},
      {{"--Hidden"}, false},
      {{"hidden"}, false},
  };
  for (const auto& [arguments, hidden] : cases) {
    EXPECT_EQ(starts_hidden(arguments), hidden) << ::testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace tuckbox
