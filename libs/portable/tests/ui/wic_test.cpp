// Decoding of the splash images under Wine.
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "ui/splash_art.h"
#include "ui/wic_win.h"

namespace vx {
namespace {

// WIC objects are COM objects, so each test initialises COM on its thread, and TearDown balances
// it with CoUninitialize.
class WicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }
};

// Lowercases so the two paths compare without regard to case, as Windows file names do.
std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

TEST_F(WicTest, ConverterComesFromTheSystemDirectory) {
  const auto converter = load_wic_converter();
  ASSERT_TRUE(converter) << converter.error().what;
  ASSERT_NE(converter->convert, nullptr);
  wchar_t module[MAX_PATH];
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(converter->library.get(), module, MAX_PATH), 0u);
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  // The converter's module must be windowscodecs.dll loaded from the system directory, not one
  // found elsewhere on the search path.
  EXPECT_EQ(lower(module), lower(std::wstring(system) + L"\\windowscodecs.dll"));
}

// Premultiplied BGRA pixels of a bitmap made by the decoder.
std::vector<std::uint32_t> pixels_of(HBITMAP bitmap, LONG expected_width, LONG expected_height) {
  DIBSECTION section{};
  // A byte count equal to a full DIBSECTION is only returned for a DIB section, which proves that
  // the bitmap has directly readable bits.
  EXPECT_EQ(GetObjectW(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
  EXPECT_EQ(section.dsBm.bmWidth, expected_width);
  EXPECT_EQ(section.dsBm.bmHeight, expected_height);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
  // Copies width * height 32-bit pixels straight from the section's bits, for example 96 * 32 =
  // 3072 for the wordmark.
  return {bits, bits + static_cast<std::size_t>(expected_width) * expected_height};
}

TEST_F(WicTest, WordmarkDecodesAtItsOwnSizeWithAlpha) {
  const auto converter = load_wic_converter();
  ASSERT_TRUE(converter);
  const auto wordmark = decode_image(*converter, WORDMARK_PNG);
  ASSERT_TRUE(wordmark) << wordmark.error().what;
  const auto pixels = pixels_of(wordmark->get(), 96, 32);
  // Transparent corners, opaque white inside the letters, and every pixel
  // premultiplied: white scaled by its alpha.
  EXPECT_EQ(pixels.front(), 0u);
  EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu), 300);
  for (const std::uint32_t p : pixels) {
    // Premultiplied white means each colour byte equals alpha, so alpha 0x80 gives 0x80808080 and
    // opaque white gives 0xFFFFFFFF.
    const std::uint32_t alpha = p >> 24;
    ASSERT_EQ(p & 0xFF, alpha);
    ASSERT_EQ((p >> 8) & 0xFF, alpha);
    ASSERT_EQ((p >> 16) & 0xFF, alpha);
  }
}

TEST_F(WicTest, SpinnerFramesScaleToThirtyTwoPixels) {
  const auto converter = load_wic_converter();
  ASSERT_TRUE(converter);
  auto factory = create_imaging_factory();
  ASSERT_TRUE(factory);
  auto decoder = open_image_decoder(*factory->get(), SPINNER_GIF);
  ASSERT_TRUE(decoder);
  UINT count = 0;
  ASSERT_TRUE(SUCCEEDED((*decoder)->GetFrameCount(&count)));
  EXPECT_EQ(count, 33u);
  // Frames 0, 17 and 32 sample the first, a middle and the last of the 33.
  for (const UINT index : {0u, 17u, 32u}) {
    const auto frame = decode_scaled_frame(*factory->get(), *converter, *decoder->get(), index, {32, 32});
    ASSERT_TRUE(frame) << frame.error().what;
    const auto pixels = pixels_of(frame->get(), 32, 32);
    EXPECT_EQ(pixels.front(), 0u);  // transparent corner
    // Each sampled frame must also hold at least one fully opaque pixel beside its transparent
    // corner.
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; }));
  }
}

}  // namespace
}  // namespace vx
