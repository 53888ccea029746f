# The pieces of the Windows program around the web view: the main window, the tray, native file
# drops and file dialogs, as one static library that the program links.
add_library(tuckbox_win32_parts STATIC
  "${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/window_edges.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/window_place_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/main_window_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/program_icon_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/tray_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/native_drops_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/drag_out_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/drag_out_data_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/file_dialogs_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/script_dialogs_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hresult_text_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/facilities_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/folder_watch_win32.cpp"
)
target_include_directories(tuckbox_win32_parts PUBLIC "${PROJECT_SOURCE_DIR}")
# user32/gdi32: windows and DPI; shell32: tray and HDROP; ole32/uuid: drops and dialogs;
# dwmapi: the shadow and dark title bars; shcore: monitor DPI; advapi32: the app theme.
target_link_libraries(tuckbox_win32_parts
  PUBLIC tuckbox_services user32 gdi32 shell32 ole32 uuid dwmapi shcore advapi32
  PRIVATE tuckbox_warnings)
# The global shortcut (RegisterHotKey); its text is read by the shared parser.
target_sources(tuckbox_win32_parts PRIVATE "${CMAKE_CURRENT_LIST_DIR}/global_shortcut_win32.cpp")
target_link_libraries(tuckbox_win32_parts PUBLIC tuckbox_shell_shared)
