# The commands that reach the desktop: launching, revealing, item icons, the dialogs and the
# window.
target_sources(tuckbox_services PRIVATE
  launcher.cpp
  reveal.cpp
  dialog_commands.cpp
  window_commands.cpp
  target_icon.cpp
  desktop_listing.cpp
  target_check.cpp
)
