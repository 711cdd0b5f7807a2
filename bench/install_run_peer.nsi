; The NSIS installer that the side-by-side benchmark (nsis_bench.py) times beside the
; setup's own install run: the same files, an uninstaller, the seven start-menu shortcuts
; and an uninstall entry, the kinds of work an install run does. Made by makensis with
;   makensis -DTREE=DIR -DOUTFILE=FILE.exe -DCOMPRESSOR=zlib|lzma install_run_peer.nsi
; and run silently: FILE.exe /S /D=TARGET
Unicode true
Target amd64-unicode
; Per file, not solid: like the entries of a ZIP archive.
SetCompressor ${COMPRESSOR}
CRCCheck on
RequestExecutionLevel admin
Name "Vexilon NSIS Bench"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vexilon NSIS Bench"
SilentInstall normal
ShowInstDetails nevershow

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexilon NSIS Bench"
!define LINKS "$SMPROGRAMS\Vexilon NSIS Bench"

Section "Files"
  SetOutPath "$INSTDIR"
  File /r "${TREE}\*"
  WriteUninstaller "$INSTDIR\VxUninstall.exe"
  CreateDirectory "${LINKS}"
  CreateShortcut "${LINKS}\Vexilon.lnk" "$INSTDIR\Vexilon.exe"
  CreateShortcut "${LINKS}\Vexilon Help.lnk" "$INSTDIR\Vexilon.chm"
  CreateShortcut "${LINKS}\Vexilon Manual.lnk" "$INSTDIR\Vexilon.pdf"
  CreateShortcut "${LINKS}\Translation Memory Editor.lnk" "$INSTDIR\VxTmEditor.exe"
  CreateShortcut "${LINKS}\Uninstall.lnk" "$INSTDIR\VxUninstall.exe"
  CreateShortcut "${LINKS}\Beta ReadMe.lnk" "$INSTDIR\ReadmeBeta.html"
  CreateShortcut "${LINKS}\ReadMe.lnk" "$INSTDIR\Readme.html"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vexilon NSIS Bench"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$INSTDIR\VxUninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallFolder" "Vexilon NSIS Bench"
SectionEnd

Section "Uninstall"
  RMDir /r "${LINKS}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  RMDir /r "$INSTDIR"
SectionEnd
