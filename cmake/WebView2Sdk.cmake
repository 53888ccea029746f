# The WebView2 SDK's headers for the Windows program: the NuGet package Microsoft.Web.WebView2 at
# a pinned version, restored with the .NET SDK's client into the build folder at configure time.
# Sets TUCKBOX_WEBVIEW2_INCLUDE_DIRS and TUCKBOX_WEBVIEW2_LOADER (the redistributable
# WebView2Loader.dll that ships beside tuckbox.exe), or leaves it empty and says what is missing.
set(TUCKBOX_WEBVIEW2_VERSION 1.0.2903.40)
set(TUCKBOX_WEBVIEW2_INCLUDE_DIRS "")
set(TUCKBOX_WEBVIEW2_LOADER "")

set(_packages "${CMAKE_BINARY_DIR}/nuget-packages")
set(_include "${_packages}/microsoft.web.webview2/${TUCKBOX_WEBVIEW2_VERSION}/build/native/include")
if(NOT EXISTS "${_include}/WebView2.h")
  find_program(TUCKBOX_DOTNET dotnet)
  if(NOT TUCKBOX_DOTNET)
    message(WARNING "tuckbox.exe is skipped: it compiles against the WebView2 SDK, which is "
                    "restored from NuGet with the .NET SDK's `dotnet` command, and there is none "
                    "on PATH. Install the .NET SDK (8 or later) and configure again.")
    return()
  endif()
  set(_project_dir "${CMAKE_BINARY_DIR}/webview2-sdk")
  configure_file("${PROJECT_SOURCE_DIR}/host/win32/webview2-sdk.csproj.in"
                 "${_project_dir}/webview2-sdk.csproj" @ONLY)
  message(STATUS "Restoring Microsoft.Web.WebView2 ${TUCKBOX_WEBVIEW2_VERSION} into ${_packages}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
            DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
            "${TUCKBOX_DOTNET}" restore "${_project_dir}/webview2-sdk.csproj" --packages "${_packages}"
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _status EQUAL 0 OR NOT EXISTS "${_include}/WebView2.h")
    message(WARNING "tuckbox.exe is skipped: restoring Microsoft.Web.WebView2 "
                    "${TUCKBOX_WEBVIEW2_VERSION} failed:\n${_out}")
    return()
  endif()
endif()

# WebView2.h includes "EventToken.h"; mingw ships it in lower case.
set(_shim "${CMAKE_BINARY_DIR}/webview2-shim")
file(WRITE "${_shim}/EventToken.h.new" "#pragma once\n#include <eventtoken.h>\n")
file(COPY_FILE "${_shim}/EventToken.h.new" "${_shim}/EventToken.h" ONLY_IF_DIFFERENT)
set(TUCKBOX_WEBVIEW2_INCLUDE_DIRS "${_include}" "${_shim}")
set(TUCKBOX_WEBVIEW2_LOADER
    "${_packages}/microsoft.web.webview2/${TUCKBOX_WEBVIEW2_VERSION}/build/native/x64/WebView2Loader.dll")
