// The file system as the program uses it. Paths are byte strings exactly as
// the file system gives them. Any thread may call these.
#pragma once

#include <string>

namespace files {

// Folder of the running executable, with a trailing "/".
std::string programFolder();
// The user's data folder ($XDG_DATA_HOME, by default ~/.local/share) with a
// trailing "/"; empty when it cannot be found.
std::string userDataFolder();

}  // namespace files
