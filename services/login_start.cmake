# Start at login and the global shortcut: the command bodies (the system's own login-start
# record per platform is in platform/).
target_sources(tuckbox_services PRIVATE login_start.cpp global_shortcut.cpp global_shortcut_text.cpp)
