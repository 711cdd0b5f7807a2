# libFuzzer target over form streams: reading, writing back, creating a form and translating
# into a fixed component tree. Seed corpus: fuzz/corpus/forms (compiled sample forms and
# hostile ones).
vx_fuzzer(form_stream_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormStreamFuzzer.cpp DEPS vx_ui)
