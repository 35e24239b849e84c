/*
 * Builds a package container from a folder: collect_files lists and sorts the regular files, and
 * write_container reads and compresses each with Brotli on worker threads, writes the results in
 * index order into a ".partial" file, then renames it to the output. The container is the magic,
 * then for each entry a big-endian 32-bit path length, the stored path, a 32-bit stream length,
 * the stream and the hex MD5 of the uncompressed content, then the magic again and the executable
 * path. The workers bump atomic progress counters, and the writing thread reads them.
 */
#include "container_writer.h"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "ordered_work.h"
#include "package/container_format.h"
#include "package/md5.h"

namespace fs = std::filesystem;

namespace vxpack {
namespace {

// Reads the whole file into memory. A failure to open and a stream error while reading give the
// same message.
std::expected<std::vector<std::uint8_t>, std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected("cannot read " + path.string());
  return bytes;
}

// Sizes the buffer with the library's worst-case bound, and uses input size plus 1024 when that
// bound is 0. The call rewrites size to the encoded length, which then trims the buffer.
std::expected<std::vector<std::uint8_t>, std::string> compress(const std::vector<std::uint8_t>& input, int quality,
                                                               const fs::path& source) {
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  if (size == 0) size = input.size() + 1024;
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(), input.data(), &size,
                             out.data())) {
    return std::unexpected("cannot compress " + source.string());
  }
  out.resize(size);
  return out;
}

// Writes the low 32 bits big-endian, most significant byte first: 0x01020304 gives bytes 01 02 03
// 04.
void put_u32(std::ofstream& out, std::uint64_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                         static_cast<char>(value)};
  out.write(bytes, 4);
}

// Joins the path components after "." with backslashes: "bin/App.exe" relative to the folder
// becomes ".\bin\App.exe".
std::string to_stored(const fs::path& relative) {
  std::string stored = ".";
  for (const auto& part : relative) stored.append(1, '\\').append(part.string());
  return stored;
}

}  // namespace

// Stops with an error at the first entry that is neither a folder nor a regular file, rather than
// skipping it.
std::expected<std::vector<SourceFile>, std::string> collect_files(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return std::unexpected("not a folder: " + dir.string());
  std::vector<SourceFile> files;
  fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
  if (ec) return std::unexpected("cannot list " + dir.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) return std::unexpected("cannot list " + dir.string() + ": " + ec.message());
    if (it->is_directory(ec)) continue;
    if (!it->is_regular_file(ec)) return std::unexpected("not a regular file: " + it->path().string());
    const std::uint64_t size = it->file_size(ec);
    // A size that cannot be read becomes 0, which only affects progress. Clearing ec keeps that
    // failure from being taken as a listing error by the check at the top of the loop.
    files.push_back({to_stored(fs::relative(it->path(), dir)), it->path(), ec ? 0 : size});
    ec.clear();
  }
  if (ec) return std::unexpected("cannot list " + dir.string() + ": " + ec.message());
  // Sorting by the stored string makes the order, and so the container bytes, independent of the
  // directory listing order.
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.stored_path < b.stored_path; });
  return files;
}

// Strips every leading ".\" before adding exactly one: "./bin/App.exe", ".\.\bin\App.exe" and
// "bin\App.exe" all give ".\bin\App.exe".
std::string stored_executable_path(const std::string& exe) {
  std::string path = exe;
  std::replace(path.begin(), path.end(), '/', '\\');
  while (path.starts_with(".\\")) path.erase(0, 2);
  return ".\\" + path;
}

// hardware_concurrency can return 0 when the count is unknown, so at least one thread is used.
unsigned default_jobs() { return std::max(1u, std::thread::hardware_concurrency()); }

