# Storage transfers, scan, reveal, dialog and window commands: one test program.
add_executable(storage_tests
  storage_names_test.cpp
)
target_link_libraries(storage_tests PRIVATE tuckbox_services tuckbox_warnings GTest::gtest_main)
gtest_discover_tests(storage_tests DISCOVERY_TIMEOUT 60)
