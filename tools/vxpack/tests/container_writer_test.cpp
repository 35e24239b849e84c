/*
 * Tests write_container on a scratch folder of twelve sample files of mixed sizes plus a small
 * "Setup.exe". The cases cover byte-identical output for any thread count, entries that decode
 * back to the files in sorted stored-path order, progress reports that end at the full totals, and
 * no output file left behind when a collected file disappears. The fixture's pack helper collects
 * the folder, writes it with the given job count and returns the container's bytes.
 */
#include "container_writer.h"

#include <gtest/gtest.h>

#include "entry_check.h"
#include "package/package.h"
#include "vxpack_test_support.h"

namespace fs = std::filesystem;

namespace vxpack {
namespace {

class ContainerWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sizes from empty to a few hundred kilobytes, so that threads finish
    // their entries out of order.
    const std::size_t sizes[] = {0, 1, 700000, 10, 250000, 4096, 90000, 3, 400000, 65536, 12, 150000};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      // Names spread over three folders by i % 3: 0 goes to "bin/", 1 to "data/deep/", 2 to the
      // top; for example, i = 4 gives "data/deep/4.dat".
      const std::string name = (i % 3 == 0 ? "bin/" : i % 3 == 1 ? "data/deep/" : "") + std::to_string(i) + ".dat";
      // contents_ is keyed by the forward-slash relative name, which later tests rebuild from
      // stored paths.
      contents_[name] = test::sample_content(sizes[i], static_cast<unsigned>(i));
      app_.write(name, contents_[name]);
    }
    app_.write("Setup.exe", "MZ installer");
    contents_["Setup.exe"] = "MZ installer";
  }

  std::string pack(unsigned jobs, std::vector<PackProgress>* progress = nullptr) {
    auto files = collect_files(app_.path());
    EXPECT_TRUE(files);
    PackOptions options;
    options.quality = 5;
    options.jobs = jobs;
    if (progress) options.progress = [&](const PackProgress& p) { progress->push_back(p); };
    // The job count in the file name keeps several packs in one test from overwriting each other.
    const fs::path output = out_.path() / ("out-" + std::to_string(jobs) + ".vxp");
    const auto written = write_container(*files, ".\\Setup.exe", options, output);
    EXPECT_TRUE(written) << (written ? "" : written.error());
    return test::read_text(output);
  }

  test::ScratchDir app_, out_;
  std::map<std::string, std::string> contents_;
};

TEST_F(ContainerWriter, OutputDoesNotDependOnTheNumberOfThreads) {
  const std::string one = pack(1);
  EXPECT_EQ(pack(2), one);
  EXPECT_EQ(pack(7), one);
}

TEST_F(ContainerWriter, EntriesDecodeToTheFilesInStoredPathOrder) {
  const std::string bytes = pack(3);
  const auto package = vx::parse_package({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(package);
  EXPECT_EQ(package->executable, ".\\Setup.exe");
  ASSERT_EQ(package->entries.size(), contents_.size());
  std::string previous;
  for (const auto& entry : package->entries) {
    // Strictly increasing paths show both the sorted order and the absence of duplicates; the
    // first path is compared against an empty string.
    EXPECT_LT(previous, entry.path);
    previous = entry.path;
    // Dropping the leading ".\" and turning backslashes into slashes maps a stored path back to
    // its key: ".\data\deep\4.dat" becomes "data/deep/4.dat".
    std::string name = entry.path.substr(2);
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string& content = contents_.at(name);
    std::string decoded;
    const EntryCheck check = check_entry(entry, [&](ByteView piece) { decoded.append(piece.begin(), piece.end()); });
    EXPECT_EQ(check.state, EntryState::good) << name << ": " << check.detail;
    EXPECT_EQ(decoded, content) << name;
  }
}

TEST_F(ContainerWriter, ProgressCountsUpToEveryFileAndByte) {
  std::vector<PackProgress> progress;
  pack(2, &progress);
  ASSERT_FALSE(progress.empty());
  std::uint64_t total = 0;
  for (const auto& [name, content] : contents_) total += content.size();
  const PackProgress& last = progress.back();
  EXPECT_EQ(last.entries_done, contents_.size());
  EXPECT_EQ(last.entries_total, contents_.size());
  EXPECT_EQ(last.bytes_done, total);
  EXPECT_EQ(last.bytes_total, total);
  // bytes_done must never go down from one report to the next, even when threads finish out of
  // order.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].bytes_done, progress[i - 1].bytes_done);
}

TEST_F(ContainerWriter, FailureLeavesNoOutputBehind) {
  auto files = collect_files(app_.path());
  ASSERT_TRUE(files);
  // Removing the file after collection makes the write fail part-way; the error must name it, and
  // the output folder must still be empty.
  fs::remove(app_.path() / "data/deep/4.dat");  // vanishes after collection
  const fs::path output = out_.path() / "out.vxp";
  PackOptions options;
  options.quality = 1;
  options.jobs = 2;
  const auto written = write_container(*files, ".\\Setup.exe", options, output);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().find("4.dat"), std::string::npos) << written.error();
  EXPECT_TRUE(fs::is_empty(out_.path()));
}

}  // namespace
}  // namespace vxpack
