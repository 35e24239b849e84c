/*
 * Windows side of the unpacker: it supplies the file system and the line sink that unpack_entries
 * works through, then runs it for one package. Files are read and written through OwnedHandle-held
 * Win32 handles in calls of at most LARGEST_CALL bytes. Output lines go to the process's standard
 * output and error streams.
 */
#include <windows.h>

#include <algorithm>

#include "launcher/file_tree_win.h"
#include "launcher/owned_handle_win.h"
#include "launcher/std_streams.h"
#include "launcher/wide_win.h"
#include "package/unpack.h"

namespace vx {
namespace {

// WriteFile and ReadFile take at most 4 GiB per call; smaller calls keep
// each one short.
constexpr std::size_t LARGEST_CALL = std::size_t{1} << 30;

class WindowsUnpackFileSystem final : public UnpackFileSystem {
 public:
  bool exists(const std::u16string& path) override { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

  bool create_directories(const std::u16string& path) override {
    return vx::create_directories(wide(path)) == ERROR_SUCCESS;
  }

  std::optional<std::vector<std::uint8_t>> read_file(const std::u16string& path) override {
    // The share mode admits read, write and delete, so the digest can still be taken while another
    // handle has the file open for any of them.
    const OwnedHandle file(CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return std::nullopt;
    // The buffer is sized from the size reported at open time. The loop fills it, and the resize
    // below trims it when fewer bytes came back. Bytes added after the size was taken are not
    // read.
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
      DWORD read = 0;
      // The min keeps each request within a DWORD; a 3 GiB file, for example, is read in three
      // calls of 1 GiB.
      const auto ask = static_cast<DWORD>(std::min(content.size() - done, LARGEST_CALL));
      if (!ReadFile(file.get(), content.data() + done, ask, &read, nullptr)) return std::nullopt;
      if (read == 0) break;  // the file shrank meanwhile
      done += read;
    }
    content.resize(done);
    return content;
  }

  bool write_file(const std::u16string& path, std::span<const ByteView> pieces) override {
    const OwnedHandle file(CreateFileW(wide(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    for (ByteView piece : pieces) {
      while (!piece.empty()) {
        DWORD written = 0;
        const auto ask = static_cast<DWORD>(std::min(piece.size(), LARGEST_CALL));
        // A call that reports zero bytes written counts as failure; otherwise the subspan would
        // never shrink and the loop would never end.
        if (!WriteFile(file.get(), piece.data(), ask, &written, nullptr) || written == 0) return false;
        piece = piece.subspan(written);
      }
    }
    return true;
  }
};

class StandardStreamLines final : public UnpackLines {
 public:
  void out(std::string_view line) override { write_stdout_line(line); }
  void err(std::string_view line) override { write_stderr_line(line); }
};

}  // namespace

// Both adapters live on the stack for this one call, and unpack_entries only borrows them by
// reference.
void unpack_package(const Package& package, const SetupDirectory& setup_directory) {
  WindowsUnpackFileSystem fs;
  StandardStreamLines lines;
  unpack_entries(package, setup_directory.path, fs, lines);
}

}  // namespace vx
