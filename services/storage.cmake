target_sources(tuckbox_services PRIVATE
)
