orvel_add_test(NAME media_channel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_channel_test.cpp)
orvel_add_test(NAME duration_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/duration_test.cpp)
