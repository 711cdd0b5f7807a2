# libFuzzer target over the ZIP reader: listing, name checks and decoding every entry to
# memory. Seed corpus: fuzz/corpus/zip (archives from real tools and hostile names).
vx_fuzzer(zip_reader_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZipReaderFuzzer.cpp DEPS vx_zip)
