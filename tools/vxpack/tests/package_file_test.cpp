/*
 * Tests that open_package_file accepts either a bare container or an executable that carries one,
 * and refuses inputs that hold no package. A container is opened as it is, with is_launcher false.
 * In an executable, the ".vxpkg" section supplies main after its 8-byte length prefix and trailing
 * padding are stripped. An RCDATA resource named VXPKG supplies the optional override.
 * read_file_bytes is checked separately for its error messages.
 */
#include "package_file.h"

#include <gtest/gtest.h>

#include "package/container_builder.h"
#include "vxpack_test_support.h"

namespace vxpack {
namespace {

using test::PeBuilder;

std::string text(ByteView view) { return {view.begin(), view.end()}; }

// The ".vxpkg" section as the link step makes it: the length, the container,
// and the padding that the assembler and the linker add.
std::string package_section(std::string_view container, std::size_t padding = 5) {
  std::string section(8, '\0');
  // The length goes first as 8 bytes, least significant first: a 300-byte container starts 0x2C
  // 0x01 followed by six zeros.
  for (int i = 0; i < 8; ++i) section[i] = static_cast<char>((container.size() >> (8 * i)) & 0xFF);
  return section + std::string(container) + std::string(padding, '\0');
}

std::string container_text() {
  // A one-entry container from the shared builder, used both as the input and as the expected
  // result.
  const auto bytes = vx::test::ContainerBuilder().entry(".\\a.txt", "stream").finish(".\\a.txt");
  return {bytes.begin(), bytes.end()};
}

TEST(PackageFile, ContainerIsItsOwnPackage) {
  const auto bytes = test::bytes_of(container_text());
  const auto file = open_package_file(bytes);
  ASSERT_TRUE(file) << file.error();
  EXPECT_FALSE(file->is_launcher);
  EXPECT_EQ(text(file->main), container_text());
}

TEST(PackageFile, LauncherPackagesComeFromTheSectionAndTheResource) {
  const auto image = PeBuilder()
                         .section(".text", "code")
                         .section(".vxpkg", package_section(container_text()))
                         .resources({{RT_RCDATA, u"VXPKG", 0, "override bytes"}})
                         .build();
  const auto file = open_package_file(image);
  ASSERT_TRUE(file) << file.error();
  EXPECT_TRUE(file->is_launcher);
  EXPECT_EQ(text(file->main), container_text());  // no length field, no padding
  // The outer check means the resource lookup itself succeeded; the inner one means the resource
  // was present.
  ASSERT_TRUE(file->override_resource && *file->override_resource);
  EXPECT_EQ(text((*file->override_resource)->bytes), "override bytes");
}

TEST(PackageFile, LauncherWithoutOverride) {
  const auto image = PeBuilder().section(".vxpkg", package_section(container_text())).build();
  const auto file = open_package_file(image);
  ASSERT_TRUE(file);
  // A launcher without the resource still opens: the lookup succeeds but finds nothing.
  ASSERT_TRUE(file->override_resource);
  EXPECT_FALSE(*file->override_resource);
}

TEST(PackageFile, RefusesWhatHoldsNoPackage) {
  std::string too_long(8, '\0');
  too_long[0] = 0x40;  // says 64 bytes follow, none do
  // Each input must be refused. The last three cases test the length prefix: one larger than the
  // section, a section cut short of 8 bytes, and a prefix that is absent, so that the container's
  // own first bytes are read as a length.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"text file", test::bytes_of("hello")},
      {"empty", {}},
      {"executable without the section", PeBuilder().section(".text", "code").build()},
      {"length field larger than the section", PeBuilder().section(".vxpkg", too_long).build()},
      {"section shorter than the length field", PeBuilder().section(".vxpkg", "abc").build()},
      {"section without a length field", PeBuilder().section(".vxpkg", container_text()).build()},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(open_package_file(bytes)) << what;
}

TEST(PackageFile, ReadFileBytesSaysWhyItCannotRead) {
  test::ScratchDir dir;
  // The explicit length keeps the embedded zero byte, which checks that reading is binary and does
  // not stop at NUL.
  dir.write("f.bin", std::string("a\0b", 3));
  const auto bytes = read_file_bytes(dir.path() / "f.bin");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, std::vector<std::uint8_t>({'a', 0, 'b'}));
  const auto missing = read_file_bytes(dir.path() / "nope.exe");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("no such file"), std::string::npos);
  // A folder path must fail with its own message rather than read as empty.
  const auto folder = read_file_bytes(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().find("is a folder"), std::string::npos);
}

}  // namespace
}  // namespace vxpack
