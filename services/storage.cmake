target_sources(tuckbox_services PRIVATE
  storage_names.cpp
  storage_move_steps.cpp
  storage_transfers.cpp
  storage_scan.cpp
  reveal.cpp
  dialog_commands.cpp
  window_commands.cpp
  target_icon.cpp
)
