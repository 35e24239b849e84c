// Fixtures of the packer's tests: Brotli streams from the real encoder,
// minimal PE images made by hand, and scratch folders.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vxpack::test {

inline std::string brotli(std::string_view content, int quality = 5) {
  // BrotliEncoderMaxCompressedSize returns 0 when the input is too large for its bound, hence the
  // fallback size.
  std::size_t size = BrotliEncoderMaxCompressedSize(content.size());
  if (size == 0) size = content.size() + 1024;
  std::string out(size, '\0');
  BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                        reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  // The encoder rewrites size with the compressed length, so the string is trimmed to the stream.
  out.resize(size);
  return out;
}

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Text that compresses somewhat, so streams have a realistic shape.
inline std::string sample_content(std::size_t size, unsigned seed) {
  // The fixed seed makes the text repeat exactly between runs. Words come from 500 variants, about
  // one in nine is followed by a newline, and resize cuts the last word to the exact size.
  std::mt19937 random(seed);
  std::string out;
  out.reserve(size);
  while (out.size() < size) out += "word" + std::to_string(random() % 500) + (random() % 9 == 0 ? "\n" : " ");
  out.resize(size);
  return out;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "vxpack-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder, so each test gets a folder of
    // its own.
    path_ = mkdtemp(name.data());
  }
  ~ScratchDir() {
    // Removal errors are ignored, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted so that the folder is removed only once.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  void write(const std::filesystem::path& relative, std::string_view content) const {
    // Parent folders are created first, so relative paths with subfolders work; binary mode keeps
    // the bytes unchanged.
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A resource of a hand-made image: numeric type, string name, language.
struct TestResource {
  // Entries that share a type and a name become languages of one name, in the order given.
  std::uint16_t type;
  std::u16string name;
  std::uint16_t language;
  std::string data;
};

// Minimal PE32+ images: headers, a section table and section contents laid
// out as a linker does (file alignment 0x200, section alignment 0x1000).
class PeBuilder {
 public:
  // A virtual size of 0 means the length of the contents; a larger value lets a section claim more
  // than its data in the file.
  PeBuilder& section(std::string name, std::string contents, std::uint32_t virtual_size = 0) {
    sections_.push_back({std::move(name), std::move(contents), virtual_size ? virtual_size : 0, false});
    if (sections_.back().virtual_size == 0)
      sections_.back().virtual_size = static_cast<std::uint32_t>(sections_.back().contents.size());
    return *this;
  }

  // A ".rsrc" section built from the resources, in the order given.
  PeBuilder& resources(std::vector<TestResource> resources) {
    // Only a placeholder is added here. Its bytes are made in build, once its index and so its
    // virtual address are known, because data entries hold absolute RVAs.
    resources_ = std::move(resources);
    sections_.push_back({".rsrc", "", 0, true});
    return *this;
  }

  // A ".rsrc" section with these exact bytes, for damaged directories.
  PeBuilder& raw_resources(std::string bytes) {
    sections_.push_back({".rsrc", std::move(bytes), 0, false});
    sections_.back().virtual_size = static_cast<std::uint32_t>(sections_.back().contents.size());
    // The bytes are used unchanged, so any RVAs inside them must assume the virtual address of
    // this section's index.
    resource_index_ = sections_.size() - 1;
    return *this;
  }

  static constexpr std::uint32_t PE_OFFSET = 0x40;
  // 112 bytes of fixed PE32+ optional-header fields plus 16 data directories of 8 bytes, 240 in
  // all. The section table then starts at 0x40 + 24 + 240 = 0x148.
  static constexpr std::uint32_t OPTIONAL_SIZE = 112 + 16 * 8;
  static constexpr std::uint32_t SECTION_TABLE = PE_OFFSET + 24 + OPTIONAL_SIZE;

  // Section i is mapped at 0x1000 * (i + 1), which gives 0x1000, 0x2000 and so on, leaving the
  // first page for the headers.
  static constexpr std::uint32_t virtual_address(std::size_t index) {
    return static_cast<std::uint32_t>(0x1000 * (index + 1));
  }

  std::vector<std::uint8_t> build() {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      if (sections_[i].from_resources) {
        sections_[i].contents = resource_section(virtual_address(i));
        sections_[i].virtual_size = static_cast<std::uint32_t>(sections_[i].contents.size());
        resource_index_ = i;
      }
    }
    // The headers occupy the first 0x400 bytes, which is where the raw data of the first section
    // begins.
    std::string out(0x400, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    put32(out, 0x3C, PE_OFFSET);
    out.replace(PE_OFFSET, 4, std::string("PE\0\0", 4));
    put16(out, PE_OFFSET + 4, 0x8664);
    // In the file header after the signature, the machine field is at +4, the section count at +6
    // and the optional-header size at +20.
    put16(out, PE_OFFSET + 6, static_cast<std::uint16_t>(sections_.size()));
    put16(out, PE_OFFSET + 20, OPTIONAL_SIZE);
    const std::uint32_t optional = PE_OFFSET + 24;
    put16(out, optional, 0x20B);
    // The number of data directories sits at offset 108 of the PE32+ optional header.
    put32(out, optional + 108, 16);
    std::uint32_t raw = 0x400;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      const auto& s = sections_[i];
      const std::uint32_t at = SECTION_TABLE + static_cast<std::uint32_t>(40 * i);
      // Names longer than 8 bytes are cut to the 8-byte field; shorter ones stay zero-padded.
      out.replace(at, std::min<std::size_t>(8, s.name.size()), s.name.substr(0, 8));
      // The raw size rounds up to the 0x200 file alignment: 304 bytes take 0x200, 513 take 0x400,
      // and empty contents take 0.
      const auto raw_size = static_cast<std::uint32_t>((s.contents.size() + 0x1FF) & ~std::size_t{0x1FF});
      put32(out, at + 8, s.virtual_size);
      put32(out, at + 12, virtual_address(i));
      put32(out, at + 16, raw_size);
      put32(out, at + 20, raw);
      out.resize(raw + raw_size, '\0');
      out.replace(raw, s.contents.size(), s.contents);
      raw += raw_size;
      // Data directory 2, the resource directory, gets the section's RVA and its unpadded size.
      if (resource_index_ && *resource_index_ == i) {
        put32(out, optional + 112 + 2 * 8, virtual_address(i));
        put32(out, optional + 112 + 2 * 8 + 4, static_cast<std::uint32_t>(s.contents.size()));
      }
    }
    return {out.begin(), out.end()};
  }

  // Writes little-endian, low byte first; put32 writes the low half and then the high half.
  static void put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
  }
  static void put32(std::string& s, std::size_t at, std::uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
  }

 private:
  struct Section {
    std::string name;
    std::string contents;
    std::uint32_t virtual_size;
    bool from_resources;
  };

  // Type, name and language directories written depth first, each followed
  // by what it points to.
  std::string resource_section(std::uint32_t rva) const {
    // std::map orders types numerically and names by UTF-16 unit, while each vector keeps the
    // languages in the order given.
    std::map<std::uint16_t, std::map<std::u16string, std::vector<const TestResource*>>> tree;
    for (const auto& r : resources_) tree[r.type][r.name].push_back(&r);
    std::string out;
    // Reserves a 16-byte header plus one 8-byte slot per entry and returns its offset. entry fills
    // the slots later, and offsets stay valid as out grows.
    auto directory = [&](std::size_t named, std::size_t ids) {
      const std::size_t at = out.size();
      out.append(16 + 8 * (named + ids), '\0');
      put16(out, at + 12, static_cast<std::uint32_t>(named));
      put16(out, at + 14, static_cast<std::uint32_t>(ids));
      return at;
    };
    auto entry = [&](std::size_t dir, std::size_t index, std::uint32_t key, std::uint32_t target) {
      put32(out, dir + 16 + 8 * index, key);
      put32(out, dir + 16 + 8 * index + 4, target);
    };
    const std::size_t root = directory(0, tree.size());
    std::size_t type_index = 0;
    for (const auto& [type, names] : tree) {
      // Type directories hold only named entries, because TestResource names are strings.
      const std::size_t type_dir = directory(names.size(), 0);
      entry(root, type_index++, type, static_cast<std::uint32_t>(type_dir) | 0x80000000u);
      std::size_t name_index = 0;
      for (const auto& [name, versions] : names) {
        // The name string is a 16-bit length followed by that many UTF-16 units, with no
        // terminator.
        const std::size_t string_at = out.size();
        out.append(2 + 2 * name.size(), '\0');
        put16(out, string_at, static_cast<std::uint32_t>(name.size()));
        for (std::size_t c = 0; c < name.size(); ++c) put16(out, string_at + 2 + 2 * c, name[c]);
        const std::size_t language_dir = directory(0, versions.size());
        entry(type_dir, name_index++, static_cast<std::uint32_t>(string_at) | 0x80000000u,
              static_cast<std::uint32_t>(language_dir) | 0x80000000u);
        for (std::size_t l = 0; l < versions.size(); ++l) {
          // A 16-byte data entry holds the RVA, the size and then zeros. Its offset goes in the
          // language slot without the high bit, which marks a leaf.
          const std::size_t data_entry = out.size();
          out.append(16, '\0');
          entry(language_dir, l, versions[l]->language, static_cast<std::uint32_t>(data_entry));
          // Data starts on an 8-byte boundary, and its RVA is the section's RVA plus that offset:
          // offset 0x60 in a section at 0x2000 gives 0x2060.
          out.resize((out.size() + 7) & ~std::size_t{7}, '\0');
          put32(out, data_entry, rva + static_cast<std::uint32_t>(out.size()));
          put32(out, data_entry + 4, static_cast<std::uint32_t>(versions[l]->data.size()));
          out += versions[l]->data;
        }
      }
    }
    return out;
  }

  std::vector<Section> sections_;
  std::vector<TestResource> resources_;
  // The index of the section whose RVA and size go into the resource data directory.
  std::optional<std::size_t> resource_index_;
};

}  // namespace vxpack::test
