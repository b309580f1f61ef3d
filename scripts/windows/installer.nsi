; The RVC-Config installer for Windows: for the user who runs it, without
; administrator rights, into %LOCALAPPDATA%\Programs\RVC-Config, with a
; Start-menu entry and an uninstaller that "Apps" lists with the version.
; scripts/windows/package.sh makes it: it defines FILES and UNFILES (the File
; and Delete lines for what it staged, laid out as installed) and OUTFILE;
; the build's version, vendor and icon come from installer-build.nsh.
;
; An install over an earlier one first runs the earlier uninstaller, so no
; file that only the earlier version had stays behind. Neither installer nor
; uninstaller touches files while one of the programs runs.
;
; Silent use, for scripts and software deployment:
;   setup.exe /S                    install, or upgrade with the earlier choices
;   setup.exe /S /BRIDGEATSIGNIN    also start the bridge (rvc-mqtt) at sign-in
;   setup.exe /S /D=FOLDER          elsewhere (last on the line, no quotes)
;   uninstall.exe /S
; Status 0 when done, 2 when refused (a program still runs) or failed.
Unicode true
; Debian's Wine runs 64-bit programs only, and so does every Windows the
; programs run on.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "${BUILD}/installer-build.nsh"
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define APP "RVC-Config"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\RVC-Config"
; Each program holds a mutex of this name while it runs
; (platform/RunningMarkWindows.cpp).
!define RUNNING_MARK "RVC-Config-running"
!define BRIDGE_SHORTCUT "$SMSTARTUP\RVC-Config bridge.lnk"
; The bridge's own files, which stay when the programs go.
!define BRIDGE_FOLDER "$APPDATA\RVC-Config"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP}"
VIAddVersionKey /LANG=0 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP} ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright ${VENDOR}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\rvc-config.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The languages of the tool itself; Windows' own language picks one.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Dutch"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"

; The bridge is no window: a minimized console is easily missed on the taskbar.
LangString ProgramsRunning ${LANG_ENGLISH} \
  "RVC-Config, rvc-ctl or rvc-mqtt is still running (the bridge rvc-mqtt perhaps minimized on the taskbar). Close it, then choose Retry."
LangString ProgramsRunning ${LANG_DUTCH} \
  "RVC-Config, rvc-ctl of rvc-mqtt draait nog (de koppeling rvc-mqtt misschien geminimaliseerd op de taakbalk). Sluit het programma en kies dan Opnieuw proberen."
LangString ProgramsRunning ${LANG_GERMAN} \
  "RVC-Config, rvc-ctl oder rvc-mqtt läuft noch (die Anbindung rvc-mqtt vielleicht minimiert in der Taskleiste). Beenden Sie das Programm und wählen Sie dann Wiederholen."
LangString ProgramsRunning ${LANG_FRENCH} \
  "RVC-Config, rvc-ctl ou rvc-mqtt est encore en cours d'exécution (la passerelle rvc-mqtt peut-être réduite dans la barre des tâches). Fermez-le, puis choisissez Réessayer."
LangString EarlierNotRemoved ${LANG_ENGLISH} \
  "The earlier version in $R0 could not be removed. Nothing was installed."
LangString EarlierNotRemoved ${LANG_DUTCH} \
  "De eerdere versie in $R0 kon niet worden verwijderd. Er is niets geïnstalleerd."
LangString EarlierNotRemoved ${LANG_GERMAN} \
  "Die frühere Version in $R0 konnte nicht entfernt werden. Es wurde nichts installiert."
LangString EarlierNotRemoved ${LANG_FRENCH} \
  "La version précédente dans $R0 n'a pas pu être supprimée. Rien n'a été installé."
; "Bridge" alone would be the turntable's deck in the other languages.
LangString BridgeAtSignIn ${LANG_ENGLISH} "Start the turntable bridge (rvc-mqtt) at sign-in"
LangString BridgeAtSignIn ${LANG_DUTCH} "De MQTT-koppeling van de draaischijf (rvc-mqtt) starten bij het aanmelden"
LangString BridgeAtSignIn ${LANG_GERMAN} "Die MQTT-Anbindung der Drehscheibe (rvc-mqtt) bei der Anmeldung starten"
LangString BridgeAtSignIn ${LANG_FRENCH} "Démarrer la passerelle MQTT de la plaque tournante (rvc-mqtt) à l'ouverture de session"

; Files in use would be left half replaced, or not removed at all: the user
; closes the programs or gives up. Silent, there is nobody to ask, and the
; status tells the caller.
!macro CLOSE_PROGRAMS_FIRST
  close_programs_first:
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramsRunning)" /SD IDCANCEL IDRETRY close_programs_first
    Abort "$(ProgramsRunning)"
  ${EndIf}
!macroend

Section "${APP}" SecPrograms
  SectionIn RO
  !insertmacro CLOSE_PROGRAMS_FIRST

  ; The earlier uninstaller knows exactly what the earlier version put
  ; there; run in place (_?=) so that it ends before anything is installed.
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
    ClearErrors
    ExecWait '"$R0\uninstall.exe" /S _?=$R0' $R1
    ${If} ${Errors}
    ${OrIf} $R1 <> 0
      MessageBox MB_OK|MB_ICONSTOP "$(EarlierNotRemoved)" /SD IDOK
      Abort "$(EarlierNotRemoved)"
    ${EndIf}
    Delete "$R0\uninstall.exe"
    RMDir "$R0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\rvc-config.exe" "" "$INSTDIR\rvc-config.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rvc-config.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The bridge in a console window of its own, minimized: closing the window
; ends it cleanly, as Ctrl-C would. Its config file is the user's from the
; moment it exists: a later install never overwrites it.
Section /o "$(BridgeAtSignIn)" SecBridge
  CreateDirectory "${BRIDGE_FOLDER}"
  ${IfNot} ${FileExists} "${BRIDGE_FOLDER}\rvc-mqtt.conf"
    CopyFiles /SILENT /FILESONLY "$INSTDIR\rvc-mqtt.conf.example" "${BRIDGE_FOLDER}\rvc-mqtt.conf"
  ${EndIf}
  ; The bridge's working folder: a relative path in its config file is
  ; beside the config file.
  SetOutPath "${BRIDGE_FOLDER}"
  ; NSIS writes SW_SHOWMINIMIZED into the shortcut as SW_SHOWMINNOACTIVE:
  ; the bridge starts without taking the focus from what the user opened.
  CreateShortCut "${BRIDGE_SHORTCUT}" "$INSTDIR\rvc-mqtt.exe" \
    '--config "${BRIDGE_FOLDER}\rvc-mqtt.conf" --log "${BRIDGE_FOLDER}\rvc-mqtt.log"' "" "" SW_SHOWMINIMIZED
SectionEnd

Function .onInit
  SetShellVarContext current
  ; An upgrade keeps the earlier choice, which the earlier uninstaller is
  ; about to take away with its shortcut.
  ${If} ${FileExists} "${BRIDGE_SHORTCUT}"
    !insertmacro SelectSection ${SecBridge}
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/BRIDGEATSIGNIN" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecBridge}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Removes what the installer put there and nothing else: the folder goes
; only when it is empty, whatever the user chose as the place. The user's
; preferences and the bridge's config and log in %APPDATA%\RVC-Config stay.
Section "Uninstall"
  !insertmacro CLOSE_PROGRAMS_FIRST
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "${BRIDGE_SHORTCUT}"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
