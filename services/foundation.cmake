target_sources(tuckbox_services PRIVATE
  config_store.cpp
  storage_locations.cpp
  launcher.cpp
)
