// A verified update file started with "--update" deletes itself at restart.
#pragma once

#include <string_view>

namespace vx {

// "brivex-verified-" ... ".exe", case-sensitive, at least 16 bytes.
bool is_verified_update_file_name(std::string_view file_name);

// Asks Windows to delete the launcher's own file at the next restart when its
// name marks a verified update file. Problems only reach standard error.
void schedule_update_cleanup();

}  // namespace vx
