// Decoding of one complete Brotli stream into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "package/package.h"

namespace vx {

// The decoded bytes of one entry. They are kept as a list of blocks, so that
// growing never copies what is already there: the memory held stays close to
// the content's size instead of reaching twice it while a single buffer is
// reallocated.
class ContentBuffer {
 public:
  void append(ByteView bytes);
  std::size_t size() const { return size_; }
  // The content in order, as consecutive pieces.
  std::vector<ByteView> pieces() const;

 private:
  std::vector<std::vector<std::uint8_t>> blocks_;
  std::size_t size_ = 0;
};

struct DecodeResult {
  ContentBuffer content;  // everything decoded, also before an error
  bool complete = false;  // the stream ended properly
};

// Decodes the stream in place (the compressed bytes are not copied). A
// complete stream yields exactly its content; a damaged or truncated one
// yields the bytes the decoder delivered before it stopped.
// `max_output` lets a caller that must bound its memory (a fuzzer) stop once
// more than that many bytes have been decoded; the unpacker sets no bound.
DecodeResult decode_brotli(ByteView compressed, std::size_t max_output = SIZE_MAX);

}  // namespace vx
