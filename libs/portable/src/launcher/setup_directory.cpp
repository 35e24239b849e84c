#include "launcher/setup_directory.h"

namespace vx {

// Minimal form; the full stem rule follows with the setup-directory work.
std::string setup_stem(std::string_view executable) {
  const auto slash = executable.find_last_of("\\/");
  std::string name(slash == std::string_view::npos ? executable : executable.substr(slash + 1));
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name.empty() ? std::string(DEFAULT_SETUP_STEM) : name;
}

std::string setup_directory_name(std::string_view executable, std::uint32_t pid) {
  return setup_stem(executable) + "-setup-" + std::to_string(pid);
}

std::u16string join_path(std::u16string_view base, std::u16string_view rest) {
  std::u16string out(base);
  if (!out.empty() && out.back() != u'\\' && out.back() != u'/') out.push_back(u'\\');
  out.append(rest);
  return out;
}

}  // namespace vx
