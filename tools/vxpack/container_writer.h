// Writing of package containers (the launcher only ever reads them).
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vxpack {

struct SourceFile {
  std::string stored_path;            // .\dir\file.ext
  std::filesystem::path source_path;  // on this machine
};

struct PackOptions {
  int quality = 11;  // Brotli quality 0..11
};

// Collects every regular file below `dir` in a stable order (by stored path).
std::expected<std::vector<SourceFile>, std::string> collect_files(const std::filesystem::path& dir);

// The stored form of an executable path given by the user: .\ plus the path
// relative to the folder with backslashes ("App.exe", ".\App.exe", "bin/App.exe").
std::string stored_executable_path(const std::string& exe);

// Compresses the files and writes the container to `output` atomically: on
// any failure no output file is left behind.
std::expected<void, std::string> write_container(const std::vector<SourceFile>& files, const std::string& executable,
                                                 const PackOptions& options, const std::filesystem::path& output);

}  // namespace vxpack
