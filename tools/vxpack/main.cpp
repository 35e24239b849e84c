// vxpack: makes package containers for the Vexadrom setup launcher and looks
// into containers and launchers (list, verify, extract).
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "concat.h"
#include "container_writer.h"
#include "entry_check.h"
#include "extract.h"
#include "package_file.h"

namespace {

using vxpack::concat;

using Args = std::vector<std::string_view>;

// Each command has its own usage text, printed on stdout for --help and after the message on a
// usage error.
constexpr const char* PACK_USAGE =
    "usage: vxpack pack [--quality N] [--jobs N] --exe PATH -o OUTPUT FOLDER\n"
    "\n"
    "  Compresses every file below FOLDER into a container. PATH is the\n"
    "  installer to launch, relative to FOLDER (for example .\\Setup.exe).\n"
    "    --quality N   Brotli quality 0-11 (default 11)\n"
    "    --jobs N      compress on N threads (default: one per core); the\n"
    "                  output is the same for every N\n"
    "  On a terminal, progress is shown on standard error.\n";

constexpr const char* LIST_USAGE =
    "usage: vxpack list [--override] FILE\n"
    "\n"
    "  Shows the entries (compressed size, stored digest, stored path) and the\n"
    "  executable of a package. FILE is a container or a launcher; of a\n"
    "  launcher, the compiled-in package is shown, or with --override the\n"
    "  override package (the \"VXPKG\" resource).\n";

constexpr const char* VERIFY_USAGE =
    "usage: vxpack verify [--builtin | --override] FILE\n"
    "\n"
    "  Decodes every entry and compares its MD5 with the stored digest; names\n"
    "  each damaged stream and each wrong digest and then exits with 1. FILE\n"
    "  is a container or a launcher; of a launcher, both packages are checked,\n"
    "  or only the one chosen with --builtin or --override.\n";

constexpr const char* EXTRACT_USAGE =
    "usage: vxpack extract [--override] FILE FOLDER\n"
    "\n"
    "  Writes the files of a package below FOLDER (made if missing). Entries\n"
    "  whose path would lead outside FOLDER, and entries whose stream is\n"
    "  damaged, are skipped with a message; the exit code is then 1. FILE is a\n"
    "  container or a launcher (its compiled-in package, or with --override\n"
    "  the override package).\n";

constexpr const char* USAGE =
    "usage: vxpack COMMAND [OPTIONS] ...\n"
    "\n"
    "  pack      make a container from a folder\n"
    "  list      show the entries of a container or of a launcher's package\n"
    "  verify    decode every entry and check its digest\n"
    "  extract   write the files of a package into a folder\n"
    "\n"
    "  vxpack COMMAND --help shows the options of a command.\n"
    "  Exit codes: 0 success, 1 failure or problems found, 2 wrong usage.\n";

// The exit codes named in USAGE.
constexpr int FAILED = 1;
constexpr int USAGE_ERROR = 2;

// Prints the message, a blank line, then the usage text, all on stderr.
int usage_error(const char* usage, const std::string& message) {
  std::fprintf(stderr, "vxpack: %s\n\n%s", message.c_str(), usage);
  return USAGE_ERROR;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "vxpack: %s\n", message.c_str());
  return FAILED;
}

