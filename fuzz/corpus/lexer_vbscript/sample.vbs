' Резервное копирование папки
Option Explicit

Const SOURCE = "C:\Документы"
Const LIMIT = &H400
Dim fso, folder, file, count, total
Dim started

REM счётчики
count = 0
total = 0.0
started = #1/15/2024#

Set fso = CreateObject("Scripting.FileSystemObject")
Set folder = fso.GetFolder(SOURCE)

For Each file In folder.Files
    If file.Size > LIMIT Then
        count = count + 1
        total = total + file.Size / 1024
    End If
Next

Function Describe(n)
    Select Case n
        Case 0
            Describe = "нет файлов"
        Case 1
            Describe = "один файл"
        Case Else
            Describe = n & " файлов, ""больших"""
    End Select
End Function

Sub Report()
    Dim text
    text = Describe(count) & vbCrLf & "Объём: " & Round(total, 2) & " КБ"
    WScript.Echo text   ' вывод
End Sub

If count > 0 And Not IsEmpty(started) Then
    Call Report()
Else
    WScript.Echo "Пусто"
End If

Set fso = Nothing
