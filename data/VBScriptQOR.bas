' VBScriptQOR.bas - die Makros der Suite fuer Formeldokumente.
'
' Jede Funktion dieser Datei kann in einer Formelzeile mit @ aufgerufen werden, etwa
'   A = @KreisFlaeche(0,2)
' Eigene Makros gehoeren in VBScriptUSER.bas oder in das Skript des Dokuments: eine Funktion
' gleichen Namens dort ersetzt die hier stehende.
' Die Sprache ist im Hilfethema "VBScript in Formeldokumenten" beschrieben.

Option Explicit

Const PI_QOR = 3.14159265358979

' ---- Ereignisse des Formeldokuments --------------------------------------------------------
' Titel ist der Name der Position ohne Endung, Ordner der Ordner ihrer Datei.

' Nach dem Lesen des Dokuments und dem Laden der Makros.
Sub OnInitDocument(Titel, Ordner)
End Sub

' Nach dem Schreiben des Dokuments und seiner Exportwerte.
Sub OnExitDocument(Titel, Ordner)
End Sub

' Vor der Berechnung der Formelzeilen.
Sub OnStartCalculation(Titel, Ordner)
End Sub

' Nach der Berechnung der Formelzeilen, vor den Exportwerten.
Sub OnEndCalculation(Titel, Ordner)
End Sub

' ---- Beispiele -----------------------------------------------------------------------------

' Flaeche eines Kreises aus dem Durchmesser d.
Function KreisFlaeche(d)
    KreisFlaeche = PI_QOR * d ^ 2 / 4
End Function

' Widerstandsmoment eines Rechteckquerschnitts (Breite b, Hoehe h).
Function RechteckW(b, h)
    RechteckW = b * h ^ 2 / 6
End Function

' Flaechenmoment 2. Grades eines Rechteckquerschnitts.
Function RechteckI(b, h)
    RechteckI = b * h ^ 3 / 12
End Function

' Verzweigungslast nach Euler: N_cr = pi^2 * E * I / s_k^2.
Function EulerLast(E, I, sk)
    If sk <= 0 Then
        Err.Raise 5, "EulerLast", "Die Knicklaenge muss groesser als 0 sein"
    End If
    EulerLast = PI_QOR ^ 2 * E * I / sk ^ 2
End Function

' Geschwindigkeitsdruck in kN/m2 aus der Windgeschwindigkeit v in m/s (Luftdichte 1,25 kg/m3).
Function Staudruck(v)
    Staudruck = 1.25 / 2 * v ^ 2 / 1000
End Function

' Geradlinige Interpolation zwischen (x1, y1) und (x2, y2); ausserhalb der Randwert.
Function Interpol(x, x1, y1, x2, y2)
    If x1 = x2 Then
        Interpol = y1
    ElseIf (x - x1) * (x2 - x1) <= 0 Then
        Interpol = y1
    ElseIf (x - x2) * (x1 - x2) <= 0 Then
        Interpol = y2
    Else
        Interpol = y1 + (y2 - y1) * (x - x1) / (x2 - x1)
    End If
End Function

' Ausnutzungsgrad als Text mit Dezimalkomma: "eta = 0,83 <= 1 erfuellt" oder "... > 1 nicht erfuellt".
Function Nachweis(Einwirkung, Widerstand)
    Dim eta
    If Widerstand = 0 Then
        Nachweis = "Widerstand 0"
        Exit Function
    End If
    eta = Round(Einwirkung / Widerstand, 2)
    If eta <= 1 Then
        Nachweis = "eta = " & Replace(FormatNumber(eta, 2), ".", ",") & " <= 1 erfüllt"
    Else
        Nachweis = "eta = " & Replace(FormatNumber(eta, 2), ".", ",") & " > 1 nicht erfüllt"
    End If
End Function
