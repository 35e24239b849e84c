// The splash artwork compiled into the launcher (art/splash_art.S); made by
// art/make_art.py.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
extern const std::uint8_t vx_spinner_gif_begin[];
extern const std::uint8_t vx_spinner_gif_end[];
extern const std::uint8_t vx_wordmark_png_begin[];
extern const std::uint8_t vx_wordmark_png_end[];
}

namespace vx {

// The busy spinner: a 200x200 GIF of 33 frames, each covering the whole
// screen; light grey on transparency.
inline const std::span<const std::uint8_t> SPINNER_GIF{vx_spinner_gif_begin, vx_spinner_gif_end};

// The brand wordmark: a 96x32 RGBA PNG, the word Brivex in white on
// transparency.
inline const std::span<const std::uint8_t> WORDMARK_PNG{vx_wordmark_png_begin, vx_wordmark_png_end};

}  // namespace vx
