// A weather effect's particle list: adding 2,000 owned particle tasks, and one frame's sweeps
// over them, against calling the same handlers from a plain vector.
#include "engine/task_manager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/matrix4.h"

namespace {

constexpr int kParticles = 2000;

// A particle's per-frame work in miniature: move in handler 0, project in handler 1.
class Particle : public CTask {
 public:
  explicit Particle(int i) : m_pos(i * 0.01f, 5.0f, 1.0f) {
    SetName("snow");
    SetHandler(0, static_cast<Handler>(&Particle::EventProc));
    SetHandler(1, static_cast<Handler>(&Particle::EventProc1));
  }
  void EventProc() { m_pos.y -= 0.02f; }
  void EventProc1() { m_screen = static_cast<int>(400.0f * m_pos.x / (m_pos.z + 2.0f)); }
  int Screen() const { return m_screen; }

 private:
  CVector3 m_pos;
  int m_screen = 0;
};

void AddParticles(CTaskManager& manager) {
  for (int i = 0; i < kParticles; ++i) {
    auto p = std::make_unique<Particle>(i);
    manager.AddOwnedTask(p.release(), TASK_PRIORITY_NORMAL, 1);
  }
}

void BM_AddOwnedParticles(benchmark::State& state) {
  for (auto _ : state) {
    CTaskManager manager;
    AddParticles(manager);
    state.PauseTiming();
    manager.RemoveAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_AddOwnedParticles)->Unit(benchmark::kMicrosecond);

void BM_FrameSweeps(benchmark::State& state) {
  CTaskManager manager;
  AddParticles(manager);
  for (auto _ : state) {
    manager.BeginFrame();
    manager.Run(0);
    manager.Run(1);
    manager.EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_FrameSweeps)->Unit(benchmark::kMicrosecond);

// Reference: the same handlers called from a vector, in two passes.
void BM_VectorSweeps(benchmark::State& state) {
  std::vector<std::unique_ptr<Particle>> particles;
  for (int i = 0; i < kParticles; ++i) particles.push_back(std::make_unique<Particle>(i));
  for (auto _ : state) {
    for (auto& p : particles) p->EventProc();
    for (auto& p : particles) p->EventProc1();
    benchmark::DoNotOptimize(particles.back()->Screen());
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_VectorSweeps)->Unit(benchmark::kMicrosecond);

}  // namespace
