/*
 * POSIX file access for the rest of the program: locating folders, reading and replacing whole
 * files, creating folders and searching a tree by name pattern. The public functions build on the
 * helpers in the unnamed namespace, and failures come back as false, an empty string or a shorter
 * list. Both readers pass an open descriptor to readAll. writeAtomically leans on currentUmask,
 * which itself reads a file through readWhole. findFiles runs a Finder, whose set of visited
 * folders is shared by the whole recursion. No state outlives a call.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace files {
namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (it may report a
  // delayed write error).
  bool close() {
    // An empty holder counts as closed successfully, so the destructor is harmless after an
    // explicit close.
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    // Forget the number even when close fails: Linux has released it by then, and a second close
    // could hit a descriptor another thread has just been given.
    fd_ = -1;
    return rc == 0;
  }
  void reset(int fd = -1) {
    (void)close();
    fd_ = fd;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// An empty folder stays empty; adding the slash would turn it into the root folder.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The process's umask, read without changing it (umask(2) would race with
// other threads creating files).
mode_t currentUmask() {
  std::string status;
  if (readWhole("/proc/self/status", status)) {
    const std::size_t at = status.find("\nUmask:");
    if (at != std::string::npos) {
      // Skips the 7 characters of the search text, newline included. strtol passes over the blank
      // that follows and reads octal, so "0022" gives 022 and a new file's 0666 becomes 0644.
      const char* p = status.c_str() + at + 7;
      char* end = nullptr;
      const long v = std::strtol(p, &end, 8);
      if (end != p && v >= 0 && v <= 0777) return static_cast<mode_t>(v);
    }
  }
  return 022;
}

bool readAll(int fd, std::string& bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string out;
  // The size is only a hint for the allocation. Files under /proc report 0 yet have contents, so
  // the loop reads until read returns 0.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  // The caller's string is assigned only once everything has been read, so an error halfway never
  // hands over a part.
  bytes = std::move(out);
  return true;
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept fewer bytes than asked; carry on with the rest.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

char foldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Name order of the finder: bytes with ASCII letters taken as capitals (so
// "_" sorts after the letters, as folder listings usually show it), then the
// bytes themselves.
bool nameBefore(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 up (UTF-8 names) sort after ASCII.
    const auto x = static_cast<unsigned char>(upperAscii(a[i]));
    const auto y = static_cast<unsigned char>(upperAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only when the names differ in case at most: "Song" comes before "song". Without this
  // step their order would be left open by the sort.
  return a < b;
}

struct Finder {
  std::string_view pattern;
  std::set<std::pair<dev_t, ino_t>> visited;
  std::vector<std::string> found;

  struct Listing {
    std::vector<std::string> files;    // matching regular files, full paths
    std::vector<std::string> folders;  // sub-folders, full paths
  };

  // Lists one folder, sorted; false when it cannot be read or was visited.
  bool list(const std::string& folder, Listing& listing) {
    DirHandle dir(opendir(folder.c_str()));
    if (!dir) return false;
    const int dfd = dirfd(dir.get());
    struct stat self {};
    if (fstat(dfd, &self) != 0) return false;
    // The folder is recorded before anything below it is entered, so a link back to a parent fails
    // here and ends the recursion.
    if (!visited.emplace(self.st_dev, self.st_ino).second) return false;

    std::vector<std::string> fileNames, folderNames;
    errno = 0;
    while (const dirent* e = readdir(dir.get())) {
      const char* name = e->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      unsigned char type = e->d_type;
      // The entry type doesn't say what a link leads to, and some file systems give no type at
      // all. fstatat with flags 0 follows the link and settles both cases.
      if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat st {};
        if (fstatat(dfd, name, &st, 0) != 0) continue;  // dangling link
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type == DT_DIR) {
        folderNames.emplace_back(name);
      } else if (type == DT_REG && matchesPattern(pattern, name)) {
        fileNames.emplace_back(name);
      }
    }
    std::sort(fileNames.begin(), fileNames.end(), nameBefore);
    std::sort(folderNames.begin(), folderNames.end(), nameBefore);
    const std::string base = withSlash(folder);
    listing.files.reserve(fileNames.size());
    for (const std::string& n : fileNames) listing.files.push_back(base + n);
    listing.folders.reserve(folderNames.size());
    for (const std::string& n : folderNames) listing.folders.push_back(base + n);
    return true;
  }

  // Everything below a sub-folder: its sub-folders first, then its files.
  void below(const std::string& folder) {
    Listing listing;
    if (!list(folder, listing)) return;
    for (const std::string& sub : listing.folders) below(sub);
    for (std::string& f : listing.files) found.push_back(std::move(f));
  }

  // The start folder puts its own files first, the reverse of below(). With a.mp3, sub/b.mp3 and
  // sub/deep/c.mp3 the order is a, c, b.
  void top(const std::string& folder) {
    Listing listing;
    if (!list(folder, listing)) return;
    for (std::string& f : listing.files) found.push_back(std::move(f));
    for (const std::string& sub : listing.folders) below(sub);
  }
};

}  // namespace

std::string programFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink doesn't report truncation, so a result that fills the buffer may be cut short;
    // double the buffer and try again.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      break;
    }
    if (buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return {};
  return buffer.substr(0, slash + 1);
}

std::string userDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return withSlash(xdg);
  const char* home = std::getenv("HOME");
  std::string base;
  if (home != nullptr && home[0] == '/') {
    base = home;
  } else {
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::string buffer(16384, '\0');
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
      // pw_dir points into buffer, so the text is copied into base before buffer goes out of
      // scope.
      base = result->pw_dir;
    }
  }
  if (base.empty()) return {};
  return withSlash(base) + ".local/share/";
}

bool readOrCreate(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return false;
  // O_NONBLOCK keeps a named pipe from holding the caller up; regular files
  // ignore it.
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  // Second try for files that may be read but not written. A folder can also be opened this way;
  // readAll then turns it down as not regular.
  if (!fd.valid()) fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  return readAll(fd.get(), bytes);
}

bool readWhole(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return false;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  return readAll(fd.get(), bytes);
}

bool writeAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::string target = path;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Resolving the link first keeps the link itself in place and puts the temporary file in the
    // real file's folder, as rename cannot cross file systems.
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return false;

  mode_t mode = 0666 & ~currentUmask();
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    // Renaming over a file needs only the folder's permission; a file this
    // process could not open for writing must stay as it is all the same.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    // Keeps the permission bits and drops the file type: 0100640 becomes 0640.
    mode = st.st_mode & 07777;
  }

  // Keep the temporary name within the usual 255-byte name limit.
  std::string tempPath = folder + "." + name.substr(0, 200) + ".XXXXXX";
  // mkostemp writes the chosen name into tempPath, which rename and unlink use below.
  FileDescriptor fd(mkostemp(tempPath.data(), O_CLOEXEC));
  if (!fd.valid()) return false;
  // mkostemp creates the file as 0600, and fchmod ignores the umask, hence the mode worked out
  // above.
  bool ok = fchmod(fd.get(), mode) == 0;
  ok = ok && writeAll(fd.get(), bytes);
  // The contents must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  ok = ok && fsync(fd.get()) == 0;
  // close() stands first so that it runs even after an earlier failure.
  ok = fd.close() && ok;
  ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here loses nothing already
  // written, so it is not reported.
  FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) (void)fsync(dir.get());
  return true;
}

PathKind pathKind(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return PathKind::kMissing;
  return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

bool makeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::size_t at = 0;
  while (at != std::string::npos) {
    // Searching from at + 1 passes over a leading "/". For "a/b/" the parts are "a", "a/b" and
    // "a/b/"; the last ends in a slash and is skipped.
    at = path.find('/', at + 1);
    const std::string part = path.substr(0, at);
    if (part.empty() || part.back() == '/') continue;
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported for a plain file, so the final check decides.
  return pathKind(path) == PathKind::kFolder;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative glob with one back-track point for the last "*": linear in
  // practice and never recursive.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so a "*" in the name can't use up the pattern's star.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Mismatch: let the last star take one more byte and retry after it. For "*.mp3" on
      // "a.b.mp3" the star grows to "a", "a." and "a.b", after which the rest matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up; leftover stars match nothing, so "a*" accepts "a", but any other leftover
  // pattern byte means no match.
  return p == pattern.size();
}

std::vector<std::string> findFiles(const std::string& folder, std::string_view pattern) {
  Finder finder;
  finder.pattern = pattern;
  if (!folder.empty()) finder.top(folder);
  return std::move(finder.found);
}

}  // namespace files
