orvel_add_test(NAME readouts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/readouts_test.cpp LABELS gui)
