# libFuzzer target over the HTTP answer parser, the SOCKS reply parsers and the address
# parser. Seed corpus: fuzz/corpus/http (answers of every framing, SOCKS replies, hostile
# lengths).
vx_fuzzer(http_response_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpResponseFuzzer.cpp
          DEPS vx_net)
