// Writing of package containers (the launcher only ever reads them).
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "progress.h"

namespace vxpack {

struct SourceFile {
  std::string stored_path;            // .\dir\file.ext
  std::filesystem::path source_path;  // on this machine
  std::uint64_t size = 0;             // when collected; for progress only
};

struct PackOptions {
  int quality = 11;   // Brotli quality 0..11
  unsigned jobs = 0;  // compressing threads; 0: one per core
  // Called on the writing thread as entries are compressed (also now and
  // then while it waits), so a caller can show progress.
  std::function<void(const PackProgress&)> progress;
};

// Threads used for `jobs` = 0: the machine's hardware threads.
unsigned default_jobs();

// Collects every regular file below `dir` in a stable order (by stored path).
std::expected<std::vector<SourceFile>, std::string> collect_files(const std::filesystem::path& dir);

// The stored form of an executable path given by the user: .\ plus the path
// relative to the folder with backslashes ("App.exe", ".\App.exe", "bin/App.exe").
std::string stored_executable_path(const std::string& exe);

// Compresses the files and writes the container to `output` atomically: on
// any failure no output file is left behind. Entries are compressed on
// `options.jobs` threads but written in order, so the bytes do not depend on
// the number of threads; only a few entries are held in memory at a time.
std::expected<void, std::string> write_container(const std::vector<SourceFile>& files, const std::string& executable,
                                                 const PackOptions& options, const std::filesystem::path& output);

}  // namespace vxpack
