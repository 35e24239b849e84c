/*
 * Turns stored entry paths into relative paths that cannot leave the extraction folder, and writes
 * each entry's decoded content there. extraction_path works only on the text, folding ".", empty
 * and ".." parts. extract_package resolves the real root once, joins each relative path to it, and
 * checks the real parent folder through canonical() so that existing links cannot lead outside. It
 * then streams the content from check_entry into the file. Every outcome is counted in
 * ExtractSummary, and every skip or mismatch gets one report line.
 */
#include "extract.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "concat.h"
#include "entry_check.h"

namespace fs = std::filesystem;

namespace vxpack {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// True when every component of root is also a leading component of path. Both are canonical here,
// so plain component comparison is enough: root /x/a holds /x/a/b and /x/a itself, but not /x/ab,
// because "ab" differs from "a".
bool is_inside(const fs::path& root, const fs::path& path) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

}  // namespace

std::expected<fs::path, std::string> extraction_path(std::string_view stored) {
  if (stored.empty()) return std::unexpected("the path is empty");
  if (stored.find('\0') != std::string_view::npos) return std::unexpected("the path contains a NUL character");
  if (is_separator(stored.front())) return std::unexpected("the path begins at a root");
  // A letter followed by a colon is refused whether or not a separator comes next, so "C:x" is
  // refused as well as "C:\x".
  if (stored.size() >= 2 && stored[1] == ':' && std::isalpha(static_cast<unsigned char>(stored[0]))) {
    return std::unexpected("the path begins with a drive");
  }
  if (is_separator(stored.back())) return std::unexpected("the path ends with a separator and names no file");
  std::vector<std::string_view> parts;
  // The loop also runs with start == size, so the last part is taken. find_first_of gives npos
  // after the last separator, and the min() turns that into size. Example: "a//./b/../c" gives
  // "a", an empty part, ".", "b", "..", "c"; the kept parts are a, b, then b is popped, then c, so
  // the result is a/c.
  for (std::size_t start = 0; start <= stored.size();) {
    const std::size_t end = std::min(stored.find_first_of("\\/", start), stored.size());
    const std::string_view part = stored.substr(start, end - start);
    // After the last part, end is size and start becomes size + 1, which ends the loop.
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Only a ".." with nothing left to pop can climb out. "a/../b" becomes b, but "a/../.." is
      // refused at its second "..".
      if (parts.empty()) return std::unexpected("the path climbs out of the folder with \"..\"");
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  // Reached by paths such as "./." or "a/..", which fold to nothing.
  if (parts.empty()) return std::unexpected("the path names the folder itself, not a file");
  fs::path out;
  // The kept parts are joined with fs::path, so the result uses this system's separator whichever
  // one was stored.
  for (const auto part : parts) out /= fs::path(std::string(part));
  return out;
}

std::expected<ExtractSummary, std::string> extract_package(const vx::Package& package, const fs::path& folder,
                                                           const std::function<void(const std::string&)>& report) {
  std::error_code ec;
  // create_directories also succeeds when the folder already exists.
  fs::create_directories(folder, ec);
  if (ec) return std::unexpected(concat("cannot make the folder ", folder.string(), ": ", ec.message()));
  // The root is made canonical so that it compares, component by component, with the canonical
  // parent folders in is_inside.
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return std::unexpected(concat("cannot use the folder ", folder.string(), ": ", ec.message()));

  ExtractSummary summary;
  for (const auto& entry : package.entries) {
    const std::string shown = printable(entry.path);
    auto skip = [&](const std::string& why) {
      report(concat("skipped ", shown, ": ", why));
      ++summary.skipped;
    };
    const auto relative = extraction_path(entry.path);
    if (!relative) {
      skip(relative.error());
      continue;
    }
    const fs::path target = root / *relative;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      skip(concat("cannot make the folder ", target.parent_path().string(), ": ", ec.message()));
      continue;
    }
    // The folder may already hold links that lead elsewhere: the file's real
    // place must still be inside it, and a link in the file's own place is
    // replaced rather than followed.
    const fs::path real_parent = fs::canonical(target.parent_path(), ec);
    if (ec || !is_inside(root, real_parent)) {
      skip("its folder leads outside the extraction folder through a link");
      continue;
    }
    // A link standing where the file goes is removed, so the ofstream makes a new file there
    // instead of writing to the link's target.
    if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target, ec);

    std::ofstream out;
    // The file is opened only when the first piece arrives, so an entry that delivers no content
    // before failing makes no file. The is_open test makes repeated calls harmless.
    const auto open = [&] {
      if (!out.is_open()) out.open(target, std::ios::binary | std::ios::trunc);
    };
    const EntryCheck check = check_entry(entry, [&](ByteView piece) {
      open();
      out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    });
    if (check.state == EntryState::damaged_stream) {
      skip(check.detail);
      continue;
    }
    // For an entry with content, the file is already open and this call does nothing.
    open();  // an empty file has no pieces
    out.close();
    // The stream state covers the open, every write and the close, so a failure at any of these
    // steps is caught here.
    if (!out) {
      skip(concat("cannot write ", target.string(), ": ", std::strerror(errno)));
      continue;
    }
    ++summary.written;
    // An entry whose digest does not match is still written and counted in written; it is also
    // counted in mismatched.
    if (check.state == EntryState::digest_mismatch) {
      report(concat("written ", shown, ", but ", check.detail));
      ++summary.mismatched;
    }
  }
  return summary;
}

}  // namespace vxpack
