orvel_add_test(NAME time_display_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/time_display_test.cpp LABELS gui)
orvel_add_test(NAME transport_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/transport_test.cpp LABELS gui)
orvel_add_test(NAME monitor_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitor_test.cpp LABELS gui)
