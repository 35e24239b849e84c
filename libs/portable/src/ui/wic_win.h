// Decoding of the splash images with the Windows Imaging Component into
// ready-to-draw bitmaps (top-down DIB sections of premultiplied BGRA).
#pragma once

#include <wincodec.h>
#include <windows.h>

#include <cstdint>
#include <expected>
#include <span>

#include "ui/geometry.h"
#include "ui/splash_diagnostic.h"
#include "ui/win_handles_win.h"

namespace vx {

// WICConvertBitmapSource, a plain export of windowscodecs.dll rather than a
// COM method. The library is loaded from the system directory only: the
// launcher often starts from a downloads folder, where a planted DLL of that
// name must never be picked up.
struct WicConverter {
  using Convert = HRESULT(WINAPI*)(REFWICPixelFormatGUID format, IWICBitmapSource* source,
                                   IWICBitmapSource** converted);
  LibraryModule library;
  Convert convert = nullptr;
};

std::expected<WicConverter, SplashError> load_wic_converter();

std::expected<ComRef<IWICImagingFactory>, SplashError> create_imaging_factory();

// A decoder over `bytes` (read in place; they must outlive the decoder). The
// memory stream is released as soon as the decoder holds it.
std::expected<ComRef<IWICBitmapDecoder>, SplashError> open_image_decoder(IWICImagingFactory& factory,
                                                                         std::span<const std::uint8_t> bytes);

// Frame `index`, scaled to `size` with cubic interpolation.
std::expected<OwnedBitmap, SplashError> decode_scaled_frame(IWICImagingFactory& factory, const WicConverter& converter,
                                                            IWICBitmapDecoder& decoder, UINT index, Size size);

// The first frame of an image at its own size, decoded with an imaging factory
// of its own that is released again before returning.
std::expected<OwnedBitmap, SplashError> decode_image(const WicConverter& converter,
                                                     std::span<const std::uint8_t> bytes);

}  // namespace vx
