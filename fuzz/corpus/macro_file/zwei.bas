Function Zwei()
  Zwei = 2
End Function
