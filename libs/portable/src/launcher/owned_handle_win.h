// Ownership of a kernel handle (file, process, thread).
#pragma once

#include <windows.h>

namespace vx {

// Closes the handle on every way out. Null and INVALID_HANDLE_VALUE, the two
// failure values of the Win32 calls that make handles, hold nothing.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (valid()) CloseHandle(handle_);
  }

  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace vx
