// Decoding of one complete Brotli stream into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "package/package.h"

namespace vx {

struct DecodeResult {
  std::vector<std::uint8_t> content;  // everything decoded, also before an error
  bool complete = false;              // the stream ended properly
};

DecodeResult decode_brotli(ByteView compressed);

}  // namespace vx
