' Grφίe
