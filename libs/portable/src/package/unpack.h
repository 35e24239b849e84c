// Unpacking of every entry of the run's package below the setup directory.
#pragma once

#include "launcher/setup_directory.h"
#include "package/package.h"

namespace vx {

// Writes every entry; single-entry problems are dropped.
void unpack_package(const Package& package, const SetupDirectory& setup_directory);

}  // namespace vx
