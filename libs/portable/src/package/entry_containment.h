// Whether an entry's stored path keeps its file inside the setup directory.
#pragma once

#include <string_view>

namespace vx {

// True when the stored path, joined to the setup directory, names a place
// inside it (the directory itself included) the way Windows resolves the
// joined path. Refused: a drive, root, UNC or device-namespace prefix; a ".."
// that climbs above the setup directory at any point; a colon anywhere (drive
// or stream syntax); control characters; names made only of dots and blanks
// other than "." and "..", which Windows may trim into something else; and
// DOS device names (CON, NUL, COM1, ... also with an extension), which Windows
// opens as devices wherever they appear.
bool is_contained_entry_path(std::string_view stored_path);

}  // namespace vx
