// Listing, plan, prediction and rename-run benchmarks at library scale.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DirectoryListing.h"
#include "core/RenameCheck.h"
#include "core/RenamePlan.h"
#include "core/RenameRun.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;
using namespace tlm;

// A directory of files created once per process and removed at exit.
class BenchDir {
 public:
  BenchDir(const std::string& label, int count, bool mixed) {
    // TLM_BENCH_DIR moves the files out of the shared temporary folder.
    const char* base = std::getenv("TLM_BENCH_DIR");
    const fs::path folder = base && *base ? fs::absolute(base) : fs::temp_directory_path();
    path_ = (folder / ("tlm-bench-" + label + "-" + std::to_string(::getpid()))).string();
    fs::create_directories(path_);
    for (int i = 0; i < count; ++i) {
      // Mixed names: about half match "*.mp3".
      std::string name = "Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i);
      name += !mixed || i % 2 == 0 ? ".mp3" : (i % 4 == 1 ? ".jpg" : ".txt");
      const int fd = ::open((path_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const BenchDir& Library() {
  static const BenchDir dir("listing", 100000, true);
  return dir;
}

std::vector<std::string> Titles(std::size_t count) {
  std::vector<std::string> titles;
  titles.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    titles.push_back("  New title number " + std::to_string(i));
  return titles;
}

void BM_ListingRead(benchmark::State& state) {
  std::size_t count = 0;
  for (auto _ : state) {
    const FolderListing listing = ReadFolder(Library().Path(), "*.mp3");
    count = listing.Count();
    benchmark::DoNotOptimize(count);
  }
  state.counters["names"] = static_cast<double>(count);
}
BENCHMARK(BM_ListingRead)->Unit(benchmark::kMillisecond);

void BM_ListingMaskChange(benchmark::State& state) {
  DirectoryListing listing(Library().Path());
  listing.Refresh();
  bool flip = false;
  for (auto _ : state) {
    listing.SetMask(flip ? "*.mp3" : "*.MP3");
    flip = !flip;
    benchmark::DoNotOptimize(listing.Count());
  }
}
BENCHMARK(BM_ListingMaskChange)->Unit(benchmark::kMillisecond);

// Plan and preview for 100,000 files and 100,000 titles.
void BM_BuildPlanAndPreview(benchmark::State& state) {
  std::vector<std::string> files;
  for (int i = 0; i < 100000; ++i) files.push_back("Track " + std::to_string(i) + ".mp3");
  const auto titles = Titles(files.size());
  for (auto _ : state) {
    // As the window does it: the plan is built for its lines only.
    const auto lines = PreviewLines(BuildRenamePlan(files, titles, 2, 1, true));
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_BuildPlanAndPreview)->Unit(benchmark::kMillisecond);

// The warning check on top of the plan, from the listing's one directory read.
void BM_PredictRun(benchmark::State& state) {
  const FolderListing listing = ReadFolder(Library().Path(), "*.mp3");
  const auto plan = BuildRenamePlan(listing.Names(), Titles(listing.Count()), 0, 0, true);
  listing.EntryNames();  // built once per read, not per keystroke
  for (auto _ : state) {
    const auto dirState =
        InspectDirectoryText(listing.Directory(), listing.Directory(), listing.EntryNames());
    const auto failures = PredictRenameRun(plan, dirState);
    benchmark::DoNotOptimize(failures.data());
  }
}
BENCHMARK(BM_PredictRun)->Unit(benchmark::kMillisecond);

constexpr int kRenameFiles = 10000;

// Two plans that rename the 10,000 files back and forth.
struct RenameSetup {
  BenchDir dir{"rename", kRenameFiles, false};
  RenamePlan forth, back;
  RenameSetup() {
    std::vector<std::string> a, b;
    for (int i = 0; i < kRenameFiles; ++i) {
      a.push_back("Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i) + ".mp3");
      b.push_back("Renamed " + std::to_string(i) + ".mp3");
    }
    std::vector<std::string> titlesA, titlesB;
    for (const auto& name : a) titlesA.push_back(name.substr(0, name.size() - 4));
    for (const auto& name : b) titlesB.push_back(name.substr(0, name.size() - 4));
    forth = BuildRenamePlan(a, titlesB, 0, 0, false);
    back = BuildRenamePlan(b, titlesA, 0, 0, false);
  }
};

RenameSetup& Renames() {
  static RenameSetup setup;
  return setup;
}

void BM_RunRenamePlan(benchmark::State& state) {
  auto& setup = Renames();
  const bool tags = state.range(0) != 0;
  if (tags) {
    // Files need 128 bytes before a tag can be written, and MPEG audio frames to take one.
    std::string audio(4096, '\0');
    for (std::size_t at = 0; at + 4 <= audio.size(); at += 72)
      audio.replace(at, 4, "\xFF\xE3\x18\xC4");
    for (const auto& entry : setup.forth.Entries) {
      const auto path = setup.dir.Path() + "/" + entry.OldName;
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || ::write(fd, audio.data(), audio.size()) != static_cast<ssize_t>(audio.size()))
        state.SkipWithError("files could not be written");
      if (fd >= 0) ::close(fd);
    }
  }
  // As users run it: every run recorded for undo first.
  const std::string journals = setup.dir.Path() + "-undo";
  SilentEvents events;
  RunOptions options;
  if (tags) options.Tags = TagFields{"Artist", "Album", "2024", "Comment"};
  const auto run = [&](const RenamePlan& plan) {
    UndoJournal journal = UndoJournal::Begin(journals, setup.dir.Path(), plan, options.Tags);
    options.Observer = &journal;
    return RunRenamePlan(plan, setup.dir.Path(), options, events);
  };
  bool forth = true;
  for (auto _ : state) {
    const auto summary = run(forth ? setup.forth : setup.back);
    if (summary.Renamed != kRenameFiles) state.SkipWithError("renames failed");
    forth = !forth;
  }
  if (!forth) run(setup.back);
  std::error_code ec;
  fs::remove_all(journals, ec);
  state.SetItemsProcessed(state.iterations() * kRenameFiles);
}
BENCHMARK(BM_RunRenamePlan)->Arg(0)->Arg(1)->ArgName("tags")->Unit(benchmark::kMillisecond);

// The floor: the same no-replace rename system call in a plain loop; with tags, each file is
// opened first and 128 bytes are written at its end after the rename.
void BM_RenameFloor(benchmark::State& state) {
  auto& setup = Renames();
  const bool tags = state.range(0) != 0;
  std::array<char, 128> block{};
  block[0] = 'T';
  block[1] = 'A';
  block[2] = 'G';
  std::vector<std::pair<std::string, std::string>> forth, back;
  for (const auto& entry : setup.forth.Entries)
    forth.emplace_back(setup.dir.Path() + "/" + entry.OldName,
                       setup.dir.Path() + "/" + entry.NewName);
  for (const auto& [from, to] : forth) back.emplace_back(to, from);
  bool isForth = true;
  for (auto _ : state) {
    for (const auto& [from, to] : isForth ? forth : back) {
      const int fd = tags ? ::open(from.c_str(), O_RDWR | O_CLOEXEC) : -1;
      if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u) != 0)
        state.SkipWithError("rename failed");
      if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 ||
            ::pwrite(fd, block.data(), block.size(), st.st_size - 128) != 128)
          state.SkipWithError("tag write failed");
        ::close(fd);
      }
    }
    isForth = !isForth;
  }
  if (!isForth)
    for (const auto& [from, to] : back)
      ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u);
  state.SetItemsProcessed(state.iterations() * kRenameFiles);
}
BENCHMARK(BM_RenameFloor)->Arg(0)->Arg(1)->ArgName("tags")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
