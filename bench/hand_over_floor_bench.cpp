// What a hand-over per iteration costs at the least on this machine, as a reference for the fit
// thread's: the 359 evaluations of the one-layer model's 4-parameter fit (as many as the fit of
// fit_thread_bench takes), once run one after the other by one thread, once each asked for by a
// second thread and run by the first, which hands it back. The two threads hand over through one
// counter with nothing else: each looks for its turn for 50 us, then sleeps on it until woken, and
// both ask for the short slices the fit's threads ask for. No event loop, no window, no search.
// With "busy" 1 as many threads as the machine has cores compute beside them all the time.
#include "bench/busy_threads.h"
#include "bench/one_layer_model.h"
#include "engine/short_time_slices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using namespace one_layer;

constexpr int64_t evaluations = 359;

// Turns taken in order: even counts are the asking thread's, odd ones the running thread's.
class bare_hand_over {
public:
    // Waits until the count has the parity given.
    void wait_for_turn(uint32_t parity)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        uint32_t now = turn.load(std::memory_order_acquire);
        while (now % 2 != parity && std::chrono::steady_clock::now() < end)
            now = turn.load(std::memory_order_acquire);
        while (now % 2 != parity) {
            turn.wait(now);
            now = turn.load(std::memory_order_acquire);
        }
    }

    void pass_turn()
    {
        turn.fetch_add(1, std::memory_order_release);
        turn.notify_one();
    }

private:
    std::atomic<uint32_t> turn{0};
};

void evaluations_on_one_thread(benchmark::State& state)
{
    engine_model model;
    const short_time_slices slices;
    const busy_threads load(state.range(0) != 0 ? busy_threads::cores() : 0);
    for (auto _ : state)
        for (int64_t k = 0; k < evaluations; ++k)
            benchmark::DoNotOptimize(model.deviation(trial(k)));
    state.counters["per_evaluation"] = benchmark::Counter(double(state.iterations() * evaluations),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(evaluations_on_one_thread)->ArgName("busy")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void evaluations_handed_over_between_two_threads(benchmark::State& state)
{
    engine_model model;
    const short_time_slices slices;
    const busy_threads load(state.range(0) != 0 ? busy_threads::cores() : 0);
    for (auto _ : state) {
        bare_hand_over hand_over;
        std::thread asking([&hand_over] {
            const short_time_slices asking_slices;
            for (int64_t k = 0; k < evaluations; ++k) {
                hand_over.wait_for_turn(0);
                hand_over.pass_turn();
            }
            hand_over.wait_for_turn(0);
        });
        for (int64_t k = 0; k < evaluations; ++k) {
            hand_over.wait_for_turn(1);
            benchmark::DoNotOptimize(model.deviation(trial(k)));
            hand_over.pass_turn();
        }
        asking.join();
    }
    state.counters["per_evaluation"] = benchmark::Counter(double(state.iterations() * evaluations),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(evaluations_handed_over_between_two_threads)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
