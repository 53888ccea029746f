# Test helpers: every test process gets its own HOME and XDG folders (see support/).
add_library(tuckbox_test_support STATIC
  support/isolated_home.cpp
  support/test_main.cpp
)
if(NOT WIN32)
  target_sources(tuckbox_test_support PRIVATE support/recorded_programs.cpp)
endif()
target_include_directories(tuckbox_test_support PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(tuckbox_test_support PUBLIC GTest::gtest tuckbox_services PRIVATE tuckbox_warnings)
if(WIN32)
  # Compiled into each test program (a static initializer): points the user's shell folders
  # into the test home, since Windows finds them without HOME.
  target_sources(tuckbox_test_support INTERFACE
    "${CMAKE_CURRENT_SOURCE_DIR}/support/windows_known_folders.cpp")
  target_link_libraries(tuckbox_test_support INTERFACE advapi32)
endif()

add_executable(tuckbox_foundation_tests
  text_test.cpp
  result_test.cpp
  launcher_test.cpp
  config_store_test.cpp
  storage_locations_test.cpp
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
