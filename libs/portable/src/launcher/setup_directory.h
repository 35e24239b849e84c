// Naming of the per-run directory (platform-neutral decisions).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// The absolute path of the per-run directory.
struct SetupDirectory {
  std::u16string path;
};

inline constexpr std::string_view DEFAULT_SETUP_STEM = "brivex";
inline constexpr int REMOVE_ATTEMPTS = 10;
inline constexpr unsigned REMOVE_PAUSE_MS = 150;

// Lower-cased file stem of the stored executable path, DEFAULT_SETUP_STEM when
// the path yields none.
std::string setup_stem(std::string_view executable);

// "{stem}-setup-{pid}".
std::string setup_directory_name(std::string_view executable, std::uint32_t pid);

// The ordinary Windows join: a backslash between the two parts unless `base`
// already ends with a slash or backslash.
std::u16string join_path(std::u16string_view base, std::u16string_view rest);

}  // namespace vx