// Any argument counts, even one that would be an option's value, so "vxpack pack -o -h" prints
// help.
bool wants_help(const Args& args) {
  for (auto arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// The whole text must be an integer inside [low, high]. For example, with 0..11, "12" is out of
// range, "3x" fails because parsing stops before the end, and "" fails in from_chars.
std::optional<int> parse_number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// ---- pack ----

int run_pack(const Args& args) {
  // The comma expression prints the usage and then returns 0.
  if (wants_help(args)) return std::fputs(PACK_USAGE, stdout), 0;
  std::string exe, output, folder;
  vxpack::PackOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Consumes the next argument by moving i past it, whatever that argument is, and gives nullptr
    // when the option is the last argument. So in "-o --exe", "--exe" becomes the output name.
    auto value = [&]() -> const std::string_view* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (arg == "--exe") {
      auto v = value();
      if (!v) return usage_error(PACK_USAGE, "--exe needs a path");
      exe = *v;
    } else if (arg == "-o" || arg == "--output") {
      auto v = value();
      if (!v) return usage_error(PACK_USAGE, "-o needs a file name");
      output = *v;
    } else if (arg == "--quality" || arg == "-q") {
      auto v = value();
      const auto q = v ? parse_number(*v, 0, 11) : std::nullopt;
      if (!q) return usage_error(PACK_USAGE, "--quality needs a number from 0 to 11");
      options.quality = *q;
    } else if (arg == "--jobs" || arg == "-j") {
      auto v = value();
      const auto jobs = v ? parse_number(*v, 1, 1024) : std::nullopt;
      if (!jobs) return usage_error(PACK_USAGE, "--jobs needs a number from 1 to 1024");
      options.jobs = static_cast<unsigned>(*jobs);
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return usage_error(PACK_USAGE, "unknown option " + std::string(arg));
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return usage_error(PACK_USAGE, "more than one folder given");
    }
  }
  // Arguments are all read before these checks, so the order of options on the command line does
  // not matter.
  if (folder.empty()) return usage_error(PACK_USAGE, "no folder given");
  if (exe.empty()) return usage_error(PACK_USAGE, "no executable given (--exe)");
  if (output.empty()) return usage_error(PACK_USAGE, "no output file given (-o)");

  auto files = vxpack::collect_files(folder);
  if (!files) return failure(files.error());
  // The executable, in its stored form, must equal the stored path of one collected file, or
  // nothing is written.
  const std::string executable = vxpack::stored_executable_path(exe);
  bool found = false;
  for (const auto& f : *files) found = found || f.stored_path == executable;
  if (!found) return failure(concat("the executable ", executable, " is not a file in ", folder));

  // Progress only for a person watching: logs and pipes stay quiet.
  vxpack::ProgressLine line(stderr, isatty(STDERR_FILENO) == 1);
  options.progress = [&](const vxpack::PackProgress& p) { line.update(p); };
  if (auto written = vxpack::write_container(*files, executable, options, output); !written) {
    return failure(written.error());
  }
  // Reached only when the container was written; on failure the progress line is not finished.
  line.finish();
  return 0;
}

// ---- choosing the package of a file ----

enum class Choice { main, override_only, both };

// Label is used in every message about the package. The bytes view points into the Opened buffer
// it was taken from.
struct Selected {
  std::string label;
  vx::ByteView bytes;
};

// file holds views into bytes, so the two travel together and bytes must not be changed while file
// is in use.
struct Opened {
  std::vector<std::uint8_t> bytes;
  vxpack::PackageFile file;
};

std::expected<Opened, std::string> open_file(const std::string& path) {
  auto bytes = vxpack::read_file_bytes(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto file = vxpack::open_package_file(*bytes);
  if (!file) return std::unexpected(concat(path, ": ", file.error()));
  // Moving the vector keeps its heap buffer, so the views in file, taken from *bytes, still point
  // into Opened::bytes.
  return Opened{std::move(*bytes), *file};
}

std::string main_label(const vxpack::PackageFile& file, const std::string& path) {
  return file.is_launcher ? concat("built-in package of ", path) : concat("container ", path);
}

std::string override_label(const std::string& path) {
  return concat("override package (\"VXPKG\" resource) of ", path);
}

// The override of a launcher; nothing with the reason when there is none
// (`missing` true) or when it cannot be read (`missing` false).
struct OverrideLookup {
  std::optional<vx::ByteView> bytes;
  std::string why_not;
  // Only meaningful when bytes is empty: it tells the caller whether to print why_not as
  // information (true) or treat it as an error (false).
  bool missing = false;
};

// Four outcomes give no bytes. A container, a missing resource and an empty resource set missing =
// true; a resource that could not be read sets missing = false. Only a non-empty resource gives
// bytes.
OverrideLookup find_override(const vxpack::PackageFile& file, const std::string& path) {
  if (!file.is_launcher) {
    return {std::nullopt, concat(path, " is a package container, not a launcher: it has no override package"), true};
  }
  if (!file.override_resource) {
    return {std::nullopt, concat(path, ": cannot read the override package: ", file.override_resource.error()), false};
  }
  if (!*file.override_resource) {
    return {std::nullopt, concat(path, " has no override package (no \"VXPKG\" resource)"), true};
  }
  const auto& resource = **file.override_resource;
  if (resource.bytes.empty()) {
    return {std::nullopt,
            concat(path, " has no override package: its \"VXPKG\" resource is empty, which the launcher ignores"),
            true};
  }
  return {resource.bytes, "", false};
}

// Prints the reason with the package's label, so callers just return FAILED when nothing comes
// back.
std::optional<vx::Package> parse(const Selected& selected) {
  auto package = vx::parse_package(selected.bytes);
  if (!package) std::fprintf(stderr, "vxpack: the %s is not a valid package container\n", selected.label.c_str());
  return package;
}

// Options shared by list, verify and extract: the package choice, then the
// positional arguments.
struct CommonArgs {
  Choice choice = Choice::main;
  std::vector<std::string> positional;
};

// Options are read in order and the last choice wins, so "--override --builtin" checks only the
// main package. When allow_builtin is false, --builtin is rejected as an unknown option.
std::expected<CommonArgs, std::string> parse_common(const Args& args, bool allow_builtin, Choice default_choice) {
  CommonArgs out;
  out.choice = default_choice;
  for (auto arg : args) {
    if (arg == "--override") {
      out.choice = Choice::override_only;
    } else if (allow_builtin && arg == "--builtin") {
      out.choice = Choice::main;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return std::unexpected("unknown option " + std::string(arg));
    } else {
      out.positional.emplace_back(arg);
    }
  }
  return out;
}

// ---- list ----

int run_list(const Args& args) {
  if (wants_help(args)) return std::fputs(LIST_USAGE, stdout), 0;
  auto common = parse_common(args, false, Choice::main);
  if (!common) return usage_error(LIST_USAGE, common.error());
  if (common->positional.size() != 1) return usage_error(LIST_USAGE, "give one file");
  const std::string& path = common->positional[0];
  auto opened = open_file(path);
  if (!opened) return failure(opened.error());
  const auto& file = opened->file;

  // Looked up even without --override, so that the listing of the main package can mention the
  // override.
  const OverrideLookup override_package = find_override(file, path);
  Selected selected{main_label(file, path), file.main};
  if (common->choice == Choice::override_only) {
    // An absent override is only information for list, so it prints on stdout and exits 0. An
    // override that cannot be read fails.
    if (!override_package.bytes) {
      if (!override_package.missing) return failure(override_package.why_not);
      std::printf("%s\n", override_package.why_not.c_str());
      return 0;
    }
    selected = {override_label(path), *override_package.bytes};
  }
  const auto package = parse(selected);
  if (!package) return FAILED;

  std::uint64_t compressed = 0;
  // Summed in 64 bits so that many large entries cannot overflow the total.
  for (const auto& e : package->entries) compressed += e.data.size();
  std::printf("%s: %zu bytes\n", selected.label.c_str(), selected.bytes.size());
  std::printf("executable: \"%s\"\n", vxpack::printable(package->executable).c_str());
  std::printf("entries: %zu, %llu bytes compressed\n", package->entries.size(),
              static_cast<unsigned long long>(compressed));
  for (const auto& e : package->entries) {
    // The raw digest bytes are shown through printable, which escapes control and non-UTF-8 bytes,
    // not as hex.
    const std::string_view digest(reinterpret_cast<const char*>(e.digest.data()), e.digest.size());
    std::printf("%12zu  %s  %s\n", e.data.size(), vxpack::printable(digest).c_str(), vxpack::printable(e.path).c_str());
  }
  if (file.is_launcher && common->choice == Choice::main) {
    if (override_package.bytes) {
      std::printf("%s also has an override package (\"VXPKG\" resource, %zu bytes): see it with --override\n",
                  path.c_str(), override_package.bytes->size());
    } else {
      std::printf("%s\n", override_package.why_not.c_str());
    }
  }
  // With override_only, this line is reached only after find_override returned bytes, which
  // requires override_resource to hold a resource, so both dereferences find one.
  if (common->choice == Choice::override_only && (*file.override_resource)->languages > 1) {
    std::printf("note: the \"VXPKG\" resource exists in %zu languages; this is the first\n",
                (*file.override_resource)->languages);
  }
  return 0;
}

// ---- verify ----

int verify_one(const Selected& selected) {
  const auto package = parse(selected);
  if (!package) return FAILED;
  const vxpack::PackageCheck check = vxpack::check_package(*package);
  for (const auto& [index, problem] : check.problems) {
    // Both labels are eight characters wide, so the entry columns line up.
    const char* kind = problem.state == vxpack::EntryState::damaged_stream ? "DAMAGED " : "MISMATCH";
    // Entries are numbered from 1 for the user; index itself is 0-based.
    std::printf("%s entry %zu, %s: %s\n", kind, index + 1, vxpack::printable(package->entries[index].path).c_str(),
                problem.detail.c_str());
  }
  if (check.problems.empty()) {
    std::printf("%s: OK (%zu entries, %llu bytes decoded)\n", selected.label.c_str(), package->entries.size(),
                static_cast<unsigned long long>(check.decoded_size));
    return 0;
  }
  std::printf("%s: FAILED (%zu of %zu entries have problems)\n", selected.label.c_str(), check.problems.size(),
              package->entries.size());
  return FAILED;
}

int run_verify(const Args& args) {
  if (wants_help(args)) return std::fputs(VERIFY_USAGE, stdout), 0;
  // Of a launcher, both packages unless one is chosen.
  auto common = parse_common(args, true, Choice::both);
  if (!common) return usage_error(VERIFY_USAGE, common.error());
  if (common->positional.size() != 1) return usage_error(VERIFY_USAGE, "give one file");
  const std::string& path = common->positional[0];
  auto opened = open_file(path);
  if (!opened) return failure(opened.error());
  const auto& file = opened->file;

  const OverrideLookup override_package = find_override(file, path);
  int status = 0;
  // verify_one and failure return only 0 or FAILED, so OR-ing the results gives nonzero if any
  // check failed.
  if (common->choice != Choice::override_only) status |= verify_one({main_label(file, path), file.main});
  // The override is checked when asked for, or by default for a launcher. A container with the
  // default choice gets only the main check. A container with --override fails, because
  // find_override reports that it has no override.
  if (common->choice == Choice::override_only || (common->choice == Choice::both && file.is_launcher)) {
    if (override_package.bytes) {
      status |= verify_one({override_label(path), *override_package.bytes});
    } else if (common->choice == Choice::override_only || !override_package.missing) {
      status |= failure(override_package.why_not);
    } else {
      std::printf("%s\n", override_package.why_not.c_str());
    }
  }
  return status == 0 ? 0 : FAILED;
}

// ---- extract ----

int run_extract(const Args& args) {
  if (wants_help(args)) return std::fputs(EXTRACT_USAGE, stdout), 0;
  auto common = parse_common(args, false, Choice::main);
  if (!common) return usage_error(EXTRACT_USAGE, common.error());
  if (common->positional.size() != 2) return usage_error(EXTRACT_USAGE, "give a file and a folder");
  const std::string& path = common->positional[0];
  const std::string& folder = common->positional[1];
  auto opened = open_file(path);
  if (!opened) return failure(opened.error());
  const auto& file = opened->file;

  Selected selected{main_label(file, path), file.main};
  if (common->choice == Choice::override_only) {
    // Unlike list, any lack of an override package is a failure here, whether it is absent or
    // unreadable.
    const OverrideLookup override_package = find_override(file, path);
    if (!override_package.bytes) return failure(override_package.why_not);
    selected = {override_label(path), *override_package.bytes};
  }
  const auto package = parse(selected);
  if (!package) return FAILED;
  // Each skip and mismatch line goes to stderr with the program prefix, while the summary goes to
  // stdout.
  auto summary = vxpack::extract_package(
      *package, folder, [](const std::string& line) { std::fprintf(stderr, "vxpack: %s\n", line.c_str()); });
  if (!summary) return failure(summary.error());
  std::printf("%s: %zu files written to %s", selected.label.c_str(), summary->written, folder.c_str());
  if (summary->skipped > 0) std::printf(", %zu skipped", summary->skipped);
  if (summary->mismatched > 0) std::printf(", %zu with a wrong digest", summary->mismatched);
  std::printf("\n");
  // Mismatched files are kept on disk but still make the exit code 1.
  return summary->skipped == 0 && summary->mismatched == 0 ? 0 : FAILED;
}

}  // namespace

// With no arguments, the usage goes to stderr and the exit code is 2; an explicit help request
// prints it on stdout and exits 0.
int main(int argc, char** argv) {
  const Args args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(USAGE, args.empty() ? stderr : stdout);
    return args.empty() ? USAGE_ERROR : 0;
  }
  // The command's own arguments, without the command word.
  const Args rest(args.begin() + 1, args.end());
  if (args[0] == "pack") return run_pack(rest);
  if (args[0] == "list") return run_list(rest);
  if (args[0] == "verify") return run_verify(rest);
  if (args[0] == "extract") return run_extract(rest);
  return usage_error(USAGE, "unknown command " + std::string(args[0]));
}
