# Storage transfers, scan, reveal, dialog and window commands: one test program. The tests use
# POSIX facilities (temporary folders, fork, user nobody) and run on the Linux build.
if(NOT WIN32)
  add_executable(storage_tests
    storage_names_test.cpp
    storage_transfers_test.cpp
    file_ops_posix_test.cpp
    storage_scan_test.cpp
    reveal_test.cpp
    dialog_window_commands_test.cpp
  )
  target_link_libraries(storage_tests PRIVATE tuckbox_services tuckbox_warnings GTest::gtest_main)
  gtest_discover_tests(storage_tests DISCOVERY_TIMEOUT 60)
else()
  # The dialog and window commands need no POSIX facility; the Windows storage behaviours are
  # tested in tests/windows.
  add_executable(storage_tests dialog_window_commands_test.cpp)
  target_link_libraries(storage_tests PRIVATE tuckbox_services tuckbox_warnings GTest::gtest_main)
  gtest_discover_tests(storage_tests DISCOVERY_TIMEOUT 60)
endif()

# Figures for the scan and the same-volume move (scripts/bench-storage.sh); not a test.
if(TUCKBOX_BUILD_BENCHMARKS AND NOT WIN32)
  add_executable(bench_storage bench_storage.cpp)
  target_link_libraries(bench_storage PRIVATE tuckbox_services tuckbox_warnings)
endif()
