' A COM client that none of us wrote (Wine's cscript and its VBScript
' engine) uses dm.dmsoft: creates it by ProgID, checks the version, binds to
' the test window and finds templates in it, then clicks and types.
'   cscript //nologo find_templates.vbs WINDOW_HANDLE TEMPLATE_FOLDER
' Positions are where engine_test_window draws the standard templates.
' Exit code: 0 when every check passed, 1 otherwise, 2 on bad arguments.
Option Explicit

Dim failures : failures = 0

Sub Check(what, got, expected)
  If CStr(got) = CStr(expected) Then
    WScript.Echo "ok   " & what & ": " & got
  Else
    WScript.Echo "FAIL " & what & ": got [" & got & "], expected [" & expected & "]"
    failures = failures + 1
  End If
End Sub

If WScript.Arguments.Count <> 2 Then
  WScript.Echo "usage: find_templates.vbs WINDOW_HANDLE TEMPLATE_FOLDER"
  WScript.Quit 2
End If
Dim hwnd : hwnd = CLng(WScript.Arguments(0))
Dim folder : folder = WScript.Arguments(1)

Const MOUSE = "dx.mouse.position.lock.api|dx.mouse.clip.lock.api|dx.mouse.input.lock.api|dx.mouse.state.api|dx.mouse.api|dx.mouse.cursor"

Dim dm
Set dm = CreateObject("dm.dmsoft")
Check "Ver", dm.Ver, "7.1941"
Check "Ver()", dm.ver(), "7.1941"
Check "BindWindowEx on a handle that is no window", dm.BindWindowEx(0, "gdi2", MOUSE, "windows", "dx.public.active.api", 0), 0
Check "BindWindowEx with an unknown mode word", dm.BindWindowEx(hwnd, "opengl", MOUSE, "windows", "dx.public.active.api", 0), 0
Check "BindWindowEx", dm.BindWindowEx(hwnd, "gdi2", MOUSE, "windows", "dx.public.active.api", 0), 1
dm.SetPath folder

Dim similarity : similarity = 0.9
Check "FindPicE one template", dm.FindPicE(0, 0, 1280, 800, "button.bmp", "000000", similarity, 0), "0|100|120"
Check "FindPicE list with a missing and an empty entry", dm.FindPicE(3, -10, 1272, 795, "nothing.bmp||icon.bmp|button.bmp", "050505", 0.9, 0), "2|640|400"
Check "FindPicE sub-folder, direction 3", dm.findpice(0, 0, 1280, 800, "sub\\nested.bmp", "505050", 0.9, 3), "0|900|60"
Check "FindPicE bottom-right corner", dm.FindPicE(1200, 700, 1280, 800, "corner.bmp", "000000", 0.9, 0), "0|1240|774"
Check "FindPicE outside the rectangle", dm.FindPicE(0, 0, 600, 390, "icon.bmp", "000000", 0.9, 0), "-1|-1|-1"

' Read a hit the way the scripts do, and click it; then type.
Dim parts : parts = Split(dm.FindPicE(0, 0, 1280, 800, "button.bmp", "000000", 0.9, 0), "|")
Dim x, y
x = CLng(parts(1)) + 5
y = CLng(parts(2)) + 5
Check "MoveTo", dm.MoveTo(x, y), 1
dm.LeftClick
dm.KeyPress 13
dm.SendString hwnd, "ok"

If failures > 0 Then
  WScript.Echo failures & " check(s) failed"
  WScript.Quit 1
End If
WScript.Echo "all checks passed"
WScript.Quit 0
