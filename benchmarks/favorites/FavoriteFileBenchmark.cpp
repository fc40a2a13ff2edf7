// Writing and reading a favourite with 2,000 settings, against writing and
// reading the same bytes with plain stdio in the same run. Both sides run on
// tmpfs and are timed in process CPU time, so the figure is our code's cost
// and not the disk's.
//
//   favorites_benchmark [--folder=DIR] [Google Benchmark flags]
//
// DIR defaults to /dev/shm; a disk-backed folder there would measure the disk.
#include "QuickestRun.h"
#include "favorites/VornFavoriteFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace vorn;

namespace {

// Times a round trip of a sample favourite through a file against plain stdio moving the same
// encoded bytes, then times writing, reading, encoding and parsing apart. Each benchmark builds
// its sample before its timed loop, so that cost stays out of the figures. main settles the base
// folder first, because the work folder is fixed on first use; it then runs the benchmarks, prints
// the ratio of the two round trips and removes the work folder.
constexpr int kSettings = 2000;

VornFavoriteFile sampleFavorite()
{
    PlistDict settings;
    // Mixes the value types: of the 2,000 settings, 500 are integers, 200 accented strings and
    // 1,300 plain ASCII strings. No index meets both tests, since i % 10 == 1 is odd and a
    // multiple of 4 is even. Among 0 to 9, for example, 0, 4 and 8 give integers and 1 an accented
    // string. The accents are UTF-8 here, two bytes each, so encoding as Mac Roman has real
    // conversion to do.
    for (int i = 0; i < kSettings; ++i) {
        const std::string key = "JobAttribute" + std::to_string(i);
        if (i % 4 == 0)
            settings.set(key, PlistValue(std::int64_t(i * 14400)));
        else if (i % 10 == 1)
            settings.set(key, PlistValue("Caf\xC3\xA9 cr\xC3\xA8me " + std::to_string(i)));
        else
            settings.set(key, PlistValue("Value-" + std::to_string(i) + "-Coated-Gloss"));
    }
    VornFavoriteFile file;
    file.setComment(std::string("Proofs on coated paper, stapled"));
    file.setOptions(settings);
    return file;
}

// Returned by reference so that main can replace the default before workFolder() reads it.
std::filesystem::path& baseFolder()
{
    static std::filesystem::path folder = "/dev/shm";
    return folder;
}

// The path is made once, on the first call, and later changes to baseFolder() don't move it. The
// process id keeps runs going on at the same time out of each other's files.
std::filesystem::path workFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = baseFolder() / ("vorn-fav-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void BM_FavoriteWriteRead(benchmark::State& state)
{
    const VornFavoriteFile file = sampleFavorite();
    const std::string path = (workFolder() / "Bench.pfj").string();
    for (auto _ : state) {
        if (!file.writeToFile(path, ApplicationTextEncoding::MacRoman))
            state.SkipWithError("write failed");
        auto back = VornFavoriteFile::favoriteFileWithContentsOfFile(path);
        if (!back.isValid())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back);
    }
}

void BM_StdioWriteRead(benchmark::State& state)
{
    // Encoded once outside the loop, so the baseline pays for file I/O and not for the format.
    const std::string bytes = *sampleFavorite().fileBytes(ApplicationTextEncoding::MacRoman);
    const std::string path = (workFolder() / "Plain.pfj").string();
    // Sized to the whole file up front, so one fread can take it all and no iteration allocates
    // the buffer.
    std::string buffer(bytes.size(), '\0');
    for (auto _ : state) {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        FILE* in = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The parts apart, to see where the time goes: the file I/O, and the format
// alone on bytes in memory.
void BM_FavoriteWrite(benchmark::State& state)
{
    const VornFavoriteFile file = sampleFavorite();
    const std::string path = (workFolder() / "Write.pfj").string();
    for (auto _ : state)
        if (!file.writeToFile(path, ApplicationTextEncoding::MacRoman))
            state.SkipWithError("write failed");
}

void BM_FavoriteRead(benchmark::State& state)
{
    // The file is written once, before timing starts; the iterations only read and parse it.
    const std::string path = (workFolder() / "Read.pfj").string();
    if (!sampleFavorite().writeToFile(path, ApplicationTextEncoding::MacRoman))
        state.SkipWithError("write failed");
    for (auto _ : state) {
        auto back = VornFavoriteFile::favoriteFileWithContentsOfFile(path);
        benchmark::DoNotOptimize(back);
    }
}

void BM_FavoriteEncode(benchmark::State& state)
{
    const VornFavoriteFile file = sampleFavorite();
    for (auto _ : state) {
        auto bytes = file.fileBytes(ApplicationTextEncoding::MacRoman);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_FavoriteParse(benchmark::State& state)
{
    // Encoding happens before the loop, so the iterations time the parse alone, with no file
    // involved.
    const std::string bytes = *sampleFavorite().fileBytes(ApplicationTextEncoding::MacRoman);
    for (auto _ : state) {
        auto back = VornFavoriteFile::favoriteFileWithBytes(bytes);
        benchmark::DoNotOptimize(back);
    }
}

// Both round trips must keep the same unit, as main divides one by the other and labels them "us".
BENCHMARK(BM_FavoriteWriteRead)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StdioWriteRead)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FavoriteWrite)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FavoriteRead)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FavoriteEncode)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FavoriteParse)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    // Takes out our own flag and keeps the rest, program name included, for Google Benchmark.
    // "--folder=" is 9 characters, so "--folder=/tmp/x" leaves "/tmp/x"; if the flag is repeated,
    // the last one wins.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--folder="))
            baseFolder() = std::string(arg.substr(9));
        else
            args.push_back(argv[i]);
    }
    // With an error code, a missing folder gives false here instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_directory(baseFolder(), ec)) {
        std::fprintf(stderr, "favorites_benchmark: %s: not a folder\n", baseFolder().c_str());
        return 2;
    }
    int count = 0;
    args = vorn::bench::withRepeatedInterleavedRuns(std::move(args), &count);
    benchmark::Initialize(&count, args.data());
    vorn::bench::QuickestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filter can leave either side out, so both are looked up and the ratio is printed
    // only when both ran. Times of 300 and 150 would print 2.00; the exit status doesn't depend on
    // it.
    const auto favorite = reporter.cpuTimes.find("BM_FavoriteWriteRead");
    const auto plain = reporter.cpuTimes.find("BM_StdioWriteRead");
    if (favorite != reporter.cpuTimes.end() && plain != reporter.cpuTimes.end() && plain->second > 0)
        std::printf("favourite write+read %.1f us / stdio write+read %.1f us = %.2f "
                    "(process CPU time, quickest run each; target <= 3; files in %s)\n",
            favorite->second, plain->second, favorite->second / plain->second, baseFolder().c_str());
    // Removes only this process's own folder, not the base folder. If no benchmark that uses files
    // ran, this call creates the folder just before removing it.
    std::filesystem::remove_all(workFolder(), ec);
    benchmark::Shutdown();
    return 0;
}
