# The config store and the storage folder: its locations, item names, transfers and scan.
target_sources(tuckbox_services PRIVATE
  config_store.cpp
  config_snapshots.cpp
  storage_locations.cpp
  storage_names.cpp
  storage_move_steps.cpp
  storage_transfers.cpp
  storage_scan.cpp
)
