// Vexilon demo: the source of the sample the project translates (stand-in).
class Converter { }
