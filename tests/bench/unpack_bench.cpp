// Benchmark of the launcher's unpacking on the build machine: the launcher's
// own unpacking loop (vx::unpack_entries, the code behind unpack_package)
// over a POSIX file system, against the physical limit of the same work:
// libbrotli decoding every stream in one call into a buffer of exactly the
// decoded size, and writing those bytes to the same files.
//
// usage: vx_unpack_bench time PACKAGE WORKDIR RUNS
//          one warm-up run of each, then RUNS runs of each, alternating which
//          goes first; every run writes into a fresh directory below WORKDIR
//        vx_unpack_bench memory unpack|baseline PACKAGE WORKDIR
//          one run in this process; peak resident memory above the resident
//          memory once the package bytes are loaded
// Prints one JSON object on standard output.
#include <brotli/decode.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "package/md5.h"
#include "package/package.h"
#include "package/unpack.h"
#include "posix_unpack_fs.h"
#include "text/utf.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "vx_unpack_bench: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::uint8_t> read_package(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) fail("cannot open " + path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot read " + path);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

// The decoded size of a stream, found with a small output buffer so that the
// measurement of the baseline's memory does not start with a large heap.
std::size_t decoded_size(vx::ByteView stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::array<std::uint8_t, 65536> out;
  const std::uint8_t* next_in = stream.data();
  std::size_t avail_in = stream.size();
  std::size_t total = 0;
  BrotliDecoderResult result;
  do {
    std::uint8_t* next_out = out.data();
    std::size_t avail_out = out.size();
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    total += out.size() - avail_out;
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) fail("a stream of the package does not decode");
  return total;
}

struct Target {
  std::string stored;    // as in the package
  std::string relative;  // POSIX path below the run's directory
  vx::ByteView stream;
  vx::ByteView digest;
  std::size_t decoded = 0;
};

struct Workload {
  vx::Package package;
  std::vector<Target> targets;
  std::vector<std::string> folders;  // relative, in first-use order
};

Workload plan(vx::ByteView bytes, bool with_sizes) {
  auto package = vx::parse_package(bytes);
  if (!package) fail("the package is not a valid container");
  Workload work{std::move(*package), {}, {}};
  std::set<std::string> seen;
  for (const vx::PackageEntry& entry : work.package.entries) {
    Target target{entry.path, vxbench::posix_path(vx::utf8_to_utf16(entry.path)), entry.data, entry.digest, 0};
    if (with_sizes) target.decoded = decoded_size(entry.data);
    const auto slash = target.relative.rfind('/');
    if (slash != std::string::npos && seen.insert(target.relative.substr(0, slash)).second) {
      work.folders.push_back(target.relative.substr(0, slash));
    }
    work.targets.push_back(std::move(target));
  }
  return work;
}

class DroppedLines final : public vx::UnpackLines {
 public:
  void out(std::string_view) override { ++count; }
  void err(std::string_view) override { ++count; }
  int count = 0;
};

void run_unpack(const Workload& work, const std::string& dir) {
  vxbench::PosixUnpackFileSystem fs;
  DroppedLines lines;
  vx::unpack_entries(work.package, vx::utf8_to_utf16(dir), fs, lines);
  if (lines.count != 0) fail("the unpacker printed lines into a fresh directory");
}

void run_baseline(const Workload& work, const std::string& dir) {
  for (const std::string& folder : work.folders) vxbench::make_directories(dir + "/" + folder);
  for (const Target& target : work.targets) {
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(target.decoded, 1));
    std::size_t size = target.decoded;
    if (BrotliDecoderDecompress(target.stream.size(), target.stream.data(), &size, buffer.get()) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
      fail("libbrotli failed on " + target.relative);
    }
    const vx::ByteView piece(buffer.get(), size);
    if (!vxbench::write_whole_file(dir + "/" + target.relative, {&piece, 1})) fail("cannot write " + target.relative);
  }
}

void verify(const Workload& work, const std::string& dir, const char* mode) {
  for (const Target& target : work.targets) {
    const auto content = vxbench::PosixUnpackFileSystem().read_file(vx::utf8_to_utf16(dir + "/" + target.relative));
    const std::string_view stored(reinterpret_cast<const char*>(target.digest.data()), target.digest.size());
    if (!content || vx::md5_hex(*content) != stored) {
      fail(std::string(mode) + " wrote a wrong " + target.relative);
    }
  }
}

void fresh_directory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (ec || !vxbench::make_directories(dir)) fail("cannot make " + dir);
}

void remove_directory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // Let the removal reach the disk now rather than during the next run.
  ::sync();
}

using RunFunction = void (*)(const Workload&, const std::string&);

// Milliseconds of processor time this process has used (user and system).
double cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall-clock and processor time of one run. On a busy machine the processor
// time is the steadier figure: it leaves out the time spent waiting for a
// processor.
struct RunTime {
  double wall_ms = 0;
  double cpu_ms = 0;
};

