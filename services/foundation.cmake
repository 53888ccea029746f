target_sources(tuckbox_services PRIVATE
  text.cpp
  config_store.cpp
  storage_locations.cpp
  launcher.cpp
)
