/*
 * Implements the unpacker's file-system interface with plain POSIX calls. Each method turns the
 * unpacker's UTF-16 Windows path into a UTF-8 path with slashes and passes it to a free helper or
 * straight to stat or open. Fd ties each opened descriptor to its scope. Reads and writes retry on
 * EINTR and loop until all bytes are moved.
 */
#include "posix_unpack_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/utf.h"

namespace vxbench {
namespace {

// Closes a file descriptor on every way out.
class Fd {
 public:
  // Owns a descriptor; a negative value means there is nothing to close.
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and tells whether the close succeeded (it can report a failed write).
  bool close() {
    const int fd = fd_;
    // The descriptor is marked closed before the call, so the destructor never closes it a second
    // time, even when this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

std::string posix_path(std::u16string_view windows_path) {
  std::string path = vx::utf16_to_utf8_lossy(windows_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool make_directories(const std::string& path) {
  struct stat info {};
  // An existing path answers at once: true only when it is a directory.
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  // Makes every prefix that ends before a slash, then the whole path. The search starts at index 1
  // so a leading slash gives no empty prefix, for example "/a/b" makes "/a" then "/a/b". EEXIST is
  // ignored.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // Checked again because EEXIST is also returned when a prefix exists as a regular file.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool write_whole_file(const std::string& path, std::span<const vx::ByteView> pieces) {
  Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.get() < 0) return false;
  for (vx::ByteView piece : pieces) {
    while (!piece.empty()) {
      const ssize_t n = ::write(file.get(), piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes with data still left counts as failure, so the loop cannot spin
      // forever.
      if (n <= 0) return false;
      piece = piece.subspan(static_cast<std::size_t>(n));
    }
  }
  // Returns the result of close, so an error that only shows at close still fails the write.
  return file.close();
}

bool PosixUnpackFileSystem::exists(const std::u16string& path) {
  struct stat info {};
  return ::stat(posix_path(path).c_str(), &info) == 0;
}

bool PosixUnpackFileSystem::create_directories(const std::u16string& path) {
  return make_directories(posix_path(path));
}

std::optional<std::vector<std::uint8_t>> PosixUnpackFileSystem::read_file(const std::u16string& path) {
  Fd file(::open(posix_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // The buffer is sized from fstat, and reading stops at end of file; if the file shrank, resize
  // drops the unread tail.
  std::vector<std::uint8_t> content(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<std::size_t>(n);
  }
  content.resize(done);
  return content;
}

bool PosixUnpackFileSystem::write_file(const std::u16string& path, std::span<const vx::ByteView> pieces) {
  return write_whole_file(posix_path(path), pieces);
}

}  // namespace vxbench
