/*
 * Tests the PE reader. read_pe_image parses the headers and the section table, and find_section
 * and find_resource then look up contents in the same file bytes. Both lookups return either an
 * error or an optional, which keeps a damaged structure apart from a section or resource that is
 * simply absent. Images come from PeBuilder, with single header fields overwritten or resource
 * directories written by hand to reach each failure path.
 */
#include "pe_image.h"

#include <gtest/gtest.h>

#include "vxpack_test_support.h"

namespace vxpack {
namespace {

using test::PeBuilder;
using test::TestResource;

std::string text(ByteView view) { return {view.begin(), view.end()}; }

TEST(PeImage, SectionContentsEndAtTheVirtualSizeNotAtTheFileAlignment) {
  // 304 bytes of contents are stored in a 0x200-byte file block, so a reader that used the raw
  // size would return 208 trailing zeros.
  const auto file = PeBuilder().section(".text", "code").section(".vxpkg", std::string(300, 'p') + "tail").build();
  const auto image = read_pe_image(file);
  ASSERT_TRUE(image) << image.error();
  ASSERT_EQ(image->sections.size(), 2u);
  const auto section = find_section(file, *image, ".vxpkg");
  ASSERT_TRUE(section && *section);
  EXPECT_EQ(text(**section), std::string(300, 'p') + "tail");
  // For an absent section, the lookup succeeds with an empty optional.
  const auto missing = find_section(file, *image, ".other");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
}

TEST(PeImage, SectionLargerThanItsDataInTheFileIsAnError) {
  // A virtual size of 0x1000 claims far more than the 0x200 bytes stored in the file; the headers
  // still parse, but the section lookup fails.
  const auto file = PeBuilder().section(".vxpkg", "abc", 0x1000).build();
  const auto image = read_pe_image(file);
  ASSERT_TRUE(image);
  EXPECT_FALSE(find_section(file, *image, ".vxpkg"));
}

TEST(PeImage, RejectsDamagedHeaders) {
  const auto good = PeBuilder().section(".vxpkg", "x").build();
  // Copies the good image and overwrites one little-endian 32-bit field, so each case breaks
  // exactly one thing.
  auto with = [&](std::size_t at, std::uint32_t value) {
    std::string bytes(good.begin(), good.end());
    PeBuilder::put32(bytes, at, value);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  // "section table past the end" keeps the machine value in the low half and puts 0xFFFF in the
  // section count, which needs 65535 entries of 40 bytes. The cut at 0x100 ends before the section
  // table at 0x148.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"MZ only", test::bytes_of("MZ")},
      {"no MZ", test::bytes_of("ZM" + std::string(200, '\0'))},
      {"PE offset past the end", with(0x3C, 0xFFFFFFF0u)},
      {"no PE signature", with(PeBuilder::PE_OFFSET, 0x12345678)},
      {"unknown optional header", with(PeBuilder::PE_OFFSET + 24, 0x999)},
      {"section table past the end", with(PeBuilder::PE_OFFSET + 4, 0xFFFF8664u)},
      {"cut inside the headers", {good.begin(), good.begin() + 0x100}},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(read_pe_image(bytes)) << name;
}

TEST(PeImage, FindsTheNamedRcdataResourceInItsFirstLanguage) {
  // The two VXPKG RCDATA languages are given English first, and the builder keeps that order. This
  // shows that the first directory entry wins even though 1031 is lower. The type-16 entry with
  // the same name must be ignored.
  const auto file = PeBuilder()
                        .section(".text", "code")
                        .resources({
                            {3, u"ICON", 1033, "icon bytes"},
                            {RT_RCDATA, u"OTHER", 0, "other"},
                            {RT_RCDATA, u"VXPKG", 1033, "english"},
                            {RT_RCDATA, u"VXPKG", 1031, "german"},
                            {16, u"VXPKG", 0, "wrong type"},
                        })
                        .build();
  const auto image = read_pe_image(file);
  ASSERT_TRUE(image);
  const auto found = find_resource(file, *image, RT_RCDATA, u"VXPKG");
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(*found);
  EXPECT_EQ(text((*found)->bytes), "english");
  EXPECT_EQ((*found)->language, 1033);
  // languages counts every language entry under the matching name.
  EXPECT_EQ((*found)->languages, 2u);
}

TEST(PeImage, AbsentResourceIsNoError) {
  // Each case must parse and give a successful lookup that finds nothing; a lowercase name does
  // not match.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"no resources", PeBuilder().section(".text", "code").build()},
      {"no RCDATA", PeBuilder().resources({{3, u"VXPKG", 0, "icon"}}).build()},
      {"other name", PeBuilder().resources({{RT_RCDATA, u"VXPKG2", 0, "x"}}).build()},
      {"names compare exactly", PeBuilder().resources({{RT_RCDATA, u"vxpkg", 0, "x"}}).build()},
  };
  for (const auto& [name, file] : cases) {
    const auto image = read_pe_image(file);
    ASSERT_TRUE(image) << name;
    const auto found = find_resource(file, *image, RT_RCDATA, u"VXPKG");
    ASSERT_TRUE(found) << name << ": " << found.error();
    EXPECT_FALSE(*found) << name;
  }
}

TEST(PeImage, EmptyResourceIsFoundEmpty) {
  const auto file = PeBuilder().resources({{RT_RCDATA, u"VXPKG", 0, ""}}).build();
  // A zero-length data entry still counts as found.
  const auto found = find_resource(file, *read_pe_image(file), RT_RCDATA, u"VXPKG");
  ASSERT_TRUE(found && *found);
  EXPECT_TRUE((*found)->bytes.empty());
}

TEST(PeImage, DamagedResourceDirectoriesGiveMessagesNotCrashes) {
  // Root directory with one RCDATA entry; each case breaks one link.
  auto directory = [](std::uint16_t ids, std::uint16_t named = 0) {
    std::string d(16, '\0');
    PeBuilder::put16(d, 12, named);
    PeBuilder::put16(d, 14, ids);
    return d;
  };
  auto entry = [](std::uint32_t key, std::uint32_t target) {
    std::string e(8, '\0');
    PeBuilder::put32(e, 0, key);
    PeBuilder::put32(e, 4, target);
    return e;
  };
  // The high bit of an entry target marks a subdirectory, and in a key it marks a name string;
  // offsets are relative to the start of the section.
  const std::uint32_t SUB = 0x80000000u;
  const std::string root_to_names = directory(1) + entry(RT_RCDATA, SUB | 24);  // names at 24
  std::string name(2 + 10, '\0');
  PeBuilder::put16(name, 0, 5);
  for (int i = 0; i < 5; ++i) PeBuilder::put16(name, 2 + 2 * i, u"VXPKG"[i]);
  // names dir at 24 (one named entry, 24 bytes), name string at 48, languages at 60, data entry at 84
  const std::string names = directory(0, 1) + entry(SUB | 48, SUB | 60);
  const std::string languages = directory(1) + entry(0, 84);
  auto data_entry = [](std::uint32_t rva, std::uint32_t size) {
    std::string d(16, '\0');
    PeBuilder::put32(d, 0, rva);
    PeBuilder::put32(d, 4, size);
    return d;
  };
  // The raw resource section is the only section, so it sits at index 0 with RVA 0x1000. "pad."
  // fills bytes 100 to 104, so the data entry points at "DATA" at offset 104.
  const std::uint32_t rsrc = PeBuilder::virtual_address(0);
  const std::string good = root_to_names + names + name + languages + data_entry(rsrc + 104, 4) + "pad." + "DATA";
  {
    const auto file = PeBuilder().raw_resources(good).build();
    const auto found = find_resource(file, *read_pe_image(file), RT_RCDATA, u"VXPKG");
    ASSERT_TRUE(found && *found) << (found ? "absent" : found.error());
    EXPECT_EQ(text((*found)->bytes), "DATA");
  }
  // Each case splices one bad link into the good layout and keeps the remaining bytes. The bad
  // links are: 5000 root entries needing 40000 bytes, a language entry pointing back at the root
  // directory, a directory, name or data-entry offset beyond the section, a size past the file,
  // and an RVA of 0x900000 that no section covers. Each must give an error.
  const std::pair<const char*, std::string> cases[] = {
      {"root claims many entries", directory(5000) + good.substr(16)},
      {"name directory outside", directory(1) + entry(RT_RCDATA, SUB | 0x7FFFFF00) + good.substr(24)},
      {"name string outside", root_to_names + directory(0, 1) + entry(SUB | 0x7FFFFFF0, SUB | 60) + good.substr(48)},
      {"language is a directory", root_to_names + names + name + directory(1) + entry(0, SUB | 0) + good.substr(84)},
      {"data entry outside", root_to_names + names + name + directory(1) + entry(0, 0x7FFFFFF0) + good.substr(84)},
      {"data outside the file", good.substr(0, 84) + data_entry(rsrc + 104, 0x7FFFFFFF) + good.substr(100)},
      {"data in no section", good.substr(0, 84) + data_entry(0x900000, 4) + good.substr(100)},
  };
  for (const auto& [what, bytes] : cases) {
    const auto file = PeBuilder().raw_resources(bytes).build();
    const auto found = find_resource(file, *read_pe_image(file), RT_RCDATA, u"VXPKG");
    EXPECT_FALSE(found) << what;
  }
}

}  // namespace
}  // namespace vxpack
