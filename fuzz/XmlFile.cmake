# The XML reader. Its seeds (corpus/XmlFile) were written by hand with printf; their first
# byte picks the options: bit 0 keeps whitespace, bit 1 turns the value split off, bit 2
# reads element by element, bit 3 skips each element's content, bit 4 adds the strict check.
vx_fuzzer(xml_file_fuzzer SOURCES XmlFileFuzzer.cpp DEPS vx_xml)
