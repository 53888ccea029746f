; The per-user Windows installer: dist/Tuckbox-<version>-windows-x64-setup.exe.
; Built by scripts/make-windows-installer.sh with makensis:
;   /DCONFIG=<build>/host/windows-installer/installer-config.nsh  (version, identity, icon)
;   /DPAYLOAD=<folder with tuckbox.exe [and WebView2Loader.dll]>  /DOUTFILE=<setup.exe>
;   /DWITH_LOADER when the payload has WebView2Loader.dll
;
; No administrator rights: everything goes under the user's own folders and HKCU. The login
; entry is the one the dock's own checkbox writes (HKCU Run value "Tuckbox" = the quoted program
; path and LOGIN_ARGUMENT, which starts the dock hidden in the tray), so the two never disagree.
; A running dock is asked to quit through its single-instance channel
; (host/win32/single_instance_win32.h) before files are replaced or removed.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "${CONFIG}"
!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Tuckbox"
!define PUBLISHER "Velmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tuckbox"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define LOGIN_ARGUMENT "--hidden"  ; kLoginStartArgument (services/platform/login_start.h)
!define APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
!define RUNTIME_KEY "SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define RUNTIME_URL "https://developer.microsoft.com/microsoft-edge/webview2/"
!define INSTANCE_CLASS "${TUCKBOX_IDENTIFIER}.instance"
!define CONFIG_FOLDER "$APPDATA\${TUCKBOX_IDENTIFIER}"
!define WEBVIEW_FOLDER "$LOCALAPPDATA\${TUCKBOX_IDENTIFIER}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tuckbox"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${TUCKBOX_VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${TUCKBOX_FILE_VERSION}"
VIFileVersion "${TUCKBOX_FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${TUCKBOX_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${TUCKBOX_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var RuntimeNote     ; the welcome page's word on the WebView2 runtime
Var StartAtLogin    ; the login page's box (1 = on)
Var LoginBox
Var WasRunning      ; a dock was running and was asked to quit
Var RemoveData      ; the uninstaller's "Also remove my categories and settings"
Var RemoveDataBox

!define MUI_ICON "${TUCKBOX_ICON}"
!define MUI_UNICON "${TUCKBOX_ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Welcome to Tuckbox ${TUCKBOX_VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Tuckbox keeps the clutter of your desktop in named categories.$\r$\n$\r$\nSetup installs it for you alone; it needs no administrator rights. Your categories, settings and storage folder are kept when you install a newer version over this one.$\r$\n$\r$\n$RuntimeNote"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Tuckbox now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartInstalledDock

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
Page custom LoginPage LoginPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.RemoveDataPage un.RemoveDataPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- Shared by installer and uninstaller -------------------------------------------------------

; Asks the dock running in this session (any copy) to quit, as its tray's "Exit" would, and
; waits for its process to end. $WasRunning = 1 when one was running. Aborts, changing nothing,
; when the user declines or the dock does not end.
!macro QUIT_RUNNING_DOCK un
Function ${un}QuitRunningDock
  StrCpy $WasRunning 0
  FindWindow $0 "${INSTANCE_CLASS}"
  ${If} $0 == 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Tuckbox is running. Setup will close it now; nothing you have set up is lost." /SD IDOK IDOK +2
  Abort
  StrCpy $WasRunning 1
  System::Call "user32::GetWindowThreadProcessId(p r0, *i .r1) i"
  System::Call "kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2"  ; SYNCHRONIZE
  System::Call "user32::PostMessageW(p r0, i ${TUCKBOX_INSTANCE_MESSAGE}, p 2, p 0) i"  ; quit
  ${If} $2 P<> 0
    System::Call "kernel32::WaitForSingleObject(p r2, i 20000) i .r3"
    System::Call "kernel32::CloseHandle(p r2)"
  ${Else}
    StrCpy $3 0
  ${EndIf}
  ${If} $3 != 0
    MessageBox MB_OK|MB_ICONSTOP "Tuckbox did not close. Choose Exit in its tray icon's menu, then run Setup again." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd
!macroend
!insertmacro QUIT_RUNNING_DOCK ""
!insertmacro QUIT_RUNNING_DOCK "un."

; --- Installer ---------------------------------------------------------------------------------

Function .onInit
  SetShellVarContext current
  ; The documented check: the runtime's "pv" value, 32-bit view of HKLM first, then HKCU.
  SetRegView 32
  ReadRegStr $0 HKLM "${RUNTIME_KEY}" "pv"
  SetRegView default
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "${RUNTIME_KEY}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    StrCpy $RuntimeNote "The Microsoft Edge WebView2 Runtime is not installed on this computer. Tuckbox needs it to show its window. Get the Evergreen Runtime from ${RUNTIME_URL} and install it before you start Tuckbox (Setup downloads nothing)."
  ${Else}
    StrCpy $RuntimeNote "Click Next to continue."
  ${EndIf}
  ; The login setting as it is: an upgrade keeps it, a first install starts with it off.
  StrCpy $StartAtLogin 0
  ReadRegStr $0 HKCU "${RUN_KEY}" "Tuckbox"
  ${If} $0 != ""
    StrCpy $StartAtLogin 1
    ; Switched off in Task Manager: an odd first byte of the StartupApproved value.
    System::Alloc 64
    Pop $2
    ; HKEY_CURRENT_USER, sign-extended as the system defines it; RRF_RT_REG_BINARY
    System::Call "advapi32::RegGetValueW(p -2147483647, w '${APPROVED_KEY}', w 'Tuckbox', i 8, p 0, p r2, *i 64) i .r0"
    ${If} $0 = 0
      System::Call "*$2(&i1 .r1)"
      IntOp $1 $1 & 1
      ${If} $1 = 1
        StrCpy $StartAtLogin 0
      ${EndIf}
    ${EndIf}
    System::Free $2
  ${EndIf}
FunctionEnd

Function LoginPage
  !insertmacro MUI_HEADER_TEXT "Start at login" "Choose whether Tuckbox starts when you log in."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "Tuckbox can start by itself when you log in to Windows, so the dock is at hand from the start. You can change this later in Tuckbox's settings."
  Pop $0
  ${NSD_CreateCheckbox} 0 44u 100% 12u "Start Tuckbox when I log in"
  Pop $LoginBox
  ${If} $StartAtLogin = 1
    ${NSD_Check} $LoginBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function LoginPageLeave
  ${NSD_GetState} $LoginBox $StartAtLogin
  ${If} $StartAtLogin = ${BST_CHECKED}
    StrCpy $StartAtLogin 1
  ${Else}
    StrCpy $StartAtLogin 0
  ${EndIf}
FunctionEnd

; The shortcut carries the AppUserModelID the program sets on itself, so a pinned shortcut and
; the running dock share one taskbar button.
Function SetShortcutAppId
  System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i .r0"
  ${If} $0 != 0
    Return
  ${EndIf}
  System::Call "$1->0(g '{0000010b-0000-0000-C000-000000000046}', *p .r2) i .r0"  ; IPersistFile
  ${If} $0 == 0
    System::Call "$2->5(w '$SMPROGRAMS\Tuckbox.lnk', i 2) i .r0"  ; Load, read-write
    System::Call "$1->0(g '{886D8EEB-8CF2-4446-8D02-CDBA1DBDCF99}', *p .r3) i .r0"  ; IPropertyStore
    ${If} $0 == 0
      System::Call "*(&w64 '${TUCKBOX_APP_USER_MODEL_ID}') p .r4"
      System::Call "*(&i2 31, &i2 0, &i2 0, &i2 0, p r4, p 0) p .r5"  ; PROPVARIANT VT_LPWSTR
      System::Call "*(g '{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}', i 5) p .r6"  ; PKEY_AppUserModel_ID
      System::Call "$3->6(p r6, p r5) i .r0"  ; SetValue
      System::Call "$3->7() i .r0"            ; Commit
      System::Call "$2->6(p 0, i 1) i .r0"    ; Save
      System::Call "$3->2()"
      System::Free $4
      System::Free $5
      System::Free $6
    ${EndIf}
    System::Call "$2->2()"
  ${EndIf}
  System::Call "$1->2()"
FunctionEnd

Section "Tuckbox"
  SetShellVarContext current
  Call QuitRunningDock
  SetOutPath "$INSTDIR"
  File "${PAYLOAD}\tuckbox.exe"
  !ifdef WITH_LOADER
    File "${PAYLOAD}\WebView2Loader.dll"
  !endif
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Tuckbox.lnk" "$INSTDIR\tuckbox.exe" "" "$INSTDIR\tuckbox.exe" 0 \
    SW_SHOWNORMAL "" "Tuckbox desktop dock"
  Call SetShortcutAppId

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${TUCKBOX_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tuckbox.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; What the dock's own checkbox writes: on, the quoted path of this install's program and the
  ; argument that starts it hidden, with a Task Manager switch-off lifted; off, both values gone.
  ${If} $StartAtLogin = 1
    WriteRegStr HKCU "${RUN_KEY}" "Tuckbox" '"$INSTDIR\tuckbox.exe" ${LOGIN_ARGUMENT}'
  ${Else}
    DeleteRegValue HKCU "${RUN_KEY}" "Tuckbox"
  ${EndIf}
  DeleteRegValue HKCU "${APPROVED_KEY}" "Tuckbox"

  ${If} $WasRunning = 1
    Exec '"$INSTDIR\tuckbox.exe"'
  ${EndIf}
SectionEnd

Function StartInstalledDock
  ${If} $WasRunning = 1
    Return  ; started again already
  ${EndIf}
  Exec '"$INSTDIR\tuckbox.exe"'
FunctionEnd

; --- Uninstaller -------------------------------------------------------------------------------

Function un.onInit
  SetShellVarContext current
  StrCpy $RemoveData 0
  ; /REMOVEDATA ticks the box on its page; quiet mode (/S) never removes the data.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    StrCpy $RemoveData 1
  ${EndIf}
  ${If} ${Silent}
    StrCpy $RemoveData 0
  ${EndIf}
FunctionEnd

Function un.RemoveDataPage
  !insertmacro MUI_HEADER_TEXT "Your categories and settings" "Choose whether they stay on this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 48u "Your categories and settings are kept in ${CONFIG_FOLDER}, so a later install finds them again. Your storage folder and the files in it are never removed."
  Pop $0
  ${NSD_CreateCheckbox} 0 56u 100% 12u "Also remove my categories and settings"
  Pop $RemoveDataBox
  ${If} $RemoveData = 1
    ${NSD_Check} $RemoveDataBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.RemoveDataPageLeave
  ${NSD_GetState} $RemoveDataBox $RemoveData
  ${If} $RemoveData = ${BST_CHECKED}
    StrCpy $RemoveData 1
  ${Else}
    StrCpy $RemoveData 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.QuitRunningDock

  ; The login entry goes only when it starts this install's program (as written now, or as an
  ; older version wrote it, without the argument).
  ReadRegStr $0 HKCU "${RUN_KEY}" "Tuckbox"
  ${If} $0 == '"$INSTDIR\tuckbox.exe" ${LOGIN_ARGUMENT}'
  ${OrIf} $0 == '"$INSTDIR\tuckbox.exe"'
    DeleteRegValue HKCU "${RUN_KEY}" "Tuckbox"
    DeleteRegValue HKCU "${APPROVED_KEY}" "Tuckbox"
  ${EndIf}

  Delete "$SMPROGRAMS\Tuckbox.lnk"
  Delete "$INSTDIR\tuckbox.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"  ; only when nothing of the user's is left in it
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; Named files only, never a whole tree: the storage folder may have been put anywhere.
  ${If} $RemoveData = 1
    Delete "${CONFIG_FOLDER}\tuckbox.json"
    Delete "${CONFIG_FOLDER}\window-place.json"  ; where the window was left
    Delete "${CONFIG_FOLDER}\tuckbox-snapshots\tuckbox-*.json"
    RMDir "${CONFIG_FOLDER}\tuckbox-snapshots"
    RMDir "${CONFIG_FOLDER}"
    RMDir /r "${WEBVIEW_FOLDER}\EBWebView"
    RMDir "${WEBVIEW_FOLDER}"
  ${EndIf}
SectionEnd
