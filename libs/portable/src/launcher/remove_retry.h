// The retry rule of the final removal of the setup directory, apart from the
// file system, so that it can be checked without waiting.
#pragma once

namespace vx {

// What one removal attempt needs from the platform.
class RemovalSteps {
 public:
  virtual ~RemovalSteps() = default;
  // Whether the directory's status can be queried (links followed).
  virtual bool present() = 0;
  // One recursive removal of the whole tree; true when it succeeded.
  virtual bool remove_tree() = 0;
  virtual void pause(unsigned milliseconds) = 0;
};

// Up to REMOVE_ATTEMPTS attempts, each paused by REMOVE_PAUSE_MS when it
// fails, the last one included. True when the directory is gone (or was never
// there); false when every attempt failed.
bool remove_with_retries(RemovalSteps& steps);

}  // namespace vx
