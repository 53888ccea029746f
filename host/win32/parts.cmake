# The pieces of the Windows program around the web view: the main window, the tray, native file
# drops and file dialogs, as one static library that the program links.
add_library(tuckbox_win32_parts STATIC
  "${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/main_window_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/program_icon_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/tray_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/drop_target_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/file_dialogs_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hresult_text_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/facilities_win32.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/folder_watch_win32.cpp"
)
target_include_directories(tuckbox_win32_parts PUBLIC "${PROJECT_SOURCE_DIR}")
# user32/gdi32: windows and DPI; shell32: tray and HDROP; ole32/uuid: drops and dialogs;
# dwmapi: the shadow; shcore: monitor DPI.
target_link_libraries(tuckbox_win32_parts
  PUBLIC tuckbox_services user32 gdi32 shell32 ole32 uuid dwmapi shcore
  PRIVATE tuckbox_warnings)
