/*
 * Isolates the home before gtest starts, so no test reads the real home, and removes it once every
 * test has run.
 */
#include <gtest/gtest.h>

#include "tests/support/isolated_home.h"

int main(int argc, char** argv) {
  tuckbox::testing::isolate_home();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  tuckbox::testing::remove_isolated_home();
  return result;
}
