// Start-up and shut-down of the player. GUI thread (the main thread) only.
#pragma once

#include <string>

// The base of the main window's title.
inline constexpr const char* kTitleText = "Orvel Audio Player 1.0 by Orvel Software";

// Builds the state, the main window and everything in it (every start-up step
// up to the event loop). False when the main window could not be made; then
// no menus or controls exist.
bool buildApplication(int& argc, char** argv);

// The whole program: buildApplication, the event loop, shutDown. Never returns.
[[noreturn]] void startUp(int& argc, char** argv);

// Stops and closes the song when one was ever started and releases the
// facilities and the toolkit. Returns; shutDown also ends the process.
void releaseApplication();
// releaseApplication, then the process ends with exit code 0.
[[noreturn]] void shutDown();
