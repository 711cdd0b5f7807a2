# The locale table and the portable helpers of the language manager.
vx_test(localedata_tests SOURCES LaLocaleDataTest.cpp LaResourceTest.cpp DEPS vx_localization)
