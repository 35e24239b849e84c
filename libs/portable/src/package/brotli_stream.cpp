#include "package/brotli_stream.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace vx {
namespace {

constexpr std::size_t FIRST_BLOCK = std::size_t{64} << 10;
constexpr std::size_t LARGEST_BLOCK = std::size_t{4} << 20;

// The decoder reads its input in slices of this size. When a slice is used up
// the decoder hands out what it has decoded so far; after an error it hands
// out nothing more, so the slices bound how much decoded data a damaged stream
// can take with it.
constexpr std::size_t INPUT_SLICE = 4096;

}  // namespace

void ContentBuffer::append(ByteView bytes) {
  while (!bytes.empty()) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      // Blocks grow with the content, so small files take one small block and
      // large ones a few dozen at most.
      blocks_.emplace_back().reserve(std::clamp(size_, FIRST_BLOCK, LARGEST_BLOCK));
    }
    auto& block = blocks_.back();
    const std::size_t n = std::min(bytes.size(), block.capacity() - block.size());
    block.insert(block.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    size_ += n;
    bytes = bytes.subspan(n);
  }
}

std::vector<ByteView> ContentBuffer::pieces() const { return {blocks_.begin(), blocks_.end()}; }

DecodeResult decode_brotli(ByteView compressed, std::size_t max_output) {
  DecodeResult result;
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return result;
  const std::uint8_t* next_in = compressed.data();
  std::size_t left = compressed.size();
  for (;;) {
    std::size_t avail_in = std::min(left, INPUT_SLICE);
    const std::uint8_t* const slice = next_in;
    std::size_t avail_out = 0;
    const BrotliDecoderResult r =
        BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, nullptr, nullptr);
    left -= static_cast<std::size_t>(next_in - slice);
    // Take the decoder's own output, so no intermediate buffer is needed.
    std::size_t size = 0;
    const std::uint8_t* out = BrotliDecoderTakeOutput(state.get(), &size);
    if (size > 0) result.content.append({out, size});
    if (result.content.size() > max_output) return result;  // over the caller's cap
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      result.complete = true;
      return result;
    }
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && left == 0) return result;  // truncated
    if (r == BROTLI_DECODER_RESULT_ERROR) return result;
  }
}

}  // namespace vx
