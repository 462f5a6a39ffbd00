; The Windows setup program of Korvel, made on Linux with NSIS (makensis) by
; scripts/build-windows.sh, which defines:
;   VERSION   the program's version          STAGE   the portable folder to install
;   OUTFILE   the setup program to write     FILES   files.nsh: the File lines of STAGE
;   UNFILES   unfiles.nsh: the Delete and RMDir lines that take exactly those files away
;   GUI       (defined when the folder holds korvel.exe) the Start-menu entry and the .krv
;             association
;
; Installs for the current user (no administrator rights) or for all users; /S installs
; silently, /AllUsers or /CurrentUser choose. A Start-menu entry, the .krv association with
; the project icon, and an uninstaller that removes what it installed and nothing else: the
; user's projects and settings (registry HKCU\Software\DOM_QRT) stay.
Unicode true
; A 64-bit setup program for the 64-bit Korvel: it installs into the 64-bit Program Files and
; writes the 64-bit registry, and runs where no 32-bit Windows layer is present.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APPNAME "Korvel"
!define PROGID "Korvel.Project"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvel"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APPNAME}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
!define MUI_ICON "${STAGE}/korvel-project.ico"
!define MUI_UNICON "${STAGE}/korvel-project.ico"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/licenses/README.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

; A folder given with /D wins over the one MultiUser chooses for the install mode.
Var GivenInstDir
Function .onInit
  StrCpy $GivenInstDir $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $GivenInstDir "" +2
  StrCpy $INSTDIR $GivenInstDir
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Korvel"
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef GUI
  ; The Start menu (of the user, or of all users: SetShellVarContext by MultiUser).
  CreateShortcut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\korvel.exe"

  ; Project files open in Korvel and show the project icon.
  WriteRegStr SHCTX "Software\Classes\.krv" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Korvel project"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\korvel-project.ico"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\korvel.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!endif

  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "${APPNAME}"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\korvel-project.ico"
  WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTKEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only the files this setup installed; a folder goes only when it is empty then, so
  ; projects saved beside the program stay, as do the user's settings in the registry.
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APPNAME}.lnk"
  ReadRegStr $0 SHCTX "Software\Classes\.krv" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey SHCTX "Software\Classes\.krv"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${UNINSTKEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
