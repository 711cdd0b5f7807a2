vx_test(textfile_tests SOURCES LaTextFileTest.cpp DEPS vx_localization)