RunTime timed_run(RunFunction run, const Workload& work, const std::string& dir) {
  fresh_directory(dir);
  ::sync();
  const double cpu_start = cpu_ms();
  const auto start = std::chrono::steady_clock::now();
  run(work, dir);
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(), cpu_ms() - cpu_start};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string json_list(const std::vector<double>& values) {
  std::string out = "[";
  for (double v : values) out += (out.size() > 1 ? ", " : "") + std::to_string(v);
  return out + "]";
}

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int time_modes(const std::string& package_path, const std::string& workdir, int runs) {
  const std::vector<std::uint8_t> bytes = read_package(package_path);
  const Workload work = plan(bytes, true);
  if (!vxbench::make_directories(workdir)) fail("cannot make " + workdir);

  // Warm-up: code, package pages and allocator; also proves both write the
  // right bytes.
  const std::string unpack_dir = workdir + "/unpack", baseline_dir = workdir + "/baseline";
  (void)timed_run(run_unpack, work, unpack_dir);
  verify(work, unpack_dir, "unpack");
  remove_directory(unpack_dir);
  (void)timed_run(run_baseline, work, baseline_dir);
  verify(work, baseline_dir, "baseline");
  remove_directory(baseline_dir);

  std::vector<double> unpack_ms, baseline_ms, unpack_cpu_ms, baseline_cpu_ms;
  for (int i = 0; i < runs; ++i) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (i % 2 == 0)) {
        const RunTime t = timed_run(run_unpack, work, unpack_dir);
        unpack_ms.push_back(t.wall_ms);
        unpack_cpu_ms.push_back(t.cpu_ms);
        remove_directory(unpack_dir);
      } else {
        const RunTime t = timed_run(run_baseline, work, baseline_dir);
        baseline_ms.push_back(t.wall_ms);
        baseline_cpu_ms.push_back(t.cpu_ms);
        remove_directory(baseline_dir);
      }
    }
  }

  std::size_t total = 0;
  const Target* largest = nullptr;
  for (const Target& t : work.targets) {
    total += t.decoded;
    if (!largest || t.decoded > largest->decoded) largest = &t;
  }
  std::printf(
      "{\"package_bytes\": %zu, \"entries\": %zu, \"decoded_total\": %zu, \"largest_entry\": %zu, "
      "\"largest_path\": %s, \"runs\": %d, \"unpack_ms\": %s, \"baseline_ms\": %s, \"unpack_median_ms\": %f, "
      "\"baseline_median_ms\": %f, \"unpack_cpu_ms\": %s, \"baseline_cpu_ms\": %s, \"unpack_cpu_median_ms\": %f, "
      "\"baseline_cpu_median_ms\": %f}\n",
      bytes.size(), work.targets.size(), total, largest ? largest->decoded : 0,
      json_text(largest ? largest->stored : "").c_str(), runs, json_list(unpack_ms).c_str(),
      json_list(baseline_ms).c_str(), median(unpack_ms), median(baseline_ms), json_list(unpack_cpu_ms).c_str(),
      json_list(baseline_cpu_ms).c_str(), median(unpack_cpu_ms), median(baseline_cpu_ms));
  return 0;
}

// A field of /proc/self/status in KiB.
long status_kib(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) fail("cannot read /proc/self/status");
  char line[256];
  long value = -1;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::atol(line + length + 1);
  }
  std::fclose(status);
  if (value < 0) fail(std::string("no ") + field + " in /proc/self/status");
  return value;
}

// Sets the peak resident size back to the current one (Linux 4.0 and later).
bool reset_peak() {
  FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (!refs) return false;
  const bool written = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && written;
}

int measure_memory(const std::string& mode, const std::string& package_path, const std::string& workdir) {
  const RunFunction run = mode == "unpack" ? run_unpack : mode == "baseline" ? run_baseline : nullptr;
  if (!run) fail("unknown mode " + mode);
  const std::string dir = workdir + "/memory-" + mode;
  fresh_directory(dir);
  const std::vector<std::uint8_t> bytes = read_package(package_path);
  // The unpacker needs no sizes in advance; the baseline's are found first.
  const Workload work = plan(bytes, mode == "baseline");
  // Memory freed by that search goes back to the system, so the run cannot
  // reuse pages already counted in the starting figure.
  ::malloc_trim(0);
  const bool reset = reset_peak();
  const long base = status_kib("VmRSS");
  run(work, dir);
  const long peak = status_kib("VmHWM");
  remove_directory(dir);
  std::printf(
      "{\"mode\": \"%s\", \"rss_after_load_kib\": %ld, \"peak_kib\": %ld, \"peak_above_load_kib\": %ld, "
      "\"peak_was_reset\": %s}\n",
      mode.c_str(), base, peak, peak - base, reset ? "true" : "false");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "time")
    return time_modes(args[1], args[2], std::max(1, std::atoi(args[3].c_str())));
  if (args.size() == 4 && args[0] == "memory") return measure_memory(args[1], args[2], args[3]);
  std::fputs(
      "usage: vx_unpack_bench time PACKAGE WORKDIR RUNS\n"
      "       vx_unpack_bench memory unpack|baseline PACKAGE WORKDIR\n",
      stderr);
  return 2;
}
