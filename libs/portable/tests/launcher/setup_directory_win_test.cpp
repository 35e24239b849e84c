/*
 * Tests the setup directory on the real file system. It checks where the path lies below the
 * temporary directory, how create_setup_directory clears a stale tree and tolerates files it
 * cannot delete, and how remove_setup_directory retries and reports. Pauses go through
 * counting_pause, which records each requested pause instead of sleeping and can release a held
 * file at the third one, so retry counts are checked without waiting. One test uses the real
 * pauses to check timing.
 */
#include "launcher/setup_directory_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "launcher/os_error_win.h"
#include "launcher/scratch_win.h"
#include "launcher/wide_win.h"

namespace vx {
namespace {

using test::exists;
using test::is_dir;
using test::read_text_file;
using test::write_text_file;

// SetupDirectory holds UTF-16 text, so the wide path is passed through as_u16.
SetupDirectory setup_at(const std::wstring& path) { return SetupDirectory{std::u16string(as_u16(path))}; }

// A stale tree: nested directories, a read-only file and plain files.
void make_stale_tree(const std::wstring& root) {
  ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(test::join(root, L"sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(test::join(root, L"sub\\deeper").c_str(), nullptr));
  ASSERT_TRUE(write_text_file(test::join(root, L"old.txt"), "old"));
  ASSERT_TRUE(write_text_file(test::join(root, L"sub\\deeper\\ro.txt"), "read-only"));
  // DeleteFileW refuses a read-only file, so removal must clear this attribute first.
  ASSERT_TRUE(SetFileAttributesW(test::join(root, L"sub\\deeper\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(write_text_file(test::join(root, L"sub\\b.bin"), "b"));
}

// Returns false when the listing fails, as it does for a missing path, so a missing directory is
// not taken for an empty one.
bool is_empty_directory(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(test::join(path, L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  int count = 0;
  do {
    const std::wstring_view name = data.cFileName;
    if (name != L"." && name != L"..") ++count;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return count == 0;
}

TEST(SetupDirectoryPath, IsTheTemporaryDirectoryJoinedWithStemAndProcessId) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  const auto dir = setup_directory_path(".\\Tools\\App.exe");
  ASSERT_TRUE(dir.has_value()) << dir.error();
  // Both sides go through path_text, so they are compared after the same conversion. The temporary
  // path already ends in a backslash.
  EXPECT_EQ(path_text(dir->path),
            path_text(std::wstring_view(temp, n)) + "app-setup-" + std::to_string(GetCurrentProcessId()));
}

TEST(CreateSetupDirectory, CreatesMissingParents) {
  test::ScratchDirectory scratch;
  const std::wstring path = scratch / L"a\\b\\app-setup-1";
  EXPECT_TRUE(create_setup_directory(setup_at(path)).has_value());
  EXPECT_TRUE(is_dir(path));
}

TEST(CreateSetupDirectory, StaleTreeIsRemovedFirst) {
  test::ScratchDirectory scratch;
  const std::wstring path = scratch / L"app-setup-1";
  make_stale_tree(path);
  const auto created = create_setup_directory(setup_at(path));
  ASSERT_TRUE(created.has_value()) << created.error();
  EXPECT_TRUE(is_empty_directory(path));
}

// Only the held file stays while the rest of the stale tree is gone, and creation still succeeds,
// so a partial clear-out is accepted.
TEST(CreateSetupDirectory, LockedFileInStaleTreeStillLetsCreationSucceed) {
  test::ScratchDirectory scratch;
  const std::wstring path = scratch / L"app-setup-1";
  make_stale_tree(path);
  const std::wstring locked = test::join(path, L"sub\\locked.dll");
  ASSERT_TRUE(write_text_file(locked, "locked"));
  test::HeldFile held(locked);
  ASSERT_TRUE(held.held());
  const auto created = create_setup_directory(setup_at(path));
  ASSERT_TRUE(created.has_value()) << created.error();
  EXPECT_TRUE(exists(locked));
  EXPECT_FALSE(exists(test::join(path, L"old.txt")));
  EXPECT_FALSE(exists(test::join(path, L"sub\\deeper")));
}

// The error text holds the path and the description of ERROR_ALREADY_EXISTS, and the file keeps
// its content.
TEST(CreateSetupDirectory, PlainFileOfThatNameIsLeftAloneAndCreationFails) {
  test::ScratchDirectory scratch;
  const std::wstring path = scratch / L"app-setup-1";
  ASSERT_TRUE(write_text_file(path, "not a directory"));
  const auto created = create_setup_directory(setup_at(path));
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error(),
            "创建安装临时目录失败 (" + path_text(path) + "): " + os_error_description(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(read_text_file(path), "not a directory");
}

// Pauses are counted instead of slept; a scripted action may run at a pause.
std::vector<unsigned> g_pauses;
// These are globals because the pause is passed as a plain function pointer, which carries no
// state of its own.
test::HeldFile* g_release_at_third_pause = nullptr;

void counting_pause(unsigned milliseconds) {
  g_pauses.push_back(milliseconds);
  // Releasing the file here lets the next attempt remove the tree.
  if (g_pauses.size() == 3 && g_release_at_third_pause) g_release_at_third_pause->release();
}

class RemoveSetupDirectory : public ::testing::Test {
 protected:
  // The globals outlive each test, so they are reset before every one.
  void SetUp() override {
    g_pauses.clear();
    g_release_at_third_pause = nullptr;
  }
  // scratch is declared before path, which is built from it; swapping the two would read scratch
  // before it is constructed.
  test::ScratchDirectory scratch;
  const std::wstring path = scratch / L"app-setup-1";
};

// A single attempt succeeds: nothing is written to stderr and no pause is requested.
TEST_F(RemoveSetupDirectory, RemovesTreeWithReadOnlyFilesSilently) {
  make_stale_tree(path);
  test::CapturedStream err(STD_ERROR_HANDLE, scratch / L"stderr.txt");
  remove_setup_directory(setup_at(path), &counting_pause);
  EXPECT_EQ(err.finish(), "");
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(g_pauses.empty());
}

// The directory was never made, so removal finds nothing and neither attempts anything nor pauses.
TEST_F(RemoveSetupDirectory, VanishedDirectoryGivesNothing) {
  test::CapturedStream err(STD_ERROR_HANDLE, scratch / L"stderr.txt");
  remove_setup_directory(setup_at(path), &counting_pause);
  EXPECT_EQ(err.finish(), "");
  EXPECT_TRUE(g_pauses.empty());
}

// Every attempt fails, giving ten pauses of 150 ms. The held file remains, and exactly one line
// names the path.
TEST_F(RemoveSetupDirectory, FileHeldOpenGivesTenPausedAttemptsThenOneLine) {
  make_stale_tree(path);
  const std::wstring locked = test::join(path, L"sub\\installer.log");
  ASSERT_TRUE(write_text_file(locked, "busy"));
  test::HeldFile held(locked);
  test::CapturedStream err(STD_ERROR_HANDLE, scratch / L"stderr.txt");
  remove_setup_directory(setup_at(path), &counting_pause);
  EXPECT_EQ(err.finish(), "清理安装临时目录失败，可能仍有文件占用: " + path_text(path) + "\n");
  EXPECT_EQ(g_pauses, std::vector<unsigned>(10, 150));
  EXPECT_TRUE(exists(locked));
}

// Three attempts fail, each followed by a pause. The release at the third pause lets the next
// attempt remove everything, and no message is written.
TEST_F(RemoveSetupDirectory, FileReleasedDuringRetriesEndsTheRemovalSilently) {
  make_stale_tree(path);
  const std::wstring locked = test::join(path, L"installer.log");
  ASSERT_TRUE(write_text_file(locked, "busy"));
  test::HeldFile held(locked);
  g_release_at_third_pause = &held;
  test::CapturedStream err(STD_ERROR_HANDLE, scratch / L"stderr.txt");
  remove_setup_directory(setup_at(path), &counting_pause);
  EXPECT_EQ(err.finish(), "");
  EXPECT_EQ(g_pauses.size(), 3u);
  EXPECT_FALSE(exists(path));
}

// Without a pause function the real one sleeps. Ten pauses of 150 ms make 1500 ms; the lower bound
// of 1400 allows for tick resolution, and 6000 leaves room for slow machines.
TEST_F(RemoveSetupDirectory, RealPausesSpreadTheAttemptsOverOneAndAHalfSeconds) {
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
  const std::wstring locked = test::join(path, L"held.dll");
  ASSERT_TRUE(write_text_file(locked, "busy"));
  test::HeldFile held(locked);
  test::CapturedStream err(STD_ERROR_HANDLE, scratch / L"stderr.txt");
  const ULONGLONG start = GetTickCount64();
  remove_setup_directory(setup_at(path));
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_EQ(err.finish(), "清理安装临时目录失败，可能仍有文件占用: " + path_text(path) + "\n");
  EXPECT_GE(elapsed, 1400u);
  EXPECT_LT(elapsed, 6000u);
}

}  // namespace
}  // namespace vx
