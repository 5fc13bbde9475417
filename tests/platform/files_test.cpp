/*
 * Tests the file helpers against a real temporary folder: path checks and joins, atomic writes,
 * removal of leftover temporary files and the recursive listing. The write and cleanup tests
 * compare the folder's whole tree with the expected one, so a stray temporary file fails them as
 * surely as a missing target. Child processes supply what the test process cannot risk itself: a
 * dead pid and a lowered file size limit.
 */
#include "platform/storage/atomic_file.h"
#include "platform/storage/paths.h"
#include "resources/catalogue/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Names in folder and below, sorted, folders with a trailing "/".
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
  }
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// The shape the cleanup looks for: for "a.ab" and pid 42 this gives
// ".a.ab.42.0123456789abcdef.part".
std::string TempName(const std::string& name, pid_t pid) {
  return "." + name + "." + std::to_string(pid) + ".0123456789abcdef.part";
}

// A pid that no process has: that of a child already reaped.
pid_t DeadPid() {
  const pid_t pid = fork();
  // _exit leaves without running the exit handlers or flushing the buffers copied from the parent.
  if (pid == 0) _exit(0);
  // Until it is waited for, the ended child stays a zombie and its pid still counts as in use.
  waitpid(pid, nullptr, 0);
  return pid;
}

