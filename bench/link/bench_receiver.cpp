#include "NoisyStream.h"

#include <link/DatagramReceiver.h>
#include <link/DeviceLink.h>
#include <link/NullReplyEffects.h>
#include <tests/support/NullSerialPort.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// 19200 baud with a start and a stop bit around each byte.
constexpr double LineBytesPerSecond = 19200.0 / 10.0;
constexpr qsizetype StreamSize = 4'000'000;

const NoisyStream &stream()
{
    static const NoisyStream noisy = NoisyStream::build(StreamSize, 19200);
    return noisy;
}

void report(benchmark::State &state, int completed)
{
    const NoisyStream &noisy = stream();
    if (completed != noisy.validDatagrams)
        state.SkipWithError("the receiver did not deliver exactly the valid datagrams");
    const double bytes = static_cast<double>(noisy.bytes.size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["datagrams"] = completed;
    state.counters["x_line_rate"] = benchmark::Counter(bytes / LineBytesPerSecond, benchmark::Counter::kIsRate);
}

void BM_Receiver(benchmark::State &state)
{
    const QByteArray &bytes = stream().bytes;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    int completed = 0;
    for (auto _ : state) {
        DatagramReceiver receiver;
        completed = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            completed += receiver.step(data[i]) ? 1 : 0;
        benchmark::DoNotOptimize(completed);
        benchmark::DoNotOptimize(receiver);
    }
    report(state, completed);
}
BENCHMARK(BM_Receiver)->Unit(benchmark::kMillisecond);

void BM_ReceiverAndReplies(benchmark::State &state)
{
    const QByteArray &bytes = stream().bytes;
    NullReplyEffects effects;
    int completed = 0;
    for (auto _ : state) {
        DeviceLink link(std::make_unique<NullSerialPort>(), effects);
        link.receive(bytes);
        completed = static_cast<int>(link.processedDatagrams());
        benchmark::DoNotOptimize(link.state());
    }
    report(state, completed);
}
BENCHMARK(BM_ReceiverAndReplies)->Unit(benchmark::kMillisecond);

// The console table, then one plain line per benchmark with the figures that
// matter: throughput and how far it is ahead of the serial line.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter()
        : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            const std::string &name = run.run_name.function_name;
            if (bytesPerSecond_.empty() || bytesPerSecond_.back().first != name)
                bytesPerSecond_.emplace_back(name, 0.0);
            bytesPerSecond_.back().second = rate->second.value;
        }
    }

    void printSummary() const
    {
        std::printf("\nstream: %lld bytes, %d valid datagrams; serial line: %.0f bytes/s\n",
                    static_cast<long long>(stream().bytes.size()), stream().validDatagrams, LineBytesPerSecond);
        for (const auto &[name, rate] : bytesPerSecond_)
            std::printf("%s: %.1f MB/s, %.0f times the serial line's rate\n", name.c_str(), rate / 1e6,
                        rate / LineBytesPerSecond);
    }

private:
    std::vector<std::pair<std::string, double>> bytesPerSecond_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
