// vxpack: makes package containers for the Vexadrom setup launcher.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "container_writer.h"

namespace {

constexpr const char* USAGE =
    "usage: vxpack pack [--quality N] --exe PATH -o OUTPUT FOLDER\n"
    "\n"
    "  pack   compresses every file below FOLDER into a container; PATH is the\n"
    "         installer to launch, relative to FOLDER (for example .\\Setup.exe)\n"
    "         --quality N   Brotli quality 0-11 (default 11)\n";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "vxpack: %s\n\n%s", message.c_str(), USAGE);
  return 2;
}

int run_pack(const std::vector<std::string_view>& args) {
  std::string exe, output, folder;
  vxpack::PackOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&]() -> const std::string_view* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (arg == "--exe") {
      auto v = value();
      if (!v) return usage_error("--exe needs a path");
      exe = *v;
    } else if (arg == "-o" || arg == "--output") {
      auto v = value();
      if (!v) return usage_error("-o needs a file name");
      output = *v;
    } else if (arg == "--quality" || arg == "-q") {
      auto v = value();
      int q = -1;
      if (!v || std::from_chars(v->data(), v->data() + v->size(), q).ec != std::errc() || q < 0 || q > 11) {
        return usage_error("--quality needs a number from 0 to 11");
      }
      options.quality = q;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return usage_error("unknown option " + std::string(arg));
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return usage_error("more than one folder given");
    }
  }
  if (folder.empty()) return usage_error("no folder given");
  if (exe.empty()) return usage_error("no executable given (--exe)");
  if (output.empty()) return usage_error("no output file given (-o)");

  auto files = vxpack::collect_files(folder);
  if (!files) {
    std::fprintf(stderr, "vxpack: %s\n", files.error().c_str());
    return 1;
  }
  const std::string executable = vxpack::stored_executable_path(exe);
  bool found = false;
  for (const auto& f : *files) found = found || f.stored_path == executable;
  if (!found) {
    std::fprintf(stderr, "vxpack: the executable %s is not a file in %s\n", executable.c_str(), folder.c_str());
    return 1;
  }
  if (auto written = vxpack::write_container(*files, executable, options, output); !written) {
    std::fprintf(stderr, "vxpack: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(USAGE, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "pack") return run_pack({args.begin() + 1, args.end()});
  return usage_error("unknown command " + std::string(args[0]));
}
