/*
 * Reads a PE image's headers and section table into a PeImage, then finds a named section or a
 * resource's data by turning relative virtual addresses into file offsets. read_pe_image must run
 * first; find_section and find_resource take its result with the same file bytes and return views
 * into those bytes. Every read is guarded by fits on 64-bit positions, so a short or inconsistent
 * file yields an error message instead of a read past the end. ResourceTree sees the resource
 * directory as a span starting at the directory itself, because the tree's internal offsets count
 * from there.
 */
#include "pe_image.h"

#include <algorithm>

#include "concat.h"

namespace vxpack {
namespace {

constexpr std::uint16_t PE32_MAGIC = 0x10B;
constexpr std::uint16_t PE32_PLUS_MAGIC = 0x20B;
// Slot 2 of the data directory table is the resource directory; each slot is 8 bytes, an RVA
// followed by a size.
constexpr std::uint32_t RESOURCE_DIRECTORY_INDEX = 2;
// In a resource entry's key this bit marks an offset to a name string instead of an ID; in its
// target it marks a subdirectory instead of a data entry.
constexpr std::uint32_t HIGH_BIT = 0x80000000u;
constexpr std::size_t SECTION_HEADER_SIZE = 40;
// A directory header is 16 bytes, with its named and ID entry counts in the 16-bit fields at
// offsets 12 and 14; each entry that follows is 8 bytes.
constexpr std::size_t RESOURCE_DIRECTORY_SIZE = 16;
constexpr std::size_t RESOURCE_ENTRY_SIZE = 8;

// All positions are 64-bit, so a 32-bit offset plus a length cannot wrap.
bool fits(ByteView bytes, std::uint64_t pos, std::uint64_t length) {
  // Comparing length with size - pos, only after pos <= size, avoids forming pos + length: size
  // 100, pos 90, length 20 gives 20 > 10, so false.
  return pos <= bytes.size() && length <= bytes.size() - pos;
}

std::uint16_t u16_at(ByteView bytes, std::uint64_t pos) {
  // Little-endian, low byte first; there is no bounds check here, so the caller must already have
  // checked the two bytes with fits.
  return static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
}

std::uint32_t u32_at(ByteView bytes, std::uint64_t pos) {
  return static_cast<std::uint32_t>(u16_at(bytes, pos)) | (static_cast<std::uint32_t>(u16_at(bytes, pos + 2)) << 16);
}

// The file offset of `length` bytes at `rva`, when a section holds all of them
// in the file.
std::optional<std::uint64_t> file_offset(ByteView file, const PeImage& image, std::uint64_t rva, std::uint64_t length) {
  // The first section whose file data covers the whole range wins; a range that starts in a
  // section but runs past its raw size is not taken from it. Example: virtual address 0x1000, raw
  // offset 0x400, raw size 0x200, rva 0x1080, length 0x40 gives into 0x80 and offset 0x480.
  for (const auto& s : image.sections) {
    if (rva < s.virtual_address) continue;
    const std::uint64_t into = rva - s.virtual_address;
    if (into + length > s.raw_size) continue;
    const std::uint64_t offset = std::uint64_t{s.raw_offset} + into;
    if (fits(file, offset, length)) return offset;
  }
  return std::nullopt;
}

// The resource tree: directories and entries at offsets from its start.
class ResourceTree {
 public:
  // The bytes run from the start of the resource directory to the end of the section that holds
  // it.
  ResourceTree(ByteView bytes) : bytes_(bytes) {}

  struct Entry {
    bool named = false;
    std::uint16_t id = 0;
    std::u16string name;
    bool is_directory = false;
    std::uint32_t target = 0;  // offset of the subdirectory or data entry
  };

