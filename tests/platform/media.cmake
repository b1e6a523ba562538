orvel_add_test(NAME mpv_command_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mpv_command_test.cpp)
orvel_add_test(NAME mpv_media_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mpv_media_test.cpp LABELS audio)
orvel_add_test(NAME duration_probe_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/duration_probe_test.cpp)
