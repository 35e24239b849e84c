/*
 * Checks select_package, which merges an optional override container with the built-in one into
 * one Package. Without an override the built-in package passes through unchanged; with one, each
 * override entry replaces every built-in entry naming the same file in any spelling shown here,
 * surviving built-ins keep their order ahead of the override entries, and the override's
 * executable text wins. When the executable changes and the override has no file for it, built-in
 * entries for the old executable are stored under the new text. Errors come in a fixed order:
 * broken override, blank override executable, broken built-in.
 */
#include <gtest/gtest.h>

#include "package/container_builder.h"
#include "package/load_package.h"

namespace vx {
namespace {

using test::ContainerBuilder;
using test::text;
using Bytes = std::vector<std::uint8_t>;

// "path=data" for every entry, in order: shows at once which file content ends
// up under which stored path.
std::vector<std::string> listing(const Package& package) {
  std::vector<std::string> out;
  for (const auto& entry : package.entries) out.push_back(entry.path + "=" + std::string(text(entry.data)));
  return out;
}

// A selection together with the containers its entries point into. Moving a
// vector keeps its buffer, so the views stay valid as long as the record.
struct Selection {
  std::optional<Bytes> override_bytes;
  Bytes builtin_bytes;
  std::expected<Package, std::string> result;

  // A failed selection records a test failure, and the static empty Package is returned so the
  // caller can still read fields instead of dereferencing an error.
  const Package& package() const {
    EXPECT_TRUE(result.has_value()) << result.error();
    static const Package none;
    return result ? *result : none;
  }
  // Returning "(success)" for a good result turns an unexpected success into a readable EXPECT_EQ
  // mismatch.
  std::string error() const { return result ? std::string("(success)") : result.error(); }
};

Selection select(std::optional<Bytes> override_bytes, Bytes builtin) {
  // result starts as an empty error because the record must be constructed before select_package
  // runs; it is overwritten just below.
  Selection selection{std::move(override_bytes), std::move(builtin), std::unexpected(std::string())};
  std::optional<ByteView> view;
  // The view is taken from the vector already moved into the record, so it points into storage
  // that lives as long as the Selection.
  if (selection.override_bytes) view = ByteView(*selection.override_bytes);
  selection.result = select_package(view, selection.builtin_bytes);
  return selection;
}

// BUILTIN carries the cases merging must handle: ".\\foo.dll" and "foo.dll" spell one file, and
// ".\\dup.txt" appears twice with different data.
const Bytes BUILTIN = ContainerBuilder()
                          .entry(".\\setup.exe", "B-setup")
                          .entry(".\\foo.dll", "B-foo1")
                          .entry(".\\data\\a.txt", "B-a")
                          .entry("foo.dll", "B-foo2")
                          .entry(".\\dup.txt", "B-dup1")
                          .entry(".\\dup.txt", "B-dup2")
                          .finish(".\\setup.exe");
// With no end marker parse fails, so BROKEN stands for any invalid container.
const Bytes BROKEN = ContainerBuilder().entry(".\\x", "x").bytes();  // no end marker

TEST(SelectPackage, WithoutOverrideTheBuiltInPackageIsUsedUnchanged) {
  const auto selection = select(std::nullopt, BUILTIN);
  const Package& package = selection.package();
  EXPECT_EQ(listing(package),
            (std::vector<std::string>{".\\setup.exe=B-setup", ".\\foo.dll=B-foo1", ".\\data\\a.txt=B-a",
                                      "foo.dll=B-foo2", ".\\dup.txt=B-dup1", ".\\dup.txt=B-dup2"}));
  EXPECT_EQ(package.executable, ".\\setup.exe");
  // The built-in executable is not judged here, even when empty.
  EXPECT_EQ(select(std::nullopt, ContainerBuilder().entry("a", "A").finish("")).package().executable, "");
}

TEST(SelectPackage, FailuresAndTheirOrder) {
  const Bytes valid_override = ContainerBuilder().finish(".\\setup.exe");
  // Each tuple is a name, the override bytes or none, the built-in bytes and the expected error
  // text; the blank-executable case with a broken built-in shows the override executable is judged
  // before the built-in is parsed.
  const std::tuple<const char*, std::optional<Bytes>, Bytes, std::string> cases[] = {
      {"broken override", BROKEN, BUILTIN, "VXPKG resource is invalid"},
      {"empty override bytes", Bytes{}, BUILTIN, "VXPKG resource is invalid"},
      {"both broken: the override wins", BROKEN, BROKEN, "VXPKG resource is invalid"},
      {"empty executable", ContainerBuilder().entry("a", "A").finish(""), BUILTIN, "VXPKG resource has no executable"},
      {"blank executable", ContainerBuilder().finish("   "), BUILTIN, "VXPKG resource has no executable"},
      {"Unicode white space", ContainerBuilder().finish("\t\xE3\x80\x80\r\n"), BUILTIN,
       "VXPKG resource has no executable"},
      {"blank executable, broken built-in", ContainerBuilder().finish(" "), BROKEN, "VXPKG resource has no executable"},
      {"broken built-in", std::nullopt, BROKEN, "bin file is not valid!"},
      {"broken built-in under a valid override", valid_override, BROKEN, "bin file is not valid!"},
  };
  for (const auto& [name, override_bytes, builtin, message] : cases) {
    EXPECT_EQ(select(override_bytes, builtin).error(), message) << name;
  }
}

TEST(SelectPackage, OverrideWithOnlyAnExecutableKeepsTheBuiltInEntries) {
  // Same file as the built-in executable in another spelling: nothing is renamed.
  const auto selection = select(ContainerBuilder().finish("SETUP.EXE"), BUILTIN);
  const Package& package = selection.package();
  // Entries and their paths match the no-override result exactly; only the executable text
  // changes.
  EXPECT_EQ(listing(package), listing(select(std::nullopt, BUILTIN).package()));
  EXPECT_EQ(package.executable, "SETUP.EXE");
}

TEST(SelectPackage, ExecutableKeepsTheWhiteSpaceAroundIt) {
  const auto selection = select(ContainerBuilder().finish(" .\\setup.exe\r\n"), BUILTIN);
  const Package& package = selection.package();
  EXPECT_EQ(package.executable, " .\\setup.exe\r\n");
  // Its comparison form differs from the built-in one, so the built-in
  // executable's entry is stored under the new text as well.
  EXPECT_EQ(listing(package)[0], " .\\setup.exe\r\n=B-setup");
}

TEST(SelectPackage, OverrideEntriesReplaceEveryMatchAndFollowTheRemainingBuiltIns) {
  const Bytes override_bytes = ContainerBuilder()
                                   .entry(".\\Foo.dll", "O-foo")
                                   .entry(".\\new.txt", "O-new1")
                                   .entry("NEW.txt", "O-new2")  // duplicates within the override stay
                                   .finish(".\\setup.exe");
  const auto selection = select(override_bytes, BUILTIN);
  const Package& package = selection.package();
  // ".\\Foo.dll" removes both ".\\foo.dll" and "foo.dll" from the built-ins, while both override
  // entries for new.txt are kept.
  EXPECT_EQ(listing(package),
            (std::vector<std::string>{".\\setup.exe=B-setup", ".\\data\\a.txt=B-a", ".\\dup.txt=B-dup1",
                                      ".\\dup.txt=B-dup2", ".\\Foo.dll=O-foo", ".\\new.txt=O-new1", "NEW.txt=O-new2"}));
  EXPECT_EQ(package.executable, ".\\setup.exe");
}

TEST(SelectPackage, AnotherExecutableWithoutItsFileGetsTheBuiltInContent) {
  const Bytes builtin = ContainerBuilder()
                            .entry(".\\setup.exe", "B-setup1")
                            .entry(".\\lib.dll", "B-lib")
                            .entry("SETUP.EXE", "B-setup2")
                            .finish(".\\setup.exe");
  const auto selection = select(ContainerBuilder().finish(".\\Other.exe"), builtin);
  const Package& package = selection.package();
  // Both built-in entries for the old executable, ".\\setup.exe" and "SETUP.EXE", keep their data
  // and positions but now carry the text ".\\Other.exe".
  EXPECT_EQ(listing(package),
            (std::vector<std::string>{".\\Other.exe=B-setup1", ".\\lib.dll=B-lib", ".\\Other.exe=B-setup2"}));
  EXPECT_EQ(package.executable, ".\\Other.exe");

  // The renaming does not depend on the override having entries.
  const auto with_entry_selection = select(ContainerBuilder().entry("x.txt", "O-x").finish(".\\Other.exe"), builtin);
  const Package& with_entry = with_entry_selection.package();
  EXPECT_EQ(listing(with_entry), (std::vector<std::string>{".\\Other.exe=B-setup1", ".\\lib.dll=B-lib",
                                                           ".\\Other.exe=B-setup2", "x.txt=O-x"}));
}

TEST(SelectPackage, AnotherExecutableWithItsOwnFileReplacesTheBuiltInOne) {
  // The override holds "other.EXE", the same file as ".\\Other.exe" in another case, so the
  // built-in executable's entry is dropped instead of renamed, and the override file keeps its own
  // spelling.
  const auto selection = select(ContainerBuilder().entry("other.EXE", "O-other").finish(".\\Other.exe"), BUILTIN);
  const Package& package = selection.package();
  EXPECT_EQ(listing(package),
            (std::vector<std::string>{".\\foo.dll=B-foo1", ".\\data\\a.txt=B-a", "foo.dll=B-foo2", ".\\dup.txt=B-dup1",
                                      ".\\dup.txt=B-dup2", "other.EXE=O-other"}));
  EXPECT_EQ(package.executable, ".\\Other.exe");
}

TEST(SelectPackage, NothingIsRenamedWhenTheBuiltInExecutableIsEmpty) {
  // With an empty built-in executable no entry is renamed, not even those whose paths are empty or
  // ".\\".
  const Bytes builtin = ContainerBuilder().entry("", "B-empty").entry(".\\", "B-dot").finish("");
  const auto selection = select(ContainerBuilder().finish(".\\Other.exe"), builtin);
  const Package& package = selection.package();
  EXPECT_EQ(listing(package), (std::vector<std::string>{"=B-empty", ".\\=B-dot"}));
}

TEST(SelectPackage, EntriesStayViewsIntoTheirContainers) {
  const auto selection =
      select(ContainerBuilder().entry(".\\foo.dll", "O-foo", std::string(32, 'o')).finish("a.exe"), BUILTIN);
  const auto& entries = selection.package().entries;
  ASSERT_FALSE(entries.empty());
  auto inside = [](const PackageEntry& entry, const Bytes& container) {
    auto within = [&](ByteView view) {
      return view.data() >= container.data() && view.data() + view.size() <= container.data() + container.size();
    };
    return within(entry.data) && within(entry.digest);
  };
  // Every entry but the last is a surviving built-in and must point into builtin_bytes; the last
  // is the override's foo.dll, confirmed by its 32 'o' digest.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) EXPECT_TRUE(inside(entries[i], selection.builtin_bytes));
  EXPECT_TRUE(inside(entries.back(), *selection.override_bytes));
  EXPECT_EQ(text(entries.back().digest), std::string(32, 'o'));
}

}  // namespace
}  // namespace vx
