orvel_add_test(NAME song_table_test SOURCES song_table_test.cpp LABELS gui)
orvel_add_test(NAME list_commands_test SOURCES list_commands_test.cpp LABELS gui)
orvel_add_test(NAME playlist_files_test SOURCES playlist_files_test.cpp LABELS gui)
orvel_add_test(NAME adding_test SOURCES adding_test.cpp LABELS gui)
