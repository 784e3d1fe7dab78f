// Costs of the worker pool (one run = three barrier crossings), of the background queue's
// round trip, and of reading binary files and localised texts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/BackgroundQueue.h"
#include "foundation/FileIO.h"
#include "foundation/Localization.h"
#include "foundation/ThreadsManager.h"

namespace {

// An empty job: the pure cost of handing a job to the workers and waiting for them.
void BM_WorkerPoolEmptyRun(benchmark::State& state)
{
    // A pool of its own, so the number of workers is fixed here and does not depend on the shared
    // instance.
    ThreadsManager pool;
    pool.startWith(2);
    for (auto _ : state) {
        pool.runOnAllWorkers([](uint8_t, uint8_t) {});
        // Each run is waited for before the next is handed out, so an iteration is one complete
        // round.
        pool.waitForWorkers();
    }
    pool.stop();
}
BENCHMARK(BM_WorkerPoolEmptyRun);

// A board-sized pass split in rows (1024 x 512 cells).
void BM_WorkerPoolBoardPass(benchmark::State& state)
{
    ThreadsManager pool;
    pool.startWith(static_cast<unsigned>(state.range(0)));
    std::vector<float> cells(1024 * 512, 1.0f);
    for (auto _ : state) {
        // The job works on cells by reference, and each worker takes the rows from begin up to but
        // not including end. Since a row is read and written by one worker only, no lock is
        // needed. The wait below has to finish before the next pass uses the same rows.
        pool.runOnAllWorkers([&](uint8_t index, uint8_t count) {
            uint32_t begin = 0;
            uint32_t end = 0;
            ThreadsManager::computeRange(512, index, count, begin, end);
            for (uint32_t row = begin; row < end; ++row) {
                float* line = cells.data() + row * 1024;
                // The first and last column are left out, so x - 1 and x + 1 stay inside the row.
                // line[x - 1] already holds this pass's value, so the cells of a row have to be
                // worked out in order.
                for (int x = 1; x < 1023; ++x) {
                    line[x] = (line[x - 1] + line[x] + line[x + 1]) * (1.0f / 3.0f);
                }
            }
        });
        pool.waitForWorkers();
    }
    benchmark::DoNotOptimize(cells.data());
    pool.stop();
}
BENCHMARK(BM_WorkerPoolBoardPass)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_BackgroundQueueRoundTrip(benchmark::State& state)
{
    qz::tools::BackgroundQueue queue(2);
    for (auto _ : state) {
        // The callback writes to this local flag, so the loop below must not end before the
        // callback has run.
        std::atomic<bool> finished{false};
        queue.addTask(new qz::tools::CallbackTask([] {}, [&finished] { finished = true; }));
        // Calls update without sleeping until the flag is set, so the result is the shortest round
        // trip and not a frame's delay.
        while (!finished) {
            queue.update();
        }
    }
}
BENCHMARK(BM_BackgroundQueueRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_FileIOReadScript(benchmark::State& state)
{
    std::string data;
    for (int i = 0; i < 10000; ++i) {
        const int32_t value = i;
        // One record is 4 bytes of number, 12 of text and a closing zero: 17 bytes, or 170000 for
        // the whole script. append stops before the literal's own zero, so it is added by hand.
        data.append(reinterpret_cast<const char*>(&value), 4);
        data.append("Camera_PanTo");
        data.push_back('\0');
    }
    for (auto _ : state) {
        // A new reader for each iteration starts at the first byte again. The reads below have to
        // follow the order in which the records were written, number first and then text.
        auto reader = FileIO::createFromData(data);
        int64_t sum = 0;
        for (int i = 0; i < 10000; ++i) {
            sum += reader->readInt();
            sum += static_cast<int64_t>(reader->readString().size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_FileIOReadScript)->Unit(benchmark::kMicrosecond);

void BM_LocalizationParseTable(benchmark::State& state)
{
    // Two columns for the key and name, then eight languages. The inner loop below writes eight
    // texts per row to match.
    std::string text = "key,name,en,fr,it,de,es,pt,zh_HANS,ja\n";
    for (int i = 0; i < 2000; ++i) {
        // The quotes keep the comma inside the field, so the parser's handling of quoted text is
        // measured too.
        const std::string t = "\"Text number " + std::to_string(i) + ", with a comma\"";
        // Row 123 becomes Screen23,Label123: 50 screens with 40 labels each, and no pair occurs
        // twice.
        text += "Screen" + std::to_string(i % 50) + ",Label" + std::to_string(i);
        for (int l = 0; l < 8; ++l) {
            text += "," + t;
        }
        text += "\r\n";
    }
    for (auto _ : state) {
        // A new table each time, so no iteration meets entries left by the one before.
        Localization table;
        table.addStringsFromText(text);
        benchmark::DoNotOptimize(table.setLanguage("en"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LocalizationParseTable)->Unit(benchmark::kMillisecond);

} // namespace
