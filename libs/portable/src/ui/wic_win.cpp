/*
 * Wraps WIC for the splash: it loads WICConvertBitmapSource from the system DLL, creates imaging
 * factories, opens decoders over in-memory bytes, and turns a frame, scaled or not, into a
 * top-down premultiplied BGRA DIB section through to_bitmap. Each failure returns a SplashError
 * that names the call, with its HRESULT or GetLastError value.
 */
#include "ui/wic_win.h"

#include <objbase.h>
#include <shlwapi.h>

#include <limits>

namespace vx {
namespace {

// HRESULT failures are negative, so splash_diagnostic prints them in hexadecimal.
SplashError com_error(const char* call, HRESULT result) { return {call, result}; }

// The DWORD widens to a non-negative int64, so it prints in decimal.
SplashError last_error(const char* call) { return {call, static_cast<std::int64_t>(GetLastError())}; }

// The source converted to premultiplied BGRA and copied into a new top-down
// 32-bit DIB section.
std::expected<OwnedBitmap, SplashError> to_bitmap(const WicConverter& converter, IWICBitmapSource& source) {
  ComRef<IWICBitmapSource> converted;
  if (const HRESULT hr = converter.convert(GUID_WICPixelFormat32bppPBGRA, &source, converted.put()); FAILED(hr)) {
    return std::unexpected(com_error("WICConvertBitmapSource", hr));
  }
  UINT width = 0;
  UINT height = 0;
  if (const HRESULT hr = converted->GetSize(&width, &height); FAILED(hr)) {
    return std::unexpected(com_error("IWICBitmapSource::GetSize", hr));
  }
  // The size is computed in 64 bits so that it can be checked before narrowing to UINT. For 32x32,
  // the stride is 128 and the buffer is 4096 bytes.
  const std::uint64_t stride = std::uint64_t{width} * 4;
  const std::uint64_t buffer_size = stride * height;
  // Width needs no check of its own: a buffer of at most UINT max with height of at least 1 bounds
  // width to 1073741823, which is below LONG's maximum.
  if (width == 0 || height == 0 || height > static_cast<UINT>(std::numeric_limits<LONG>::max()) ||
      buffer_size > std::numeric_limits<UINT>::max()) {
    return std::unexpected(SplashError{"image size out of range", -1});
  }

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down rows, as WIC delivers them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The screen DC is needed only for CreateDIBSection and is released straight afterwards.
  const HDC screen = GetDC(nullptr);
  OwnedBitmap bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // This is read before ReleaseDC, which could overwrite the last error.
  const DWORD dib_error = GetLastError();
  ReleaseDC(nullptr, screen);
  if (!bitmap || bits == nullptr) return std::unexpected(SplashError{"CreateDIBSection", dib_error});

  // A null rectangle copies the whole image; 32-bit rows need no padding, so the DIB's rows use
  // this stride.
  if (const HRESULT hr = converted->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(buffer_size),
                                               static_cast<BYTE*>(bits));
      FAILED(hr)) {
    return std::unexpected(com_error("IWICBitmapSource::CopyPixels", hr));
  }
  return bitmap;
}

}  // namespace

std::expected<WicConverter, SplashError> load_wic_converter() {
  // Searching only the system directory keeps another copy of windowscodecs.dll from being loaded.
  // The library stays in converter, keeping convert callable while converter lives.
  WicConverter converter{LibraryModule(LoadLibraryExW(L"windowscodecs.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))};
  if (!converter.library.get()) return std::unexpected(last_error("LoadLibraryExW(windowscodecs.dll)"));
  const FARPROC proc = GetProcAddress(converter.library.get(), "WICConvertBitmapSource");
  if (proc == nullptr) return std::unexpected(last_error("GetProcAddress(WICConvertBitmapSource)"));
  // The cast goes through a plain function pointer type before reaching the real signature.
  converter.convert = reinterpret_cast<WicConverter::Convert>(reinterpret_cast<void (*)()>(proc));
  return converter;
}

std::expected<ComRef<IWICImagingFactory>, SplashError> create_imaging_factory() {
  ComRef<IWICImagingFactory> factory;
  // This needs COM to be initialised on the calling thread, which start_window_shell does.
  if (const HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IWICImagingFactory, factory.put_void());
      FAILED(hr)) {
    return std::unexpected(com_error("CoCreateInstance(WICImagingFactory)", hr));
  }
  return factory;
}

std::expected<ComRef<IWICBitmapDecoder>, SplashError> open_image_decoder(IWICImagingFactory& factory,
                                                                         std::span<const std::uint8_t> bytes) {
  // SHCreateMemStream takes a UINT size, so larger spans are refused before the cast.
  if (bytes.size() > std::numeric_limits<UINT>::max()) return std::unexpected(SplashError{"image too large", -1});
  ComRef<IStream> stream;
  *stream.put() = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  // SHCreateMemStream reports failure only by returning null, so E_OUTOFMEMORY is recorded for it.
  if (!stream) return std::unexpected(SplashError{"SHCreateMemStream", E_OUTOFMEMORY});
  ComRef<IWICBitmapDecoder> decoder;
  if (const HRESULT hr =
          factory.CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
      FAILED(hr)) {
    return std::unexpected(com_error("CreateDecoderFromStream", hr));
  }
  return decoder;
}

std::expected<OwnedBitmap, SplashError> decode_scaled_frame(IWICImagingFactory& factory, const WicConverter& converter,
                                                            IWICBitmapDecoder& decoder, UINT index, Size size) {
  ComRef<IWICBitmapFrameDecode> frame;
  if (const HRESULT hr = decoder.GetFrame(index, frame.put()); FAILED(hr)) {
    return std::unexpected(com_error("IWICBitmapDecoder::GetFrame", hr));
  }
  ComRef<IWICBitmapScaler> scaler;
  if (const HRESULT hr = factory.CreateBitmapScaler(scaler.put()); FAILED(hr)) {
    return std::unexpected(com_error("CreateBitmapScaler", hr));
  }
  // The frame is resampled to exactly `size` with cubic interpolation, whatever its own aspect
  // ratio.
  if (const HRESULT hr = scaler->Initialize(frame.get(), static_cast<UINT>(size.width), static_cast<UINT>(size.height),
                                            WICBitmapInterpolationModeCubic);
      FAILED(hr)) {
    return std::unexpected(com_error("IWICBitmapScaler::Initialize", hr));
  }
  return to_bitmap(converter, *scaler.get());
}

std::expected<OwnedBitmap, SplashError> decode_image(const WicConverter& converter,
                                                     std::span<const std::uint8_t> bytes) {
  // This factory is separate from the splash's own and is released when decode_image returns.
  auto factory = create_imaging_factory();
  if (!factory) return std::unexpected(factory.error());
  auto decoder = open_image_decoder(*factory->get(), bytes);
  if (!decoder) return std::unexpected(decoder.error());
  ComRef<IWICBitmapFrameDecode> frame;
  // Only the first frame is decoded, at its own size.
  if (const HRESULT hr = (*decoder)->GetFrame(0, frame.put()); FAILED(hr)) {
    return std::unexpected(com_error("IWICBitmapDecoder::GetFrame", hr));
  }
  return to_bitmap(converter, *frame.get());
}

}  // namespace vx
