add_executable(tuckbox_foundation_tests
  text_test.cpp
  result_test.cpp
  launcher_test.cpp
  config_store_test.cpp
  config_snapshots_test.cpp
  storage_locations_test.cpp
  global_shortcut_text_test.cpp
)
if(NOT WIN32)
  target_sources(tuckbox_foundation_tests PRIVATE
    desktop_start_posix_test.cpp
    config_store_posix_test.cpp
    start_program_posix_test.cpp
    show_items_dbus_test.cpp
  )
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TUCKBOX_TEST_GIO REQUIRED IMPORTED_TARGET gio-2.0)
  target_link_libraries(tuckbox_foundation_tests PRIVATE PkgConfig::TUCKBOX_TEST_GIO)
endif()
target_link_libraries(tuckbox_foundation_tests PRIVATE
  tuckbox_services tuckbox_test_support tuckbox_warnings)
gtest_discover_tests(tuckbox_foundation_tests DISCOVERY_TIMEOUT 60)