  // Named and ID entries come back as one list in stored order. Any offset outside the span yields
  // an error for the whole directory, never a partial list.
  std::expected<std::vector<Entry>, std::string> entries(std::uint32_t directory) const {
    if (!fits(bytes_, directory, RESOURCE_DIRECTORY_SIZE)) return malformed("a directory lies outside the section");
    // The count is widened to 64 bits so count * 8 cannot overflow; at most 131070 entries, or
    // 1048560 bytes.
    const std::uint64_t count = std::uint64_t{u16_at(bytes_, directory + 12)} + u16_at(bytes_, directory + 14);
    const std::uint64_t first = std::uint64_t{directory} + RESOURCE_DIRECTORY_SIZE;
    // The whole entry array is checked at once, so the reads in the loop need no check of their
    // own.
    if (!fits(bytes_, first, count * RESOURCE_ENTRY_SIZE)) return malformed("a directory's entries run past its end");
    std::vector<Entry> out;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint32_t key = u32_at(bytes_, first + i * RESOURCE_ENTRY_SIZE);
      const std::uint32_t target = u32_at(bytes_, first + i * RESOURCE_ENTRY_SIZE + 4);
      Entry entry;
      entry.is_directory = (target & HIGH_BIT) != 0;
      // Clearing the flag leaves an offset from the start of the tree.
      entry.target = target & ~HIGH_BIT;
      if (key & HIGH_BIT) {
        const std::uint32_t at = key & ~HIGH_BIT;
        // A name is a 16-bit length in UTF-16 code units followed by that many units; both parts
        // are checked before any unit is read.
        if (!fits(bytes_, at, 2)) return malformed("a resource name lies outside the section");
        const std::uint16_t length = u16_at(bytes_, at);
        if (!fits(bytes_, std::uint64_t{at} + 2, std::uint64_t{length} * 2)) {
          return malformed("a resource name runs past the section");
        }
        entry.named = true;
        // Code units are copied as they are, with no case folding, so later comparisons are exact.
        for (std::uint16_t c = 0; c < length; ++c)
          entry.name.push_back(static_cast<char16_t>(u16_at(bytes_, at + 2 + 2 * c)));
      } else {
        // An ID entry keeps only the low 16 bits of its key.
        entry.id = static_cast<std::uint16_t>(key);
      }
      out.push_back(std::move(entry));
    }
    return out;
  }

  // A data entry is 16 bytes and all of them must lie in the span, but only the first two fields
  // are returned: the data's RVA, which is an image RVA and not a tree offset, and its size.
  std::expected<std::pair<std::uint32_t, std::uint32_t>, std::string> data_entry(std::uint32_t offset) const {
    if (!fits(bytes_, offset, 16)) return malformed("a data entry lies outside the section");
    return std::pair{u32_at(bytes_, offset), u32_at(bytes_, offset + 4)};
  }

  // Static, so find_resource can report errors in the same words before any tree exists.
  static std::unexpected<std::string> malformed(std::string_view why) {
    return std::unexpected(concat("the resource directory is malformed: ", why));
  }

 private:
  ByteView bytes_;
};

}  // namespace

