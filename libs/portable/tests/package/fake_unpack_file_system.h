// An in-memory file system with Windows' path resolution, for unpack tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "package/unpack.h"

namespace vx::test {

// Files and directories are stored under key(path), so every spelling of a path reaches the same
// entry. The public maps, the unreadable set and the two counters let tests seed state, simulate
// read failures and count how often the unpacker wrote files or asked for directories.
class FakeFileSystem : public UnpackFileSystem {
 public:
  // Paths resolve as Windows resolves them: either separator, "." and ".."
  // components, letter case ignored (ASCII is enough here).
  static std::string key(const std::u16string& path) {
    std::vector<std::string> parts;
    std::string part;
    // flush ends one component: ".." drops the last kept one but never climbs above the root,
    // while empty and "." components vanish, so "a\\.\\..\\b" gives "b".
    auto flush = [&] {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    };
    for (char16_t c : path) {
      if (c == u'\\' || c == u'/') {
        flush();
      } else {
        // Only ASCII capitals are lowered; any other UTF-16 unit is cut to its low byte by the
        // cast, so distinct non-ASCII paths can share a key.
        part.push_back(c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + u'a') : static_cast<char>(c));
      }
    }
    flush();
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "\\") + p;
    return out;
  }

  void add_directory(const std::u16string& path) { create_directories(path); }
  void add_file(const std::u16string& path, std::string content) { files[key(path)] = std::move(content); }
  bool is_file(const std::u16string& path) const { return files.contains(key(path)); }
  bool is_directory(const std::u16string& path) const { return directories.contains(key(path)); }
  std::string content(const std::u16string& path) const { return files.at(key(path)); }

  bool exists(const std::u16string& path) override { return is_file(path) || is_directory(path); }

  // Creates every prefix of the path in order and fails when one of them is an existing file;
  // directories added before that failure stay, and the counter grows on every call, failing ones
  // included.
  bool create_directories(const std::u16string& path) override {
    ++directory_creations;
    std::string prefix;
    for (const std::string& part : split(key(path))) {
      prefix += (prefix.empty() ? "" : "\\") + part;
      if (files.contains(prefix)) return false;
      directories.insert(prefix);
    }
    return true;
  }

  std::optional<std::vector<std::uint8_t>> read_file(const std::u16string& path) override {
    const auto it = files.find(key(path));
    // A key listed in unreadable still exists and counts as a file, but yields no bytes.
    if (it == files.end() || unreadable.contains(it->first)) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }

  bool write_file(const std::u16string& path, std::span<const ByteView> pieces) override {
    const std::string k = key(path);
    const auto slash = k.rfind('\\');
    // A write fails when the path is a directory, has no parent component, or its parent was never
    // created; only successful writes are counted, and an existing file's content is replaced.
    if (directories.contains(k) || slash == std::string::npos || !directories.contains(k.substr(0, slash))) {
      return false;
    }
    ++writes;
    std::string& file = files[k];
    file.clear();
    for (ByteView piece : pieces) file.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    return true;
  }

  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  std::set<std::string> unreadable;  // keys of files that cannot be read
  int writes = 0;
  int directory_creations = 0;

 private:
  static std::vector<std::string> split(const std::string& k) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Looping while pos <= size yields one part per separator plus one, so an empty key gives a
    // single empty part.
    while (pos <= k.size()) {
      const std::size_t end = std::min(k.find('\\', pos), k.size());
      parts.push_back(k.substr(pos, end - pos));
      pos = end + 1;
    }
    return parts;
  }
};

// Keeps each line sent to out or err in arrival order, so tests can compare the unpacker's output
// line by line.
struct RecordedLines : UnpackLines {
  void out(std::string_view line) override { stdout_lines.emplace_back(line); }
  void err(std::string_view line) override { stderr_lines.emplace_back(line); }
  std::vector<std::string> stdout_lines;
  std::vector<std::string> stderr_lines;
};

}  // namespace vx::test
