# Start at login and the global shortcut: the command bodies, and the system's own login-start
# record per platform.
target_sources(tuckbox_services PRIVATE login_start.cpp global_shortcut.cpp global_shortcut_text.cpp)
if(WIN32)
  target_sources(tuckbox_services PRIVATE platform/login_start_win32.cpp)
  target_link_libraries(tuckbox_services PRIVATE advapi32)  # the Run key
else()
  target_sources(tuckbox_services PRIVATE
    platform/login_start_posix.cpp platform/autostart_entry_posix.cpp)
endif()