// Dots are refused only as a whole path part: "..a/b.." passes, "a/.." does not, even though it
// would end up inside. The case with a zero byte is built with its length, 3, because a plain
// literal would stop at "a" and be accepted.
TEST(IsSafeRelativePath, AcceptsOnlyPathsThatStayInside) {
  const struct {
    std::string path;
    bool safe;
  } cases[] = {
      {"a", true},
      {"res/manifest_1.0.dat", true},
      {"a/b/c.ab", true},
      {".hidden", true},
      {"..a/b..", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../a", false},
      {"a/../../b", false},
      {"a/..", false},
      {".", false},
      {"./a", false},
      {"a/./b", false},
      {"a//b", false},
      {"a/", false},
      {"a\\b", false},
      {"..\\a", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
  }
}

// Backslashes turn in both arguments, a slash already ending the folder is not doubled, and an
// empty side adds no slash at all.
TEST(JoinPath, JoinsWithOneSlashAndTurnsBackslashes) {
  const struct {
    std::string folder, relative, joined;
  } cases[] = {
      {"/data", "a/b.ab", "/data/a/b.ab"},
      {"/data/", "a", "/data/a"},
      {"C:\\game\\data", "res\\m.dat", "C:/game/data/res/m.dat"},
      {"C:\\game\\", "a", "C:/game/a"},
      {"", "a/b", "a/b"},
      {"/data", "", "/data"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(c.folder, c.relative), c.joined) << c.folder << " + " << c.relative;
  }
}

TEST(WriteFileAtomic, CreatesFoldersAndReplacesTheFile) {
  TempDir dir;
  const fs::path target = dir / "res/deep/bundle.ab";
  WriteFileAtomic(target, Bytes("first"));
  EXPECT_EQ(ReadText(target), "first");
  WriteFileAtomic(target, Bytes("second, longer"));
  // Empty content must still create a file, of zero length.
  WriteFileAtomic(dir / "res/deep/empty", {});
  EXPECT_EQ(ReadText(target), "second, longer");
  EXPECT_EQ(Tree(dir.path()),
            (std::vector<std::string>{"res/", "res/deep/", "res/deep/bundle.ab", "res/deep/empty"}));
}

TEST(WriteFileAtomic, FailureLeavesWhatWasThereAndNoTemporaryFile) {
  TempDir dir;
  dir.Write("blocker", "a file where a folder is needed");
  dir.Write("occupied/keep", "x");
  // Two ways to fail: "blocker/new.ab" needs a folder where a regular file stands, and "occupied"
  // is itself a folder with content, which a file cannot replace.
  const auto before = Tree(dir.path());
  // Permissions do not stop root, so these fail for other reasons.
  for (const fs::path& target : {dir / "blocker/new.ab", dir / "occupied"}) {
    try {
      WriteFileAtomic(target, Bytes("data"));
      ADD_FAILURE() << "no error writing " << target;
    } catch (const std::system_error& e) {
      // The error has to name the target, so that a log line tells which file could not be
      // written.
      EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(Tree(dir.path()), before);
  }
  EXPECT_EQ(ReadText(dir / "occupied/keep"), "x");
}

TEST(WriteFileAtomic, WriteCutShortLeavesTheOldFile) {
  TempDir dir;
  const fs::path target = dir.Write("bundle.ab", "old content");
  // A file size limit makes write fail part way, even for root; set it in a child only.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going past the limit raises SIGXFSZ, which by default kills the process; ignored, it lets
    // write fail with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      // 1 MiB against a limit of 4096 bytes, so the write breaks off after the first part.
      WriteFileAtomic(target, std::vector<std::uint8_t>(1 << 20, 'n'));
    } catch (const std::system_error& e) {
      // The child reports through its exit status alone and leaves by _exit, or it would go on to
      // run the remaining tests as a second copy of the program.
      _exit(e.code().value() == EFBIG ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to read, so that is ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: another error than EFBIG";
  EXPECT_EQ(ReadText(target), "old content");
  EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"bundle.ab"});
}

// Three stale files, one in the top folder and two in "res", must go. Each kept name misses the
// pattern in one point, except the first, which matches fully but carries the pid of this running
// process.
TEST(RemoveStaleTempFiles, RemovesOnlyTemporaryFilesOfDeadWriters) {
  TempDir dir;
  const pid_t dead = DeadPid();
  dir.Write(TempName("a.ab", dead), "stale");
  dir.Write("res/" + TempName("manifest_1.dat", dead), "stale");
  dir.Write("res/" + TempName("x.y.z", dead), "stale");
  const std::vector<std::string> kept = {
      TempName("live.ab", getpid()),                 // a write in flight
      "a.ab",                                        // ordinary files, even lookalikes
      "a.part",
      ".a.part",
      "." + std::to_string(dead) + ".0123456789abcdef.part",  // no name part
      ".a." + std::to_string(dead) + ".0123.part",            // short random part
      ".a." + std::to_string(dead) + ".0123456789ABCDEF.part",
      ".a.x" + std::to_string(dead) + ".0123456789abcdef.part",
      ".a." + std::to_string(dead) + ".0123456789abcdef.part.old",
  };
  for (const auto& name : kept) dir.Write("sub/" + name, "keep");

  EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 3u);
  // The folder "res/" stays although its files are gone: only files are removed, not folders left
  // empty.
  std::vector<std::string> expected = {"res/", "sub/"};
  for (const auto& name : kept) expected.push_back("sub/" + name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tree(dir.path()), expected);
  // A folder that does not exist counts as having nothing to remove and is no error.
  EXPECT_EQ(RemoveStaleTempFiles(dir / "missing"), 0u);
}

TEST(ListFilesRecursive, ListsRegularFilesAtAnyDepthButNoLinks) {
  TempDir dir;
  for (const char* name : {"top.ab", ".hidden", "res/manifest_1.dat", "res/a/b/c/deep.ab", "with space/ü.ab"}) {
    dir.Write(name, "x");
  }
  fs::create_directories(dir / "empty/inner");
  fs::create_symlink(dir / "top.ab", dir / "res/link.ab");
  // "loop" points at "res": a listing that followed it would return the files of "res" a second
  // time. The dangling link must be passed over without an error.
  fs::create_directory_symlink(dir / "res", dir / "loop");
  fs::create_symlink(dir / "nowhere", dir / "dangling");

  const std::vector<std::string> expected = {".hidden", "res/a/b/c/deep.ab", "res/manifest_1.dat", "top.ab",
                                             "with space/ü.ab"};
  auto files = ListFilesRecursive(dir.path());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
  // The folder itself may be reached through a link.
  files = ListFilesRecursive(dir / "loop");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"a/b/c/deep.ab", "manifest_1.dat"}));
  // A missing folder gives an empty list, but a path that exists and is a regular file throws.
  EXPECT_TRUE(ListFilesRecursive(dir / "missing").empty());
  EXPECT_THROW(ListFilesRecursive(dir / "top.ab"), std::system_error);
}

}  // namespace
}  // namespace hatchway
