# Dragging an item out: which items go and how (the drags themselves: tests/host/gtk and
# tests/windows/shell).
add_executable(tuckbox_drag_out_tests drag_out_test.cpp)
target_link_libraries(tuckbox_drag_out_tests PRIVATE
  tuckbox_bridge tuckbox_services tuckbox_test_support tuckbox_warnings)
gtest_discover_tests(tuckbox_drag_out_tests DISCOVERY_TIMEOUT 60)