// Only the two signature bytes are checked; read_pe_image validates the rest.
bool looks_like_pe(ByteView file) { return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z'; }

std::expected<PeImage, std::string> read_pe_image(ByteView file) {
  auto bad = [](std::string_view why) { return std::unexpected(concat("not a valid PE image: ", why)); };
  if (!looks_like_pe(file)) return bad("no \"MZ\" signature");
  // Offset 0x3C of the DOS header holds the file offset of the "PE" signature.
  if (!fits(file, 0x3C, 4)) return bad("the DOS header is cut short");
  const std::uint64_t pe = u32_at(file, 0x3C);
  // The 24 bytes are the 4-byte signature and the 20-byte COFF header, which holds the section
  // count at +6 and the optional header's size at +20.
  if (!fits(file, pe, 24) || file[pe] != 'P' || file[pe + 1] != 'E' || file[pe + 2] != 0 || file[pe + 3] != 0) {
    return bad("no \"PE\" signature");
  }
  const std::uint16_t section_count = u16_at(file, pe + 6);
  const std::uint16_t optional_size = u16_at(file, pe + 20);
  const std::uint64_t optional = pe + 24;
  // At least the 2-byte magic must be present to tell PE32 from PE32+.
  if (!fits(file, optional, optional_size) || optional_size < 2) return bad("the optional header is cut short");
  const std::uint16_t magic = u16_at(file, optional);
  if (magic != PE32_MAGIC && magic != PE32_PLUS_MAGIC) return bad("unknown optional header kind");
  // The data directory count sits 92 bytes into a PE32 optional header and 108 into PE32+, where
  // several fields widen to 64 bits.
  const std::uint64_t count_at = optional + (magic == PE32_PLUS_MAGIC ? 108 : 92);

  PeImage image;
  // An optional header too short to hold the count is not an error; resource_rva then stays 0 and
  // the image reads as having no resources.
  if (count_at + 4 <= optional + optional_size) {
    const std::uint64_t directories = count_at + 4;
    const std::uint64_t count = u32_at(file, count_at);
    const std::uint64_t resource = directories + RESOURCE_DIRECTORY_INDEX * 8;
    // The resource slot is read only when the count says it exists and it lies inside the declared
    // optional header.
    if (count > RESOURCE_DIRECTORY_INDEX && resource + 8 <= optional + optional_size) {
      image.resource_rva = u32_at(file, resource);
      image.resource_size = u32_at(file, resource + 4);
    }
  }
  // The section table follows the optional header at its declared size, not at a size implied by
  // the magic.
  const std::uint64_t table = optional + optional_size;
  if (!fits(file, table, std::uint64_t{section_count} * SECTION_HEADER_SIZE))
    return bad("the section table is cut short");
  for (std::uint64_t i = 0; i < section_count; ++i) {
    const std::uint64_t at = table + i * SECTION_HEADER_SIZE;
    PeSection s;
    // A name is 8 bytes padded with NULs; a name that fills all 8 bytes has no NUL and keeps all
    // 8.
    for (std::size_t c = 0; c < 8 && file[at + c] != 0; ++c) s.name.push_back(static_cast<char>(file[at + c]));
    s.virtual_size = u32_at(file, at + 8);
    s.virtual_address = u32_at(file, at + 12);
    s.raw_size = u32_at(file, at + 16);
    s.raw_offset = u32_at(file, at + 20);
    image.sections.push_back(std::move(s));
  }
  return image;
}

std::expected<std::optional<ByteView>, std::string> find_section(ByteView file, const PeImage& image,
                                                                 std::string_view name) {
  // With duplicate names, the first section in the table is the one used.
  const auto it =
      std::find_if(image.sections.begin(), image.sections.end(), [&](const PeSection& s) { return s.name == name; });
  if (it == image.sections.end()) return std::nullopt;
  // The virtual size is the size of the contents; the raw size is rounded up
  // to the file alignment. A section whose contents the file does not hold
  // is of no use here.
  const std::uint64_t size = it->virtual_size == 0 ? it->raw_size : it->virtual_size;
  // With virtual size 0x1234 and raw size 0x1400, 0x1234 bytes are returned; with virtual size
  // 0x2000 the contents run past the file data and this is an error.
  if (size > it->raw_size || !fits(file, it->raw_offset, size)) {
    return std::unexpected(concat("the section \"", name, "\" is not fully present in the file"));
  }
  return file.subspan(it->raw_offset, size);
}

std::expected<std::optional<ResourceData>, std::string> find_resource(ByteView file, const PeImage& image,
                                                                      std::uint16_t type, std::u16string_view name) {
  if (image.resource_rva == 0) return std::nullopt;
  // The tree's offsets count from the start of the resource directory; it
  // may run to the end of the section that holds it.
  const PeSection* home = nullptr;
  // Unlike file_offset, this keeps the last matching section. The match requires the RVA to fall
  // inside the raw data, so start < end below and end - start cannot wrap.
  for (const auto& s : image.sections) {
    if (image.resource_rva >= s.virtual_address && image.resource_rva - s.virtual_address < s.raw_size) home = &s;
  }
  if (!home) return ResourceTree::malformed("it lies outside every section");
  const std::uint64_t start = std::uint64_t{home->raw_offset} + (image.resource_rva - home->virtual_address);
  // The tree is allowed to run to the end of the section's raw data; resource_size is not used to
  // bound it.
  const std::uint64_t end = std::uint64_t{home->raw_offset} + home->raw_size;
  if (!fits(file, start, end - start)) return ResourceTree::malformed("its section runs past the end of the file");
  const ResourceTree tree(file.subspan(start, end - start));

  // Three levels: type, name, language. Each level is looked at once, so a
  // directory that points back at itself cannot make this loop.
  auto types = tree.entries(0);
  if (!types) return std::unexpected(types.error());
  const auto type_entry = std::find_if(types->begin(), types->end(),
                                       [&](const auto& e) { return !e.named && e.id == type && e.is_directory; });
  if (type_entry == types->end()) return std::nullopt;
  auto names = tree.entries(type_entry->target);
  if (!names) return std::unexpected(names.error());
  const auto name_entry = std::find_if(names->begin(), names->end(),
                                       [&](const auto& e) { return e.named && e.name == name && e.is_directory; });
  if (name_entry == names->end()) return std::nullopt;
  auto languages = tree.entries(name_entry->target);
  if (!languages) return std::unexpected(languages.error());
  if (languages->empty()) return std::nullopt;
  // Only the first language is returned, but the count of all of them goes to the caller.
  const auto& language = languages->front();
  if (language.is_directory) return ResourceTree::malformed("a language entry is a directory");
  auto data = tree.data_entry(language.target);
  if (!data) return std::unexpected(data.error());
  const auto [rva, size] = *data;
  // A zero-sized resource returns empty bytes without looking up its RVA, so even an RVA outside
  // every section is accepted here.
  if (size == 0) return ResourceData{.bytes = {}, .language = language.id, .languages = languages->size()};
  const auto offset = file_offset(file, image, rva, size);
  // The data must lie entirely inside one section's file data, or this is an error.
  if (!offset) return ResourceTree::malformed("a resource's data lies outside the file");
  return ResourceData{.bytes = file.subspan(*offset, size), .language = language.id, .languages = languages->size()};
}

}  // namespace vxpack
