; Vexilon demo dictionary stand-in: German
; A real dictionary is a binary word list; this one is text.
Deutsch
