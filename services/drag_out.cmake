# Dragging an item out of the window: which items may go and in what form.
target_sources(tuckbox_services PRIVATE drag_out.cpp)
