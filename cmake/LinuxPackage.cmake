# The Debian package of the Linux program, built by `cpack` in a build folder
# (scripts/package-linux.sh). It holds what `cmake --install` places: the program and its
# desktop integration (host/gtk/desktop/).
set(TUCKBOX_PACKAGE_NAME tuckbox)
set(TUCKBOX_MAINTAINER "Velmora <packages@velmora.example>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${TUCKBOX_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "floating desktop launcher")
set(CPACK_PACKAGE_DESCRIPTION [=[
Tuckbox is a desktop-cleanup dock: one small frameless window that keeps
the clutter of the desktop in named categories. Files and folders dropped
on a category move into that category's folder under a storage folder, so
the desktop empties while every item stays one double-click away. A tray
icon shows and hides the window.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tuckbox_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TUCKBOX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binary (dpkg-shlibdeps); the rest is what it starts or draws with:
# the desktop opener for launching, and the fonts the document is designed in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-inter, fonts-noto-color-emoji, fonts-symbola")

include(CPack)
