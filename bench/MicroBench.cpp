// SPDX-License-Identifier: MIT
// Throughput of the steps every received byte goes through: reply-line assembly, decoding for
// display, and the command line's output filter.

#include "cli/OutputFilter.h"
#include "support/TestContext.h"
#include "view/TranscriptDecoder.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray MakeBlock(bool bUtf8) {
    QByteArray block;
    while (block.size() < 64000 - 72) {
        block.append(bUtf8 ? "user \xc3\xa9t\xc3\xa9  " : "user \xe9t\xe9  ");
        block.append(QByteArray(58, 'x')).append("\r\n");
    }
    return block;
}

// Shows nothing and keeps no transcript between blocks.
class CBenchContext : public CTestContext {
public:
    void RefreshTranscript() override { m_transcript.clear(); }
};

void AssembleReplyLines(benchmark::State& state) {
    const QByteArray block = MakeBlock(true);
    CBenchContext context;
    const auto pQuery = context.RunningStreamQuery(EQueryKind::Finger);
    for (auto _ : state) {
        pQuery->TakeBlock(block.constData(), static_cast<int>(block.size()));
        benchmark::DoNotOptimize(context.m_transcript.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * block.size());
}
BENCHMARK(AssembleReplyLines);

void DecodeForDisplay(benchmark::State& state) {
    const QByteArray block = MakeBlock(state.range(0) != 0);
    for (auto _ : state) {
        QString strText = ::DecodeTranscript(block.constData(), block.size());
        benchmark::DoNotOptimize(strText.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * block.size());
}
BENCHMARK(DecodeForDisplay)->Arg(1)->Arg(0)->ArgName("utf8");

void FilterForOutput(benchmark::State& state) {
    const QByteArray block = MakeBlock(true);
    COutputFilter filter(false, state.range(0) != 0);
    for (auto _ : state) {
        QByteArray out = filter.Filter(block.constData(), block.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * block.size());
}
BENCHMARK(FilterForOutput)->Arg(0)->Arg(1)->ArgName("terminal");

} // namespace

BENCHMARK_MAIN();
