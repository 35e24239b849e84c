#include "package/brotli_stream.h"

#include <brotli/decode.h>

#include <memory>

namespace vx {

DecodeResult decode_brotli(ByteView compressed) {
  DecodeResult result;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return result;
  const std::uint8_t* next_in = compressed.data();
  std::size_t avail_in = compressed.size();
  for (;;) {
    std::size_t avail_out = 0;
    const BrotliDecoderResult r =
        BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, nullptr, nullptr);
    // Take the decoder's own output buffer, so no intermediate copy is made.
    std::size_t size = 0;
    const std::uint8_t* out = BrotliDecoderTakeOutput(state.get(), &size);
    if (size > 0) result.content.insert(result.content.end(), out, out + size);
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      result.complete = true;
      return result;
    }
    if (r != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return result;  // error or truncated
  }
}

}  // namespace vx
