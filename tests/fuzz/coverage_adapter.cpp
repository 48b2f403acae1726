// Hands GCC's coverage instrumentation to libFuzzer's runtime. GCC's -fsanitize-coverage=trace-pc
// calls __sanitizer_cov_trace_pc() in every basic block, a callback libFuzzer does not take; here
// each call counts an edge (this block and the previous one, hashed into a table) in 8-bit
// counters that libFuzzer is given as if the compiler had made them. The comparison callbacks of
// trace-cmp go to libFuzzer as they are, but for the floating-point ones, which it does not take.
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* stop);

namespace {

constexpr std::size_t kEdges = std::size_t(1) << 16;
alignas(64) std::uint8_t g_counters[kEdges];
thread_local std::uintptr_t g_previous = 0;

const bool g_registered = [] {
  __sanitizer_cov_8bit_counters_init(g_counters, g_counters + kEdges);
  return true;
}();

}  // namespace

extern "C" __attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::uintptr_t block = (pc ^ (pc >> 15)) * 0x9E3779B97F4A7C15ull >> 48;
  ++g_counters[(block ^ g_previous) & (kEdges - 1)];
  // Shifted so that A then B and B then A are different edges.
  g_previous = block >> 1;
}

extern "C" __attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" __attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_cmpd(double, double) {}
