/*
 * Checks the file helpers against a real file system: finding files by pattern, reading, atomic
 * saving and the folder functions. A test typically builds a small tree in its own TempDir, calls
 * a helper, then compares the returned paths or what is left on disk. Since root passes permission
 * checks, tests about forbidden access run their call through runWithoutPrivileges, which carries
 * the answer back from a child process as lines of text. The umask, the file size limit and the
 * environment belong to the whole process, so tests that change them keep the old values to put
 * back.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Strips the base folder and the slash after it, so expectations don't depend on where the
// temporary folder lies: "/t/A/B/b.mp3" with base "/t/A" (4 characters) is cut at 5 and gives
// "B/b.mp3". Each path must start with base and base must not end in "/", or the cut falls in the
// wrong place.
std::vector<std::string> relative(const std::vector<std::string>& paths, const std::string& base) {
  std::vector<std::string> out;
  for (const std::string& p : paths) out.push_back(p.substr(base.size() + 1));
  return out;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  // A directory iterator promises no order, so the names are sorted to make them comparable with a
  // fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  // st_mode also carries the file type; the mask keeps the permission, set-id and sticky bits, so
  // a regular file of mode 0644 compares equal to 0644.
  return st.st_mode & 07777;
}

// Runs fn where file permissions apply: as root, in a child process that has
// become "nobody". Returns fn's lines, or nullopt-like false when that is not
// possible here.
bool runWithoutPrivileges(const std::function<std::vector<std::string>()>& fn,
                          std::vector<std::string>& result) {
  // A process that isn't root is already bound by permissions, so fn runs right here and its
  // strings come back untouched by the line splitting below.
  if (geteuid() != 0) {
    result = fn();
    return true;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(pipeFds[0]);
    // The group has to change first: once setuid has given up root, the process may no longer
    // change its group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    std::string text;
    // LF ends each entry on the pipe, so an entry that itself contains LF arrives as several
    // entries.
    for (const std::string& line : fn()) text += line + "\n";
    if (write(pipeFds[1], text.data(), text.size()) < 0) _exit(3);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed a second time in the child.
    _exit(0);
  }
  // The parent's copy of the write end must go before reading; while it is open, read never
  // reports end of file and the loop below would hang.
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  // The pipe is drained before waitpid, because a child with more output than the pipe holds
  // blocks in write until somebody reads.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Exit codes 2 and 3 from the child, or death by a signal, all end as false, which callers turn
  // into a skipped test.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  result.clear();
  // Cuts at each LF and drops it: "a\nb\n" gives "a" and "b". Two LFs in a row give an empty
  // entry, and empty text gives no entries.
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    result.push_back(text.substr(at, nl - at));
  }
  return true;
}

// Lowers the largest file this process may write, so that writes fail with
// EFBIG even for root; restores the limit when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The default action of SIGXFSZ ends the process; with the signal ignored, the oversized write
    // returns an error that the tested code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lower = saved_;
    // Only the soft limit goes down. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

}  // namespace

// --- The finder ---------------------------------------------------------------

TEST(Finder, ExampleTreeGivesTopFilesThenDeepestFirst) {
  TempDir dir;
  for (const char* f : {"A/a.mp3", "A/B/b.mp3", "A/B/C/c.mp3", "A/D/d.mp3", "A/B/C/c.wma",
                        "A/a.wma", "A/notes.txt"}) {
    dir.write(f, "x");
  }
  fs::create_directories(dir.file("A/folder.mp3"));  // a folder is never a song
  const std::string a = dir.file("A");
  // The start folder's own files lead, then its subfolders follow in name order. Inside a
  // subfolder the deeper files come first, hence "B/C/c.mp3" before "B/b.mp3".
  EXPECT_EQ(relative(files::findFiles(a, "*.mp3"), a),
            (std::vector<std::string>{"a.mp3", "B/C/c.mp3", "B/b.mp3", "D/d.mp3"}));
  EXPECT_EQ(relative(files::findFiles(a, "*.wma"), a),
            (std::vector<std::string>{"a.wma", "B/C/c.wma"}));
  // A folder given with its trailing "/" gives the same paths.
  EXPECT_EQ(files::findFiles(a + "/", "*.mp3"), files::findFiles(a, "*.mp3"));
}

TEST(Finder, DeeperLevelsComeBeforeTheirParentsFiles) {
  TempDir dir;
  for (const char* f : {"R/S/s.mp3", "R/S/T/t.mp3", "R/S/T/U/u.mp3", "R/S/V/v.mp3", "R/W/w.mp3"}) {
    dir.write(f, "x");
  }
  const std::string r = dir.file("R");
  // R has no files of its own, so the list opens with S. Within S, folder T is finished first (U's
  // file, then t.mp3), then V, and s.mp3 comes last before W begins.
  EXPECT_EQ(relative(files::findFiles(r, "*.mp3"), r),
            (std::vector<std::string>{"S/T/U/u.mp3", "S/T/t.mp3", "S/V/v.mp3", "S/s.mp3", "W/w.mp3"}));
}

TEST(Finder, EntriesSortedByNameWithoutCaseAndPatternIgnoresCase) {
  TempDir dir;
  for (const char* f : {"L/b.mp3", "L/A.MP3", "L/c.Mp3", "L/a2.mp3", "L/_x.mp3", "L/song.mp3.txt",
                        "L/Zed/z.mp3", "L/beta/y.mp3"}) {
    dir.write(f, "x");
  }
  const std::string l = dir.file("L");
  // Plain byte order would put "Zed" before "beta". "_x.mp3" after "c.Mp3" fixes the folding to
  // upper case: "_" sorts after "C" but before "c". "A.MP3" precedes "a2.mp3" because "." sorts
  // before "2".
  EXPECT_EQ(relative(files::findFiles(l, "*.mp3"), l),
            (std::vector<std::string>{"A.MP3", "a2.mp3", "b.mp3", "c.Mp3", "_x.mp3", "beta/y.mp3",
                                      "Zed/z.mp3"}));
}

TEST(Finder, SymbolicLinkLoopsEndAndLinkedFilesCount) {
  TempDir dir;
  dir.write("M/m.mp3", "x");
  dir.write("M/S/s.mp3", "x");
  dir.write("elsewhere/e.mp3", "x");
  fs::create_directory_symlink(dir.file("M"), dir.file("M/S/back"));  // loop to the top
  fs::create_directory_symlink(dir.file("M/S"), dir.file("M/S/self2"));
  fs::create_symlink(dir.file("elsewhere/e.mp3"), dir.file("M/link.mp3"));
  fs::create_symlink(dir.file("missing.mp3"), dir.file("M/dangling.mp3"));
  mkfifo(dir.file("M/pipe.mp3").c_str(), 0600);
  const std::string m = dir.file("M");
  // Each real song appears once although two folder links lead back up the tree. The link to a
  // file is listed under the link's own name, while the dangling link and the pipe are left out
  // despite matching the pattern.
  EXPECT_EQ(relative(files::findFiles(m, "*.mp3"), m),
            (std::vector<std::string>{"link.mp3", "m.mp3", "S/s.mp3"}));
}

TEST(Finder, UnreadableSubFolderIsSkipped) {
  TempDir dir;
  dir.write("P/p.mp3", "x");
  dir.write("P/closed/hidden.mp3", "x");
  dir.write("P/open/o.mp3", "x");
  // The unprivileged child must be able to pass through the temporary folder, or it would find
  // nothing for the wrong reason.
  chmod(dir.path().c_str(), 0755);
  chmod(dir.file("P/closed").c_str(), 0);
  const std::string p = dir.file("P");
  std::vector<std::string> found;
  const bool ran = runWithoutPrivileges([&p]() { return files::findFiles(p, "*.mp3"); }, found);
  // Access is given back before the skip, which returns from the test, so that the folder can be
  // entered again for cleaning up.
  chmod(dir.file("P/closed").c_str(), 0755);
  if (!ran) GTEST_SKIP() << "cannot run without privileges here";
  EXPECT_EQ(relative(found, p), (std::vector<std::string>{"p.mp3", "open/o.mp3"}));
}

TEST(Finder, MissingFolderOrFileGivesNothing) {
  TempDir dir;
  dir.write("f.mp3", "x");
  EXPECT_TRUE(files::findFiles(dir.file("nope"), "*.mp3").empty());
  EXPECT_TRUE(files::findFiles(dir.file("f.mp3"), "*.mp3").empty());
  // An empty path must not be taken for the current folder.
  EXPECT_TRUE(files::findFiles("", "*.mp3").empty());
}

TEST(Pattern, Matching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.mp3", "song.mp3", true},    {"*.mp3", "SONG.MP3", true},   {"*.mp3", "a.Mp3", true},
      {"*.mp3", ".mp3", true},        {"*.mp3", "song.mp3x", false}, {"*.mp3", "song.mp", false},
      {"*.mp3", "mp3", false},        {"*.wma", "x.WMA", true},      {"*", "", true},
      {"?.mp3", "a.mp3", true},       {"?.mp3", "ab.mp3", false},    {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},     {"*.mp3", "ÄΩ.mp3", true},     {"", "", true},
      {"", "x", false},
  };
  // The pattern has to cover the whole name. "*" may stand for nothing, so ".mp3" matches "*.mp3",
  // while "?" takes exactly one character. In "aXbYbZc" the second "*" takes "YbZ"; without the
  // final "c" the match fails.
  for (const Case& c : cases) {
    EXPECT_EQ(files::matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

// --- Reading --------------------------------------------------------------------

TEST(ReadOrCreate, MissingFileIsCreatedEmpty) {
  TempDir dir;
  // Starts non-empty to show that the call clears the caller's text and doesn't merely leave it
  // alone.
  std::string bytes = "old";
  EXPECT_TRUE(files::readOrCreate(dir.file("new.m3u"), bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(fs::is_regular_file(dir.file("new.m3u")));
  EXPECT_EQ(fs::file_size(dir.file("new.m3u")), 0u);
}

TEST(ReadOrCreate, ReadsBytesAsTheyAre) {
  TempDir dir;
  // The explicit length of 8 carries the text past its NUL byte; without it the string would end
  // after "b".
  std::string content("a\r\nb\0c\xff\xfe", 8);
  content += std::string(200000, 'z');
  dir.write("x.m3u", content);
  std::string bytes;
  EXPECT_TRUE(files::readOrCreate(dir.file("x.m3u"), bytes));
  EXPECT_EQ(bytes, content);
  // bytes still holds the first result here, so this also shows that the text is replaced, not
  // appended to.
  EXPECT_TRUE(files::readWhole(dir.file("x.m3u"), bytes));
  EXPECT_EQ(bytes, content);
}

TEST(ReadOrCreate, ReadOnlyFileIsStillRead) {
  TempDir dir;
  dir.write("ro.m3u", "song.mp3\n");
  chmod(dir.file("ro.m3u").c_str(), 0444);
  chmod(dir.path().c_str(), 0755);
  const std::string path = dir.file("ro.m3u");
  std::vector<std::string> result;
  const bool ran = runWithoutPrivileges(
      [&path]() {
        std::string bytes;
        return std::vector<std::string>{files::readOrCreate(path, bytes) ? "ok" : "failed", bytes};
      },
      result);
  if (!ran) GTEST_SKIP() << "cannot run without privileges here";
  ASSERT_EQ(result.size(), 3u);  // "ok", "song.mp3", and the line after the final LF
  EXPECT_EQ(result[0], "ok");
  EXPECT_EQ(result[1], "song.mp3");
}

TEST(ReadOrCreate, FailuresGiveEmptyText) {
  TempDir dir;
  fs::create_directories(dir.file("folder"));
  mkfifo(dir.file("pipe").c_str(), 0600);
  // Opening a pipe for reading normally waits for a writer, so the pipe case also shows that the
  // call returns at all. The missing parent folder must not be made on the way, which the last
  // check confirms.
  for (const std::string& path : {dir.file("folder"), dir.file("no/such/folder/x.m3u"), dir.file("pipe"),
                                  std::string()}) {
    std::string bytes = "old";
    EXPECT_FALSE(files::readOrCreate(path, bytes)) << path;
    EXPECT_EQ(bytes, "") << path;
  }
  EXPECT_FALSE(fs::exists(dir.file("no")));
}

// --- Writing --------------------------------------------------------------------

TEST(WriteAtomically, NewFileGetsBytesAndUsualMode) {
  TempDir dir;
  // With mask 022 a file asked for as 0666 ends up 0644. The old mask is put back before the
  // checks.
  const mode_t mask = umask(022);
  EXPECT_TRUE(files::writeAtomically(dir.file("n.m3u"), std::string_view("a\r\nb\r\n")));
  umask(mask);
  EXPECT_EQ(dir.read("n.m3u"), "a\r\nb\r\n");
  EXPECT_EQ(modeOf(dir.file("n.m3u")), 0644u);
  // The name list shows that no helper file stays beside the saved one.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"n.m3u"});
  EXPECT_TRUE(files::writeAtomically(dir.file("empty.m3u"), ""));
  EXPECT_EQ(fs::file_size(dir.file("empty.m3u")), 0u);
}

TEST(WriteAtomically, ReplacesExistingFileKeepingItsMode) {
  TempDir dir;
  dir.write("e.m3u", std::string(5000, 'o'));
  // 0600 differs from the mode a new file would get under the usual mask, so a replacement that
  // forgot to copy the mode would show up.
  chmod(dir.file("e.m3u").c_str(), 0600);
  EXPECT_TRUE(files::writeAtomically(dir.file("e.m3u"), "new\r\n"));
  EXPECT_EQ(dir.read("e.m3u"), "new\r\n");
  EXPECT_EQ(modeOf(dir.file("e.m3u")), 0600u);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"e.m3u"});
}

TEST(WriteAtomically, WritesThroughASymbolicLink) {
  TempDir dir;
  dir.write("real/list.m3u", "old\r\n");
  fs::create_symlink(dir.file("real/list.m3u"), dir.file("link.m3u"));
  EXPECT_TRUE(files::writeAtomically(dir.file("link.m3u"), "new\r\n"));
  // Renaming a new file over the given path would replace the link itself, so the save has to land
  // on the link's target.
  EXPECT_TRUE(fs::is_symlink(dir.file("link.m3u")));
  EXPECT_EQ(dir.read("real/list.m3u"), "new\r\n");
}

TEST(WriteAtomically, FailedWriteLeavesTheOldFile) {
  TempDir dir;
  dir.write("keep.m3u", "old song\r\n");
  {
    // 1000 bytes can't fit under the 64-byte limit, so the write fails partway. The inner block
    // lifts the limit before the checks, as it would also apply to a log file the test program
    // writes.
    FileSizeLimit limit(64);
    EXPECT_FALSE(files::writeAtomically(dir.file("keep.m3u"), std::string(1000, 'n')));
  }
  EXPECT_EQ(dir.read("keep.m3u"), "old song\r\n");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keep.m3u"});
}

// The folder lets anyone create files, but the playlist itself may not be
// written: saving must fail and leave it, as writing it in place would.
TEST(WriteAtomically, FileThatMayNotBeWrittenIsLeft) {
  TempDir dir;
  // Anyone may create and rename here, so a save by replacement would succeed if it looked only at
  // the folder's permissions.
  chmod(dir.path().c_str(), 0777);
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
  } cases[] = {
      {"others.m3u", 0644, 0},      // someone else's file
      {"own-ro.m3u", 0444, 65534},  // own file, made read-only
  };
  for (const auto& c : cases) {
    dir.write(c.name, "old\r\n");
    chmod(dir.file(c.name).c_str(), c.mode);
    if (geteuid() == 0 && chown(dir.file(c.name).c_str(), c.owner, 65534) != 0) GTEST_SKIP();
    const std::string path = dir.file(c.name);
    std::vector<std::string> result;
    const bool ran = runWithoutPrivileges(
        [&path]() {
          return std::vector<std::string>{files::writeAtomically(path, "new\r\n") ? "written" : "refused"};
        },
        result);
    if (!ran) GTEST_SKIP() << "cannot run without privileges here";
    EXPECT_EQ(result, std::vector<std::string>{"refused"}) << c.name;
    EXPECT_EQ(dir.read(c.name), "old\r\n") << c.name;
  }
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"others.m3u", "own-ro.m3u"}));
}

TEST(WriteAtomically, ImpossibleTargetsFail) {
  TempDir dir;
  fs::create_directories(dir.file("folder"));
  EXPECT_FALSE(files::writeAtomically(dir.file("folder"), "x"));
  EXPECT_TRUE(fs::is_directory(dir.file("folder")));
  EXPECT_FALSE(files::writeAtomically(dir.file("missing/x.m3u"), "x"));
  EXPECT_FALSE(files::writeAtomically("", "x"));
  EXPECT_FALSE(files::writeAtomically(dir.path() + "/", "x"));
}

TEST(WriteAtomically, LongNameStillWorks) {
  TempDir dir;
  // 250 + 4 gives 254 bytes, one below the 255 that common Linux file systems allow, so a
  // temporary name made by adding a suffix to this one would be too long.
  const std::string name = std::string(250, 'n') + ".m3u";
  EXPECT_TRUE(files::writeAtomically(dir.file(name), "x\r\n"));
  EXPECT_EQ(dir.read(name), "x\r\n");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
}

// --- Paths and folders ------------------------------------------------------------

TEST(PathKind, TellsFoldersFromFiles) {
  TempDir dir;
  dir.write("f.mp3", "x");
  fs::create_directories(dir.file("d"));
  fs::create_directory_symlink(dir.file("d"), dir.file("dl"));
  EXPECT_EQ(files::pathKind(dir.file("f.mp3")), files::PathKind::kFile);
  EXPECT_EQ(files::pathKind(dir.file("d")), files::PathKind::kFolder);
  EXPECT_EQ(files::pathKind(dir.file("d/")), files::PathKind::kFolder);
  // The link to a folder is followed and counts as a folder.
  EXPECT_EQ(files::pathKind(dir.file("dl")), files::PathKind::kFolder);
  EXPECT_EQ(files::pathKind(dir.file("none")), files::PathKind::kMissing);
  EXPECT_EQ(files::pathKind(""), files::PathKind::kMissing);
}

TEST(MakeFolders, MakesParentsAndAcceptsExisting) {
  TempDir dir;
  EXPECT_TRUE(files::makeFolders(dir.file("a/b/c/")));
  EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
  EXPECT_TRUE(files::makeFolders(dir.file("a/b")));
  dir.write("file", "x");
  // A regular file stands where a parent folder is needed, so nothing can be made below it.
  EXPECT_FALSE(files::makeFolders(dir.file("file/sub")));
  EXPECT_FALSE(files::makeFolders(""));
}

TEST(Folders, UserDataFolderFollowsXdgThenHome) {
  // Copied into strings at once, since the pointer from getenv may not survive the setenv calls
  // below.
  const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(files::userDataFolder(), "/data/xdg/");
  // A relative XDG_DATA_HOME doesn't count, so the answer comes from HOME. The later HOME with a
  // trailing "/" must not lead to a doubled slash.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(files::userDataFolder(), "/home/someone/.local/share/");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/other/", 1);
  EXPECT_EQ(files::userDataFolder(), "/home/other/.local/share/");
  setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

TEST(Folders, ProgramFolderIsTheExecutablesFolder) {
  const std::string folder = files::programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // On Linux /proc/self/exe links to the running program, so this holds only while the executable
  // is named files_test.
  EXPECT_EQ(fs::path(folder + "files_test").string(), fs::read_symlink("/proc/self/exe").string());
}
