// The file system as the program uses it. Paths are byte strings exactly as
// the file system gives them; a folder argument may end in "/" or not. Any
// thread may call these. Nothing here throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

// Folder of the running executable (from /proc/self/exe), with a trailing
// "/"; empty when it cannot be found.
std::string programFolder();
// The user's data folder ($XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share) with a trailing "/"; empty when it cannot be found.
std::string userDataFolder();

// Reads the whole file into `bytes`. The file is opened for reading and
// writing and created empty (mode 0666 less the umask) when it does not
// exist; a file that may only be read is read all the same. Returns false,
// with `bytes` empty, when the path cannot be opened or is not a regular file.
bool readOrCreate(const std::string& path, std::string& bytes);
// Reads the whole file; false (bytes empty) when it cannot be read.
bool readWhole(const std::string& path, std::string& bytes);

// Replaces the file's contents with `bytes` so that readers see either the
// old file or the new one, never a part: the bytes go to a temporary file
// beside the target (beside the real file when the target is a symbolic
// link), which is flushed to disk and then renamed over the target. An
// existing target keeps its permission bits; a new one gets 0666 less the
// umask. An existing target that this process may not write is refused, even
// where the folder would allow the rename. Returns false on any failure; the
// previous file is then untouched and no temporary file is left behind.
bool writeAtomically(const std::string& path, std::string_view bytes);

enum class PathKind { kMissing, kFile, kFolder };
// What the path names, following symbolic links. Anything that is not a
// folder (devices, pipes) counts as a file; a path that cannot be examined
// counts as missing.
PathKind pathKind(const std::string& path);

// Creates the folder and any missing parents (mode 0777 less the umask).
// True when the folder exists afterwards.
bool makeFolders(const std::string& path);

// True when `name` matches the pattern, where "*" stands for any run of
// bytes and "?" for one byte, and ASCII letters match either case.
bool matchesPattern(std::string_view pattern, std::string_view name);

// The recursive finder. Collects the full paths (folder, "/", names) of the
// regular files below `folder` whose names match `pattern`, in this order:
// the matching files directly in the folder, then for each sub-folder in
// turn everything below it, deepest levels first: the sub-folder's own
// sub-folders (each by this same rule), then its files. Within a folder the
// entries are taken sorted by name, bytes compared with ASCII letters taken
// as capitals (ties by the bytes themselves). Folders are never collected, whatever their names.
// Symbolic links are followed, but a folder already visited (same device
// and inode) is not entered again, so link loops end. Folders that cannot be
// read are skipped. An empty list when `folder` cannot be read.
std::vector<std::string> findFiles(const std::string& folder, std::string_view pattern);

}  // namespace files
