orvel_add_test(NAME startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LABELS gui)
orvel_add_test(NAME event_loop_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_loop_test.cpp LABELS gui)
orvel_add_test(NAME dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatch_test.cpp LABELS gui)
# The same checks on a real X server, where window frames and fonts are real.
orvel_add_test(NAME startup_xvfb_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LABELS xvfb)
orvel_add_test(NAME event_loop_xvfb_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_loop_test.cpp LABELS xvfb)
