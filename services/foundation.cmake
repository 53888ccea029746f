target_sources(tuckbox_services PRIVATE
  text.cpp
  utf8.cpp
  config_store.cpp
  storage_locations.cpp
  launcher.cpp
)
