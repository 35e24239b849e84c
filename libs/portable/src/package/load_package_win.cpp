#include <windows.h>

#include "package/builtin_package.h"
#include "package/load_package.h"

namespace vx {
namespace {

// The "VXPKG" RCDATA resource of the launcher's own file, or nothing when it is
// missing, empty or cannot be loaded. Resource memory belongs to the loaded
// image and stays valid for the whole process, so nothing is released.
std::optional<ByteView> find_override_resource() {
  HRSRC info = FindResourceW(nullptr, L"VXPKG", RT_RCDATA);
  if (info == nullptr) return std::nullopt;
  const DWORD size = SizeofResource(nullptr, info);
  if (size == 0) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, info);
  if (loaded == nullptr) return std::nullopt;
  const void* bytes = LockResource(loaded);
  if (bytes == nullptr) return std::nullopt;
  return ByteView(static_cast<const std::uint8_t*>(bytes), size);
}

}  // namespace

std::expected<Package, std::string> load_package() {
  return select_package(find_override_resource(), builtin_package());
}

}  // namespace vx
