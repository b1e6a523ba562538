orvel_add_test(NAME gui_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_test.cpp LABELS gui)
