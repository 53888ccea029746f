# Start at login: the autostart entry on Linux (the Windows Run key is tested in tests/windows).
if(NOT WIN32)
  add_executable(tuckbox_login_start_tests login_start_posix_test.cpp)
  # GLib's desktop-entry parser reads the written entries as the desktop's launchers do.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TUCKBOX_GIO_UNIX REQUIRED IMPORTED_TARGET gio-unix-2.0)
  target_link_libraries(tuckbox_login_start_tests PRIVATE
    tuckbox_bridge tuckbox_test_support tuckbox_warnings PkgConfig::TUCKBOX_GIO_UNIX)
  gtest_discover_tests(tuckbox_login_start_tests DISCOVERY_TIMEOUT 60)
endif()
