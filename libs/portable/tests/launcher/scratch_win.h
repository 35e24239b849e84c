// Helpers for tests of Windows file-system code: a scratch directory below
// %TEMP%, files, held handles and captured standard streams.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "launcher/file_tree_win.h"

namespace vx::test {

// Inserts a backslash between the parts, so a should not already end with one.
inline std::wstring join(const std::wstring& a, std::wstring_view b) { return a + L"\\" + std::wstring(b); }

// Creates or truncates the file, with no sharing while writing. It succeeds only when every byte
// was written.
inline bool write_text_file(const std::wstring& path, std::string_view content) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == content.size();
}

// Returns "<missing>" when the file cannot be opened, so a comparison with expected content fails
// visibly instead of matching empty text. The sharing flags let it open files that others still
// hold open for writing or deleting.
inline std::string read_text_file(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

inline DWORD attributes_of(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }
inline bool exists(const std::wstring& path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }
inline bool is_dir(const std::wstring& path) {
  const DWORD a = attributes_of(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A fresh directory below %TEMP%, removed with everything in it at the end.
class ScratchDirectory {
 public:
  // The process id keeps concurrent test processes apart, and the counter separates directories
  // within one process. GetTempPathW returns a path that ends in a backslash, so the name is
  // appended directly.
  ScratchDirectory() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    path_ = std::wstring(temp, n) + L"vx-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    // Clears anything left under the same name by an earlier process that had the same id.
    remove_tree(path_);
    EXPECT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
  }
  // Removes everything a test made, even when an assertion ended the test early.
  ~ScratchDirectory() { remove_tree(path_); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::wstring& path() const { return path_; }
  std::wstring operator/(std::wstring_view name) const { return join(path_, name); }

 private:
  std::wstring path_;
};

// A file opened without any sharing, so that nobody can delete it meanwhile.
class HeldFile {
 public:
  // Opens with share mode 0, so while the file is held, other opens and deletions fail with a
  // sharing violation. If the open fails, held() is false.
  explicit HeldFile(const std::wstring& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldFile() { release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Can be called early and again; once released, the destructor does nothing more.
  void release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// Points one standard stream at a file for the lifetime of the object.
class CapturedStream {
 public:
  // The redirection is process-wide: code that writes through GetStdHandle goes to the file until
  // finish. FILE_SHARE_READ lets the file be read while it is still open.
  CapturedStream(DWORD which, std::wstring file) : which_(which), file_(std::move(file)) {
    previous_ = GetStdHandle(which_);
    handle_ = CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    SetStdHandle(which_, handle_);
  }
  ~CapturedStream() { finish(); }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  // Restores the stream and returns what was written.
  std::string finish() {
    // Restores the previous handle before closing this one, so the stream never refers to a closed
    // handle. Later calls skip this and only read the file again.
    if (handle_ != INVALID_HANDLE_VALUE) {
      SetStdHandle(which_, previous_);
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    }
    return read_text_file(file_);
  }

 private:
  DWORD which_;
  std::wstring file_;
  HANDLE previous_ = nullptr;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace vx::test
