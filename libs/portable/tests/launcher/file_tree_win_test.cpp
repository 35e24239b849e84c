/*
 * Exercises remove_tree, create_directories and path_present against a real scratch directory
 * below %TEMP%. Links are built by hand: make_junction writes mount-point reparse data through
 * DeviceIoControl, and make_symlink calls CreateSymbolicLinkW and then checks for the reparse
 * attribute. LinkTarget puts a file outside the tree, and that file surviving shows removal
 * deleted the link and never what it points to. Tests that need a link skip with NO_LINKS when no
 * link could be made.
 */
#include "launcher/file_tree_win.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "launcher/scratch_win.h"

namespace vx {
namespace {

using test::exists;
using test::is_dir;
using test::read_text_file;
using test::write_text_file;

// Wine cannot make links from Windows programs (its CreateSymbolicLinkW does
// nothing); there the end-to-end tests check that removal never enters one.
constexpr const char* NO_LINKS = "links cannot be made on this system";

// A junction (mount-point reparse point) at `link` pointing to `target`.
bool make_junction(const std::wstring& link, const std::wstring& target) {
  // The link starts as an empty directory; the reparse point then turns it into a junction, and if
  // that fails the directory is removed again at the end.
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all, and
  // FILE_FLAG_OPEN_REPARSE_POINT opens the directory entry itself rather than anything it points
  // to.
  const HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // The substitute name is the NT form of the target; the plain target is kept as the print name.
  const std::wstring substitute = L"\\??\\" + target;
  // Mount-point reparse data: header, four name offsets/lengths, then both names.
  const std::size_t names = (substitute.size() + 1 + target.size() + 1) * sizeof(wchar_t);
  std::vector<std::uint8_t> buffer(8 + 8 + names);
  // Stores v little-endian in two bytes, since every offset and length field is 16-bit.
  auto put16 = [&](std::size_t at, std::size_t v) {
    buffer[at] = static_cast<std::uint8_t>(v);
    buffer[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, 4);
  // The data length counts everything after the 8-byte header, which is 32 in the example.
  put16(4, 8 + names);
  put16(8, 0);
  // Lengths are in bytes and leave out the terminating null. The print name starts after the
  // substitute and its null, at offset 16 in the example.
  put16(10, substitute.size() * sizeof(wchar_t));
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));
  put16(14, target.size() * sizeof(wchar_t));
  std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), target.c_str(),
              (target.size() + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  // Leaves no ordinary directory at link when the junction could not be set.
  if (!ok) RemoveDirectoryW(link.c_str());
  return ok;
}

bool make_symlink(const std::wstring& link, const std::wstring& target, bool directory) {
  constexpr DWORD ALLOW_UNPRIVILEGED = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | ALLOW_UNPRIVILEGED;
  // Some systems report success without making a link; only a reparse point counts.
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) &&
         test::attributes_of(link) != INVALID_FILE_ATTRIBUTES &&
         (test::attributes_of(link) & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A target directory outside the tree with one file that must survive.
struct LinkTarget {
  explicit LinkTarget(const test::ScratchDirectory& scratch) : dir(scratch / L"target"), file(dir + L"\\keep.txt") {
    EXPECT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    EXPECT_TRUE(write_text_file(file, "keep"));
  }
  std::wstring dir;
  std::wstring file;
};

// Before removal the test checks that the junction really leads into the target. This proves
// removal met a working link and still did not follow it.
TEST(RemoveTree, JunctionInsideIsRemovedWithoutTouchingItsTarget) {
  test::ScratchDirectory scratch;
  const LinkTarget target(scratch);
  const std::wstring tree = scratch / L"tree";
  ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
  if (!make_junction(tree + L"\\junction", target.dir)) GTEST_SKIP() << NO_LINKS;
  ASSERT_EQ(read_text_file(tree + L"\\junction\\keep.txt"), "keep");
  EXPECT_EQ(remove_tree(tree), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(exists(tree));
  EXPECT_EQ(read_text_file(target.file), "keep");
}

TEST(RemoveTree, SymbolicLinksInsideAreRemovedWithoutTouchingTheirTargets) {
  test::ScratchDirectory scratch;
  const LinkTarget target(scratch);
  const std::wstring tree = scratch / L"tree";
  ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
  if (!make_symlink(tree + L"\\dirlink", target.dir, true)) GTEST_SKIP() << NO_LINKS;
  ASSERT_TRUE(make_symlink(tree + L"\\filelink", target.file, false));
  ASSERT_EQ(read_text_file(tree + L"\\dirlink\\keep.txt"), "keep");
  EXPECT_EQ(remove_tree(tree), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(exists(tree));
  EXPECT_EQ(read_text_file(target.file), "keep");
}

// A symbolic link is tried first and a junction second; either way the path itself is the link,
// and only it may be deleted.
TEST(RemoveTree, LinkAtTheTopIsRemovedItself) {
  test::ScratchDirectory scratch;
  const LinkTarget target(scratch);
  const std::wstring top = scratch / L"top";
  if (!make_symlink(top, target.dir, true) && !make_junction(top, target.dir)) GTEST_SKIP() << NO_LINKS;
  EXPECT_EQ(remove_tree(top), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(exists(top));
  EXPECT_EQ(read_text_file(target.file), "keep");
}

// A path naming a file is refused with ERROR_DIRECTORY, and the file is left as it was.
TEST(RemoveTree, PlainFileIsNotATree) {
  test::ScratchDirectory scratch;
  const std::wstring file = scratch / L"file";
  ASSERT_TRUE(write_text_file(file, "stay"));
  EXPECT_EQ(remove_tree(file), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_EQ(read_text_file(file), "stay");
}

// A missing path reports success, so removal can be repeated safely.
TEST(RemoveTree, MissingPathCountsAsRemoved) {
  test::ScratchDirectory scratch;
  EXPECT_EQ(remove_tree(scratch / L"absent"), static_cast<DWORD>(ERROR_SUCCESS));
}

// The held file in "a" makes its own deletion fail, and remove_tree returns that error. Its
// sibling z.txt is still deleted, and once the file is released a second call clears what is left.
TEST(RemoveTree, HeldFileFailsWithItsErrorButEverythingElseGoes) {
  test::ScratchDirectory scratch;
  const std::wstring tree = scratch / L"tree";
  ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((tree + L"\\a").c_str(), nullptr));
  ASSERT_TRUE(write_text_file(tree + L"\\a\\held.txt", "held"));
  ASSERT_TRUE(write_text_file(tree + L"\\z.txt", "z"));
  test::HeldFile held(tree + L"\\a\\held.txt");
  EXPECT_EQ(remove_tree(tree), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(exists(tree + L"\\z.txt"));
  held.release();
  EXPECT_EQ(remove_tree(tree), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(exists(tree));
}

// "." and ".." are resolved before anything is created, so the chain ends at a\c\d and a\b never
// appears. The second call shows that an existing directory counts as success.
TEST(CreateDirectories, CreatesTheChainAndAcceptsAnExistingDirectory) {
  test::ScratchDirectory scratch;
  const std::wstring deep = scratch / L"a\\.\\b\\..\\c\\d";
  EXPECT_EQ(create_directories(deep), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(is_dir(scratch / L"a\\c\\d"));
  EXPECT_FALSE(exists(scratch / L"a\\b"));
  EXPECT_EQ(create_directories(deep), static_cast<DWORD>(ERROR_SUCCESS));
}

// A file at the final path gives ERROR_ALREADY_EXISTS. A file in the middle of the chain only has
// to cause some failure.
TEST(CreateDirectories, FileInTheWayFails) {
  test::ScratchDirectory scratch;
  ASSERT_TRUE(write_text_file(scratch / L"f", "x"));
  EXPECT_EQ(create_directories(scratch / L"f"), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(create_directories(scratch / L"f\\sub"), static_cast<DWORD>(ERROR_SUCCESS));
}

// The link's target is removed after the link is made, so path_present must judge a link by its
// target rather than by the link entry.
TEST(PathPresent, SeesFilesAndDirectoriesButNotDanglingLinks) {
  test::ScratchDirectory scratch;
  EXPECT_TRUE(path_present(scratch.path()));
  EXPECT_FALSE(path_present(scratch / L"absent"));
  const std::wstring gone = scratch / L"gone";
  ASSERT_TRUE(CreateDirectoryW(gone.c_str(), nullptr));
  if (!make_symlink(scratch / L"dangling", gone, true)) GTEST_SKIP() << NO_LINKS;
  ASSERT_TRUE(RemoveDirectoryW(gone.c_str()));
  EXPECT_FALSE(path_present(scratch / L"dangling"));
}

}  // namespace
}  // namespace vx
