// The cost of serving each embedded file: one keyed hash, one comparison and a fresh Brotli
// decode (nothing is cached between requests), and the full local-scheme answer for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "asset-responder.h"
#include "embedded-front-end.h"

namespace {

using namespace kobrel;

// Each iteration does a full lookupAsset, meaning a table lookup plus a complete Brotli decode,
// because the decoded vector is dropped each time. SetBytesProcessed then reports throughput in
// decoded bytes, not stored bytes.
void lookUpAndDecompress(benchmark::State& state, std::string path) {
    const AssetTable table = embeddedAssetTable();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto file = table.lookupAsset(path);
        bytes = file ? file->size() : 0;
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    // Every path registered in main comes from the table's own entries, so find returns an entry
    // here.
    state.counters["stored_bytes"] = static_cast<double>(table.find(path)->compressed.size());
}

void lookUpOnly(benchmark::State& state, std::string path) {
    const AssetTable table = embeddedAssetTable();
    // Times only the perfect-hash find, with no decode, as the baseline for the decompress
    // benchmark.
    for (auto _ : state) benchmark::DoNotOptimize(table.find(path));
}

// The context is static, so it is built once on the first call and shared by every respond
// benchmark. The responder and URI are built outside the timed loop, and the scheme and host
// prefix make respond treat the path as local-origin.
void respond(benchmark::State& state, std::string path) {
    static const AppContext context = buildAppContext(embeddedAssetTable());
    const AssetResponder responder(context.assets, context.config.security.csp);
    const std::string uri = "kobrel://localhost" + path;
    for (auto _ : state) benchmark::DoNotOptimize(responder.respond(uri));
}

}  // namespace

// Registers three benchmarks per embedded asset before the library parses arguments. Any argument
// it does not recognise makes the program exit with 1 before running anything.
int main(int argc, char** argv) {
    const AssetTable table = embeddedAssetTable();
    for (const EmbeddedAsset& asset : table.assets.entries) {
        const std::string path(asset.path);
        benchmark::RegisterBenchmark(("lookup+decompress " + path).c_str(), lookUpAndDecompress,
                                     path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("respond " + path).c_str(), respond, path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("lookup only " + path).c_str(), lookUpOnly, path);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
