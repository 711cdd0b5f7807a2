vx_fuzzer(text_file_fuzzer SOURCES TextFileFuzzer.cpp DEPS vx_localization)
