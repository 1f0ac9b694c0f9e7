; Whether a copy of BPM Counter runs from a folder, and closing it. The
; program holds a named mutex named after its folder from its start to its
; end (forms/win32/running_marker.h, with the program's name from
; app/running_marker_prefix.cpp), built here by the same calls; its
; application window, class TApplication (kClassName in
; forms/win32/application_win32.cpp), ends the program on WM_CLOSE.
; A per-user install, so the session's namespace, Local\.
;
; !insertmacro RUNNING_COPY "" "installer's question"  and
; !insertmacro RUNNING_COPY "un." "uninstaller's question"  define
; [un.]CopyStopped: with $RunningFolder set, returns with $Runs 0 once no
; copy runs from that folder: asks the person to close it (Retry, Cancel),
; or, silently, closes it by WM_CLOSE and waits. With $Runs 1 when a copy
; still runs: Cancel, or one that did not close.

!include LogicLib.nsh
!include WordFunc.nsh
!include FileFunc.nsh

!define /ifndef WM_CLOSE 0x0010
!define SYNCHRONIZE 0x00100000
!define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
; The most of a folder that a marker's name holds: MAX_PATH - 1 characters,
; less "Local\BpmCounter:".
!define MARKER_FOLDER_LENGTH 242
; How long a copy may take to end after WM_CLOSE: 50 x 100 ms.
!define CLOSE_WAIT_STEPS 50

Var RunningFolder
Var Marker
Var Runs

!macro RUNNING_COPY un question

; $R9 a folder -> $Marker, the name of the mutex of a copy run from there.
Function ${un}MarkerName
  Push $R0
  Push $R1
  System::Call 'kernel32::GetLongPathNameW(w R9, w .R0, i ${NSIS_MAX_STRLEN}) i .R1'
  ${If} $R1 = 0
  ${OrIf} $R1 >= ${NSIS_MAX_STRLEN}
    StrCpy $R0 $R9  ; not there: the name as given
  ${EndIf}
  ${Do}
    StrCpy $R1 $R0 1 -1
    ${IfThen} $R1 != "\" ${|} ${ExitDo} ${|}
    StrCpy $R0 $R0 -1
  ${Loop}
  System::Call 'user32::CharUpperW(w R0R0)'
  ${WordReplace} $R0 "\" "/" "+" $R0
  ; Of a long folder its last characters, as the program keeps them.
  StrLen $R1 $R0
  ${IfThen} $R1 > ${MARKER_FOLDER_LENGTH} ${|} StrCpy $R0 $R0 "" -${MARKER_FOLDER_LENGTH} ${|}
  StrCpy $Marker "Local\BpmCounter:$R0"
  Pop $R1
  Pop $R0
FunctionEnd

; $Runs: 1 when a copy runs from $RunningFolder, else 0.
Function ${un}CopyRuns
  Push $R9
  Push $R0
  StrCpy $R9 $RunningFolder
  Call ${un}MarkerName
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "$Marker") p .R0'
  ${If} $R0 P<> 0
    System::Call 'kernel32::CloseHandle(p R0)'
    StrCpy $Runs 1
  ${Else}
    StrCpy $Runs 0
  ${EndIf}
  Pop $R0
  Pop $R9
FunctionEnd

; WM_CLOSE to the application window of every copy that runs from
; $RunningFolder, known by its process's file; then waits for them to end.
; Copies run from elsewhere, and other programs' TApplication windows, are
; left alone.
Function ${un}CloseCopies
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R8
  Push $R9
  StrCpy $R9 $RunningFolder
  Call ${un}MarkerName
  StrCpy $R8 $Marker
  StrCpy $R0 0
  ${Do}
    FindWindow $R0 "TApplication" "" 0 $R0
    ${IfThen} $R0 = 0 ${|} ${ExitDo} ${|}
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
    System::Call 'kernel32::OpenProcess(i ${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i R1) p .R1'
    ${If} $R1 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p R1, i 0, w .R2, *i ${NSIS_MAX_STRLEN}) i .R3'
      System::Call 'kernel32::CloseHandle(p R1)'
      ${If} $R3 <> 0
        ${GetParent} $R2 $R9
        Call ${un}MarkerName
        ${If} $Marker == $R8
          System::Call 'user32::PostMessageW(p R0, i ${WM_CLOSE}, p 0, p 0)'
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${Loop}
  StrCpy $R0 0
  ${Do}
    Call ${un}CopyRuns
    ${IfThen} $Runs = 0 ${|} ${ExitDo} ${|}
    ${IfThen} $R0 >= ${CLOSE_WAIT_STEPS} ${|} ${ExitDo} ${|}
    Sleep 100
    IntOp $R0 $R0 + 1
  ${Loop}
  Pop $R9
  Pop $R8
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

Function ${un}CopyStopped
  ${Do}
    Call ${un}CopyRuns
    ${IfThen} $Runs = 0 ${|} Return ${|}
    ${If} ${Silent}
      Call ${un}CloseCopies
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${question}" IDRETRY retry
    Return
    retry:
  ${Loop}
FunctionEnd

!macroend
