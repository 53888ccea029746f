# The icon command on Linux: a fixture icon theme and thumbnail cache in the test home.
if(NOT WIN32)
  add_executable(target_icon_tests target_icon_posix_test.cpp)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TUCKBOX_TEST_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
  target_link_libraries(target_icon_tests PRIVATE
    tuckbox_services tuckbox_test_support tuckbox_warnings PkgConfig::TUCKBOX_TEST_PIXBUF)
  gtest_discover_tests(target_icon_tests DISCOVERY_TIMEOUT 60)
endif()
