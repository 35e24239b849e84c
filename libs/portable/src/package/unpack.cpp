#include "package/unpack.h"

#include "launcher/parent_path.h"
#include "package/brotli_stream.h"
#include "package/entry_containment.h"
#include "package/md5.h"
#include "text/utf.h"

namespace vx {
namespace {

std::string_view as_text(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The md5_hex of the file at `path`; a file that cannot be read counts as empty.
std::string present_digest(UnpackFileSystem& fs, const std::u16string& path) {
  const auto content = fs.read_file(path);
  return md5_hex(content ? ByteView(*content) : ByteView());
}

void unpack_entry(const PackageEntry& entry, std::u16string_view setup_directory, UnpackFileSystem& fs,
                  UnpackLines& lines) {
  // Checked before anything is created: such a path could reach any file the
  // user may write to.
  if (!is_contained_entry_path(entry.path)) {
    lines.err("skipping unsafe entry path: " + entry.path);
    return;
  }
  const std::u16string output = join_path(setup_directory, utf8_to_utf16(entry.path));
  const std::u16string parent(parent_path(output));
  if (!parent.empty() && !fs.exists(parent)) fs.create_directories(parent);

  if (fs.exists(output)) {
    const std::string present = present_digest(fs, output);
    const std::string_view stored = as_text(entry.digest);
    if (present == stored) {
      lines.out("skip " + entry.path);
      return;
    }
    lines.out("writing " + utf16_to_utf8_lossy(output));
    lines.out(utf8_lossy(stored) + " -> " + present);
  }

  // Decoded completely before the file is opened; a damaged stream leaves
  // what was decoded before the damage, and that is written.
  const DecodeResult decoded = decode_brotli(entry.data);
  fs.write_file(output, decoded.content.pieces());
}

}  // namespace

void unpack_entries(const Package& package, std::u16string_view setup_directory, UnpackFileSystem& fs,
                    UnpackLines& lines) {
  for (const PackageEntry& entry : package.entries) unpack_entry(entry, setup_directory, fs, lines);
}

}  // namespace vx
