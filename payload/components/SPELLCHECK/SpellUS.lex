; Vexilon demo dictionary stand-in: English(US)
; A real dictionary is a binary word list; this one is text.
English
