# Storage transfers, scan, reveal and window commands: one test program, built and run
# on Linux and, cross-built, under Wine. Cases that need a POSIX facility (a second volume,
# permission bits, another user, the placeholder rename, raw-byte names of the POSIX file
# operations) live in the *_posix files; cases about symbolic links skip where none can be made.
add_executable(storage_tests
  storage_names_test.cpp
  storage_transfers_test.cpp
  storage_scan_test.cpp
  reveal_test.cpp
  window_commands_test.cpp
  desktop_listing_test.cpp
  target_check_test.cpp
)
if(NOT WIN32)
  target_sources(storage_tests PRIVATE
    storage_posix_test.cpp
    file_ops_posix_test.cpp
    undecodable_names_posix_test.cpp
  )
else()
  # Stand-ins for the programs that reveal and open items: copies of the command-line recorder
  # of tests/windows, in a folder of this program's own, which the program search looks at
  # before the system folder. No other test program sees them.
  set(storage_tests_folder "${CMAKE_CURRENT_BINARY_DIR}/storage_tests")
  set_target_properties(storage_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${storage_tests_folder}")
  add_dependencies(storage_tests tuckbox-recorder)
  foreach(stand_in explorer.exe rundll32.exe control.exe)
    add_custom_command(TARGET storage_tests POST_BUILD
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different
              "$<TARGET_FILE:tuckbox-recorder>" "${storage_tests_folder}/${stand_in}"
      VERBATIM)
  endforeach()
endif()
target_link_libraries(storage_tests PRIVATE tuckbox_services tuckbox_test_support tuckbox_warnings)
gtest_discover_tests(storage_tests DISCOVERY_TIMEOUT 120)

# Moves between two real file systems with writers at work: the storage folder lies on a tmpfs
# mounted in the test process's private mount namespace (root, or an unprivileged user
# namespace); where neither is allowed the tests skip with the reason. Its own main() enters
# the namespace before any thread exists.
if(NOT WIN32)
  find_package(Threads REQUIRED)
  add_executable(storage_cross_volume_tests storage_cross_volume_posix_test.cpp)
  target_link_libraries(storage_cross_volume_tests PRIVATE
    tuckbox_services tuckbox_test_support tuckbox_warnings Threads::Threads)
  gtest_discover_tests(storage_cross_volume_tests DISCOVERY_TIMEOUT 120)
endif()

# Figures for the scan and the same-volume move (scripts/bench-storage.sh); not a test.
if(NOT WIN32)
  add_executable(bench_storage bench_storage.cpp)
  target_link_libraries(bench_storage PRIVATE tuckbox_services tuckbox_warnings)
  # check_targets over 5,000 item targets, alone and as one whole request.
  add_executable(bench_target_check bench_target_check.cpp)
  target_link_libraries(bench_target_check PRIVATE tuckbox_bridge tuckbox_warnings)
endif()
