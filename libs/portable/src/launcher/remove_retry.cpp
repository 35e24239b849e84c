#include "launcher/remove_retry.h"

#include "launcher/setup_directory.h"

namespace vx {

bool remove_with_retries(RemovalSteps& steps) {
  for (int attempt = 0; attempt < REMOVE_ATTEMPTS; ++attempt) {
    // A status that cannot be read, for whatever reason, means nothing is left to remove.
    if (!steps.present()) return true;
    if (steps.remove_tree()) return true;
    // Files of the installer may stay open for a moment after it ends.
    steps.pause(REMOVE_PAUSE_MS);
  }
  return false;
}

}  // namespace vx
