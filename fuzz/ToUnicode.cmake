vx_fuzzer(to_unicode_fuzzer SOURCES ToUnicodeFuzzer.cpp DEPS vx_localization)
