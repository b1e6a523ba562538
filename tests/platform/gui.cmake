orvel_add_test(NAME gui_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_test.cpp LABELS gui)
# The same cases on a real X server: window activation, frames and key
# delivery go through the xcb platform there.
orvel_add_test(NAME gui_xcb_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_test.cpp LABELS xvfb)
