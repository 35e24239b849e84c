/*
 * Recognises a verified update file's name by an exact prefix and suffix.
 */
#include "launcher/update_cleanup.h"

namespace vx {

bool is_verified_update_file_name(std::string_view file_name) {
  return file_name.size() >= 16 && file_name.starts_with("brivex-verified-") && file_name.ends_with(".exe");
}

}  // namespace vx
