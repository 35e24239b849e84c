// Directory trees with plain Win32 calls: creation with missing ancestors and
// recursive removal that never follows links.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace vx {

// The attributes of what the path names, links followed; nothing when that
// status cannot be queried (absent, or a dangling link).
std::optional<DWORD> followed_attributes(const std::wstring& path);

// Whether the path's status can be queried with links followed (a dangling
// link counts as absent).
bool path_present(const std::wstring& path);

// Creates the directory and every missing ancestor. An existing directory is
// success. Returns ERROR_SUCCESS or the system error code.
DWORD create_directories(const std::wstring& path);

// Removes the directory at `path` with everything in it. A symbolic link or
// junction, at the top or inside, is removed itself and its target is left
// alone; a read-only attribute is cleared when it stands in the way; an entry
// that vanishes meanwhile counts as removed. A plain file at `path` is not a
// tree and is left untouched (ERROR_DIRECTORY). Keeps going past entries it
// cannot delete and returns the first such error, or ERROR_SUCCESS.
DWORD remove_tree(const std::wstring& path);

}  // namespace vx
