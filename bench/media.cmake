add_executable(duration_bench ${CMAKE_CURRENT_LIST_DIR}/duration_bench.cpp)
target_link_libraries(duration_bench PRIVATE orvel_core benchmark::benchmark)
add_executable(status_query_bench ${CMAKE_CURRENT_LIST_DIR}/status_query_bench.cpp)
target_link_libraries(status_query_bench PRIVATE orvel_core benchmark::benchmark)
