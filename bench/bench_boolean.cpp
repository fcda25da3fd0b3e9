// Union, subtract and intersect of the operand pairs of booleaninputs.h.
// bench/paperjs/run.sh compares these figures with paper.js on the same
// path data.
#include "booleaninputs.h"
#include "pathops/boolean.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kOpNames[] = {"union", "subtract", "intersect"};

void BM_Boolean(benchmark::State &state)
{
    const BooleanInput input = booleanInputs()[size_t(state.range(0))];
    const NodeList first = nodesFromText(input.first), second = nodesFromText(input.second);
    const auto op = BooleanOp(state.range(1));
    int nodes = 0;
    for (auto _ : state) {
        const NodeList result = booleanPaths(first, second, op).nodes;
        nodes = result.count;
        benchmark::DoNotOptimize(result.data);
    }
    state.SetLabel(std::string(input.name) + " " + kOpNames[state.range(1)]);
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_Boolean)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(booleanInputs().size()) - 1, 1), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

} // namespace
