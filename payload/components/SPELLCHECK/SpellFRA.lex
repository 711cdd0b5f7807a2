; Vexilon demo dictionary stand-in: French
; A real dictionary is a binary word list; this one is text.
Francais