std::expected<void, std::string> write_container(const std::vector<SourceFile>& files, const std::string& executable,
                                                 const PackOptions& options, const fs::path& output) {
  // fail tries to delete the partial file, ignores any error, and hands back the message.
  const fs::path temporary = output.string() + ".partial";
  auto fail = [&](std::string message) -> std::expected<void, std::string> {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return std::unexpected(std::move(message));
  };

  struct Compressed {
    std::vector<std::uint8_t> stream;
    std::string digest;
  };
  using Outcome = std::expected<Compressed, std::string>;

  // Totals are fixed before any work starts. bytes_total uses the sizes from collection, so it can
  // differ from the bytes actually read.
  PackProgress progress{.entries_total = files.size()};
  for (const auto& file : files) progress.bytes_total += file.size;
  std::atomic<std::size_t> entries_done = 0;
  std::atomic<std::uint64_t> bytes_done = 0;
  // Copies the atomic counters into the shared progress struct before calling back.
  auto report = [&] {
    if (!options.progress) return;
    progress.entries_done = entries_done.load();
    progress.bytes_done = bytes_done.load();
    options.progress(progress);
  };

  // Each worker thread reads and compresses whole files; the writing thread
  // takes the results in order. Twice as many entries as threads may be
  // under way, so a worker rarely waits for a slow entry to be written.
  const std::function<Outcome(std::size_t)> make = [&](std::size_t i) -> Outcome {
    const SourceFile& file = files[i];
    auto content = read_file(file.source_path);
    if (!content) return std::unexpected(content.error());
    auto stream = compress(*content, options.quality, file.source_path);
    if (!stream) return std::unexpected(stream.error());
    Compressed result{std::move(*stream), vx::md5_hex(*content)};
    // Counters rise when an entry is compressed, not when it is written, so progress can run ahead
    // of the file.
    entries_done += 1;
    bytes_done += file.size;
    return result;
  };

  std::string error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + temporary.string());
    // The magic opens the container. A second copy after the last entry separates the entries from
    // the executable path.
    out.write(vx::CONTAINER_MAGIC.data(), vx::CONTAINER_MAGIC.size());
    // Called with results in index order. Returning false sets error, which makes write_container
    // fail once run_ordered returns.
    const std::function<bool(std::size_t, Outcome &&)> take = [&](std::size_t i, Outcome&& outcome) {
      const SourceFile& file = files[i];
      if (!outcome) {
        error = outcome.error();
        return false;
      }
      // Both lengths are stored in 32 bits, so larger values are refused here instead of being cut
      // to their low bits by put_u32.
      if (file.stored_path.size() > 0xFFFFFFFFu || outcome->stream.size() > 0xFFFFFFFFu) {
        error = "file too large for a container: " + file.source_path.string();
        return false;
      }
      put_u32(out, file.stored_path.size());
      out.write(file.stored_path.data(), static_cast<std::streamsize>(file.stored_path.size()));
      put_u32(out, outcome->stream.size());
      out.write(reinterpret_cast<const char*>(outcome->stream.data()),
                static_cast<std::streamsize>(outcome->stream.size()));
      // The digest is written with no length prefix.
      out.write(outcome->digest.data(), static_cast<std::streamsize>(outcome->digest.size()));
      if (!out) {
        error = "cannot write " + temporary.string();
        return false;
      }
      return true;
    };
    const unsigned jobs = options.jobs == 0 ? default_jobs() : options.jobs;
    report();
    // A window of 2 * jobs entries bounds how many compressed results are held at once.
    run_ordered<Outcome>(files.size(), jobs, std::size_t{2} * jobs, make, take, report);
    if (!error.empty()) return fail(error);
    // The executable path follows the second magic with no length prefix.
    out.write(vx::CONTAINER_MAGIC.data(), vx::CONTAINER_MAGIC.size());
    out.write(executable.data(), static_cast<std::streamsize>(executable.size()));
    // Closing flushes buffered data, so a write failure may only show up here.
    out.close();
    if (!out) return fail("cannot write " + temporary.string());
  }
  std::error_code ec;
  // Renaming only after a full, closed write keeps a partial container from ever appearing under
  // the output name.
  fs::rename(temporary, output, ec);
  if (ec) return fail("cannot write " + output.string() + ": " + ec.message());
  return {};
}

}  // namespace vxpack
