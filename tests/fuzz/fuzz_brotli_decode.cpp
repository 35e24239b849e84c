// Arbitrary compressed streams, decoded as the unpacker decodes them: no
// crash, no hang, and the content pieces add up to the reported size. A tiny
// stream can expand to gigabytes, so the fuzzer caps the decoded size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "package/brotli_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t CAP = std::size_t{64} << 20;
  const vx::DecodeResult result = vx::decode_brotli(vx::ByteView(data, size), CAP);
  std::size_t total = 0;
  for (const auto& piece : result.content.pieces()) total += piece.size();
  if (total != result.content.size()) std::abort();
  return 0;
}
