#pragma once
// The host events the page listens to, by name: one list for both shells.

namespace tuckbox::shell_events {

inline constexpr const char* kFilesDragging = "tuckbox-files-dragging";  // true over, false left
inline constexpr const char* kFilesDropped = "tuckbox-files-dropped";    // { paths, position? }
inline constexpr const char* kDesktopChanged = "tuckbox-desktop-changed";
inline constexpr const char* kTidyDesktop = "tuckbox-tidy-desktop";          // from the tray menu
inline constexpr const char* kEngineUpdate = "tuckbox-engine-update";        // Windows only
inline constexpr const char* kEngineRecovered = "tuckbox-engine-recovered";  // page brought back

}  // namespace tuckbox::shell_events
