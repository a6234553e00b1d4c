// The toolkit's three speed goals, each against a floor measured in the same run:
// 10,000 AddItem into a list box plus one headless compose (goal 10 ms), 1,000 AddItem into a
// sorted combo box (goal 5 ms), and one key typed at the end of a 520-character multi-line box
// with its scroll bar, delivery plus compose (goal: median 2 ms). Each prints its time, the
// floor's, their ratio and the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

class Bench : public ui::Form {
 public:
  Bench() : Form("Bench") {
    Move(0, 0, 800, 600);
    Build({
        {"lst", ui::ControlKind::ListBox, -1, {10, 10, 200, 300}, {}},
        {"cbo", ui::ControlKind::ComboBox, -1, {250, 10, 200, 21}, ui::LayoutProps().Sorted()},
        {"txt", ui::ControlKind::TextBox, -1, {250, 50, 300, 200},
         ui::LayoutProps().MultiLine().ScrollBars(2)},
    });
  }
};

// Names in no particular order, as the server sends them.
std::vector<std::string> Names(int n) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back("Jugador" + std::to_string((i * 7919) % 100003));
  return out;
}

struct Rig {
  Rig() {
    ui::App::Get().InitHeadless(800, 600);
    form = &ui::Forms::Get<Bench>();
    form->Show();
    ui::App::Get().Present();
  }
  ~Rig() { ui::App::Get().Shutdown(); }
  ui::Form* form = nullptr;
};

void Report(benchmark::State& state, double caseMs, double floorMs, double goalMs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["case_ms"] = caseMs / n;
  state.counters["floor_ms"] = floorMs / n;
  state.counters["ratio"] = floorMs > 0 ? caseMs / floorMs : 0;
  state.counters["goal_ms"] = goalMs;
}

// Floor: the same strings pushed into a vector and an empty form composed.
void BM_ListBoxAddItem10000AndCompose(benchmark::State& state) {
  Rig rig;
  auto& list = rig.form->Ctl<ui::ListBox>("lst");
  const auto names = Names(10000);
  double caseMs = 0, floorMs = 0;
  for (auto _ : state) {
    list.Clear();
    const auto start = Clock::now();
    for (const auto& name : names) list.AddItem(name);
    ui::App::Get().Present();
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    caseMs += Ms(end - start);
    state.PauseTiming();
    list.Clear();
    const auto floorStart = Clock::now();
    std::vector<std::string> plain;
    for (const auto& name : names) plain.push_back(name);
    ui::App::Get().Present();
    floorMs += Ms(Clock::now() - floorStart);
    benchmark::DoNotOptimize(plain.data());
    state.ResumeTiming();
  }
  Report(state, caseMs, floorMs, 10);
}
BENCHMARK(BM_ListBoxAddItem10000AndCompose)->UseManualTime()->Unit(benchmark::kMillisecond);

// Floor: the same strings inserted in order into a vector with the same comparison.
void BM_SortedComboAddItem1000(benchmark::State& state) {
  Rig rig;
  auto& combo = rig.form->Ctl<ui::ComboBox>("cbo");
  const auto names = Names(1000);
  double caseMs = 0, floorMs = 0;
  for (auto _ : state) {
    combo.Clear();
    const auto start = Clock::now();
    for (const auto& name : names) combo.AddItem(name);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    caseMs += Ms(end - start);
    state.PauseTiming();
    const auto floorStart = Clock::now();
    std::vector<std::string> plain;
    for (const auto& name : names)
      plain.insert(std::upper_bound(plain.begin(), plain.end(), name,
                                    [](const std::string& a, const std::string& b) {
                                      return vb::StrComp(a, b, vb::Compare::Text) < 0;
                                    }),
                   name);
    floorMs += Ms(Clock::now() - floorStart);
    benchmark::DoNotOptimize(plain.data());
    state.ResumeTiming();
  }
  Report(state, caseMs, floorMs, 5);
}
BENCHMARK(BM_SortedComboAddItem1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Floor: the same key typed into an empty single-line box, delivered and composed.
void BM_KeyAtTheEndOf520CharacterMultiLineBox(benchmark::State& state) {
  Rig rig;
  auto& box = rig.form->Ctl<ui::TextBox>("txt");
  auto& floorBox = rig.form->Add<ui::TextBox>("txtFloor", {250, 300, 200, 20});
  std::string text;
  for (int i = 0; text.size() < 520; ++i) text += (i % 12 == 11) ? "\r\n" : "palabra ";
  text.resize(520);
  ui::EventInjector inject;
  double caseMs = 0, floorMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    box.SetText(text);
    box.SetFocus();
    ui::DoEvents();
    state.ResumeTiming();
    const auto start = Clock::now();
    inject.KeyPress('a');
    ui::DoEvents();
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    caseMs += Ms(end - start);
    state.PauseTiming();
    floorBox.SetText("");
    floorBox.SetFocus();
    ui::DoEvents();
    const auto floorStart = Clock::now();
    inject.KeyPress('a');
    ui::DoEvents();
    floorMs += Ms(Clock::now() - floorStart);
    state.ResumeTiming();
  }
  Report(state, caseMs, floorMs, 2);
}
BENCHMARK(BM_KeyAtTheEndOf520CharacterMultiLineBox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
