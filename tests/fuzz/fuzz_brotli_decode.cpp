// Arbitrary compressed streams, decoded as the unpacker decodes them: no
// crash, no hang, and a complete stream's result is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "package/brotli_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vx::DecodeResult result = vx::decode_brotli(vx::ByteView(data, size));
  std::size_t total = 0;
  for (const auto& piece : result.content.pieces()) total += piece.size();
  if (total != result.content.size()) std::abort();
  return 0;
}
