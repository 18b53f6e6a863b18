; SPDX-License-Identifier: MIT
; The Windows installer: one person's copy of Chromabox, installed without administrator rights.
; tools/windows-package.sh builds it:
;   makensis -DVERSION=1.0 -DSTAGE=<folder of the zip's files> -DICON=<.ico> -DOUTFILE=<setup.exe> chromabox.nsi
; Install with /S to install silently (and uninstall.exe /S to remove silently); /D=<folder>, given last,
; installs elsewhere.

Unicode true
; 64-bit stubs: Wine as Debian ships it runs 64-bit programs only, and so does the program itself.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!macro Required NAME
  !ifndef ${NAME}
    !error "define ${NAME}: tools/windows-package.sh gives VERSION, STAGE, ICON and OUTFILE"
  !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required STAGE
!insertmacro Required ICON
!insertmacro Required OUTFILE

!define PRODUCT "Chromabox"
!define PUBLISHER "The Chromabox developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Chromabox"
; The folder the Start menu starts the program in: it reads its list and logo from there.
!define WORK_DIR "$DOCUMENTS\Chromabox"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
OutFile "${OUTFILE}"
; Per user, where Windows itself puts programs installed for one person.
InstallDir "$LOCALAPPDATA\Programs\Chromabox"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running program cannot be replaced or removed: Windows keeps its file open, and an installation or
; removal that went on would leave a mix of versions, or a program without an uninstaller. Opening
; the file for writing fails exactly while it runs. Silently the answer is Cancel: nothing changes and
; the exit code is 2.
!macro EnsureNotRunning UN
  Function ${UN}EnsureNotRunning
    retry:
    ${If} ${FileExists} "$INSTDIR\chromabox.exe"
      ClearErrors
      FileOpen $0 "$INSTDIR\chromabox.exe" a
      ${If} ${Errors}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Chromabox is running. Close it, then click Retry." \
          /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Abort
      ${EndIf}
      FileClose $0
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro EnsureNotRunning ""
!insertmacro EnsureNotRunning "un."

Section "-Program"
  Call EnsureNotRunning
  SetOutPath "$INSTDIR"
  File "${STAGE}\chromabox.exe"
  File "${STAGE}\chromabox-import.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  ; The examples as shipped stay with the program, so a person can always get them back.
  SetOutPath "$INSTDIR\Examples"
  File "${STAGE}\Chromabox.ini"
  File "${STAGE}\Palette Logo.png"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The working folder gets the examples only while it holds no list: once a person has a list of
  ; their own there, neither a new list nor our logo is put beside it, and nothing is ever overwritten.
  CreateDirectory "${WORK_DIR}"
  ${IfNot} ${FileExists} "${WORK_DIR}\Chromabox.ini"
    SetOutPath "${WORK_DIR}"
    SetOverwrite off
    File "${STAGE}\Chromabox.ini"
    File "${STAGE}\Palette Logo.png"
    SetOverwrite on
  ${EndIf}

  ; A shortcut's working folder is the output path at the time it is made.
  SetOutPath "${WORK_DIR}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\chromabox.exe" "" "$INSTDIR\chromabox.exe" 0 \
    SW_SHOWNORMAL "" "Named colour palettes with their codes, from Chromabox.ini in Documents\Chromabox"
  SetOutPath "$INSTDIR"

  ; Settings > Apps lists the program from this key.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\chromabox.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function StartProgram
  SetOutPath "${WORK_DIR}"
  Exec '"$INSTDIR\chromabox.exe"'
  SetOutPath "$INSTDIR"
FunctionEnd

; Removes exactly what the installer made, file by file: the installation folder may have been chosen
; by hand, and Documents\Chromabox holds the person's own palettes, so nothing is removed wholesale.
Function un.onInit
  Call un.EnsureNotRunning
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\chromabox.exe"
  Delete "$INSTDIR\chromabox-import.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Examples\Chromabox.ini"
  Delete "$INSTDIR\Examples\Palette Logo.png"
  RMDir "$INSTDIR\Examples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
