#include "launcher/update_cleanup.h"

namespace vx {

// Minimal form; the MoveFileExW scheduling follows with the command-line work.
void schedule_update_cleanup() {}

}  // namespace vx
