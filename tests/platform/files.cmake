orvel_add_test(NAME files_test SOURCES files_test.cpp)
