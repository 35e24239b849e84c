#include <windows.h>

#include <filesystem>
#include <fstream>

#include "package/brotli_stream.h"
#include "package/unpack.h"
#include "text/utf.h"

namespace vx {

// Minimal form; the digest check, the output lines and the containment rule
// follow with the unpacking work.
void unpack_package(const Package& package, const SetupDirectory& setup_directory) {
  for (const auto& entry : package.entries) {
    std::u16string out = setup_directory.path;
    if (!out.empty() && out.back() != u'\\' && out.back() != u'/') out.push_back(u'\\');
    out += utf8_to_utf16(entry.path);
    const std::filesystem::path path(std::wstring(out.begin(), out.end()));
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const DecodeResult decoded = decode_brotli(entry.data);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(decoded.content.data()),
               static_cast<std::streamsize>(decoded.content.size()));
  }
}

}  // namespace vx
