// The toolkit's speed goals, each against a floor measured in the same run: 10,000 AddItem
// into a list box plus one headless compose (goal 10 ms), 1,000 AddItem into a sorted combo box
// (goal 5 ms), one key typed at the end of a 520-character multi-line box with its scroll bar,
// delivery plus compose (goal: median 2 ms), and 10,000 console lines appended to the main
// window's console holding large or awkward texts (goal: at most 1.5 times the empty console's
// cost per line). Each prints its time, the floor's, their ratio and the goal. Beside them, a
// window repainted unchanged: how many texts are shaped to measure them per paint (goal 0), and
// word-wrapped labels against their captions broken beforehand.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "client/core/Application.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/Seams.h"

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
        {"txt",
         ui::ControlKind::TextBox,
         -1,
         {250, 50, 300, 200},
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

// ---- The console

// What the console holds when the appends begin.
enum class ConsoleStart { Empty, Text900Lines, LongWordLast, Colours1000 };

// Ordinary words, as the server's lines hold them.
std::string Words(int length, int seed) {
  static const char* kWords[] = {"el",    "herrero", "te",     "vende", "una",   "espada",
                                 "larga", "de",      "acero",  "por",   "oro",   "Tester",
                                 "ha",    "ganado",  "puntos", "y",     "nivel", "clan"};
  std::string out;
  for (int i = 0; static_cast<int>(out.size()) < length; ++i) {
    if (!out.empty()) out += ' ';
    out += kWords[(seed * 7 + i * 5) % 18];
  }
  out.resize(static_cast<size_t>(length));
  return out;
}

// The console's contents for a start: whole lines joined by CR LF, each in its own style.
ui::RichFragment StartText(ConsoleStart start) {
  ui::RichFragment f;
  auto add = [&f](const std::string& text, uint32_t color) {
    if (!f.text.empty()) {
      f.text += "\r\n";
      f.styles.insert(f.styles.end(), 2, ui::TextStyle{color, false, false});
    }
    f.text += text;
    f.styles.insert(f.styles.end(), text.size(), ui::TextStyle{color, false, false});
  };
  switch (start) {
    case ConsoleStart::Empty:
      break;
    case ConsoleStart::Text900Lines:
      // 64 KB in 900 lines of one colour.
      for (int i = 0; i < 900; ++i) add(Words(i < 738 ? 71 : 70, i), 0xC0C0C0);
      break;
    case ConsoleStart::LongWordLast:
      // A hundred ordinary lines, then one word of 60,000 characters without a blank.
      for (int i = 0; i < 100; ++i) add(Words(60, i), 0xC0C0C0);
      add(std::string(60000, 'W'), 0x00FFFF);
      break;
    case ConsoleStart::Colours1000:
      // 64 KB in 1,000 lines, every line in a colour of its own.
      for (int i = 0; i < 1000; ++i)
        add(Words(i < 538 ? 64 : 63, i), static_cast<uint32_t>(i * 16411 + 0x102030) & 0xFFFFFF);
      break;
  }
  return f;
}

// The main window shown headless with the window focused, its console as the game fills it.
struct ConsoleRig {
  ConsoleRig() {
    folder.MakeDir("init");
    ui::App::Get().InitHeadless(800, 600);
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    Application::SetForegroundQuery([] { return true; });
    main = &ui::Forms::Get<frmMain>();
    main->Show();
  }
  ~ConsoleRig() {
    ui::Forms::UnloadAll();
    MainWindow.Reset();
    MainWindowCalls.Reset();
    Application::SetForegroundQuery(nullptr);
    ui::App::Get().Shutdown();
  }
  // Puts the start's text in the console and lets the window lay it out and show its end, as
  // it has been shown before the appends.
  void Fill(const ui::RichFragment& start) {
    ui::RichTextBox& console = main->RecTxt();
    console.Clear();
    if (!start.text.empty()) console.SetContent(start);
    console.SetSelStart(console.Length());
    console.ScrollToCaret();
  }
  // `lines` lines of 60 characters in changing colours through the game's append; milliseconds.
  double Append(int lines) {
    ui::RichTextBox& console = main->RecTxt();
    const auto start = Clock::now();
    for (int i = 0; i < lines; ++i) {
      // Every line a text of its own, as the server's are: numbered, then words.
      std::string text = std::to_string(1000000 + serial++);
      text += tails[static_cast<size_t>(i) % tails.size()];
      Mod_General::AppendConsoleText(console, text, static_cast<int16_t>((i * 37) % 256),
                                     static_cast<int16_t>((i * 101) % 256),
                                     static_cast<int16_t>((i * 53) % 256), i % 7 == 0, i % 11 == 0,
                                     true);
    }
    return Ms(Clock::now() - start);
  }

  testsupport::TempClientFolder folder;
  frmMain* main = nullptr;
  int serial = 0;
  std::vector<std::string> tails = [] {
    std::vector<std::string> out;
    for (int i = 0; i < 64; ++i) out.push_back(" " + Words(52, i + 1000));
    return out;
  }();
};

// Appends per iteration; BENCH_CONSOLE_LINES gives fewer for a tree whose appends are slow.
int ConsoleLines() {
  const char* lines = std::getenv("BENCH_CONSOLE_LINES");
  return lines != nullptr && std::atoi(lines) > 0 ? std::atoi(lines) : 10000;
}

// Floor: the same lines appended to an empty console, in the same iteration. The ratio is of
// the fastest iteration of each, which a loaded machine disturbs least.
void BM_ConsoleAppend10000Lines(benchmark::State& state) {
  const auto start = static_cast<ConsoleStart>(state.range(0));
  const ui::RichFragment text = StartText(start);
  const int lines = ConsoleLines();
  ConsoleRig rig;
  double caseMin = 1e300, floorMin = 1e300;
  for (auto _ : state) {
    rig.Fill(text);
    const double ms = rig.Append(lines);
    state.SetIterationTime(ms / 1000.0);
    caseMin = std::min(caseMin, ms);
    rig.Fill({});
    floorMin = std::min(floorMin, rig.Append(lines));
  }
  state.counters["case_us_per_line"] = caseMin * 1000.0 / lines;
  state.counters["floor_us_per_line"] = floorMin * 1000.0 / lines;
  state.counters["ratio"] = caseMin / floorMin;
  state.counters["goal_ratio"] = 1.5;
}
BENCHMARK(BM_ConsoleAppend10000Lines)
    ->ArgName("start")
    ->Arg(static_cast<int>(ConsoleStart::Empty))
    ->Arg(static_cast<int>(ConsoleStart::Text900Lines))
    ->Arg(static_cast<int>(ConsoleStart::LongWordLast))
    ->Arg(static_cast<int>(ConsoleStart::Colours1000))
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// ---- Painting unchanged

// The main window composed again and again with nothing changed, on the window's software
// renderer: its labels, the console's shown lines and the rest. Counts the texts SDL2_ttf shapes
// to measure them per paint (goal 0) beside the paint's time.
void BM_PaintMainWindowUnchanged(benchmark::State& state) {
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  double shaped = 0;
  {
    testsupport::TempClientFolder folder;
    folder.MakeDir("init");
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    frmMain& main = ui::Forms::Get<frmMain>();
    main.Show();
    main.SetNameCaptions("Tester <Guardianes del Alba>");
    main.SetMapCaption("Puerto Grisalma");
    for (const char* name : {"lblLvl", "lblPorcLvl"}) main.Label(name, 0).SetCaption("12");
    main.Label("GldLbl").SetCaption("1.234.567");
    for (int i = 0; i < 30; ++i)
      Mod_General::AppendConsoleText(main.RecTxt(), Words(60, i), static_cast<int16_t>(i * 8), 200,
                                     100, i % 3 == 0, false, true);
    app.Present();
    const uint64_t before = ui::TextMetrics::ShapedCount();
    for (auto _ : state) {
      main.Refresh();
      app.Present();
    }
    shaped = static_cast<double>(ui::TextMetrics::ShapedCount() - before);
    ui::Forms::UnloadAll();
    MainWindow.Reset();
    MainWindowCalls.Reset();
  }
  app.Shutdown();
  state.counters["texts_shaped_per_paint"] =
      shaped / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["goal"] = 0;
}
BENCHMARK(BM_PaintMainWindowUnchanged)->Unit(benchmark::kMicrosecond);

// A message form whose labels wrap their captions, composed unchanged; floor: the same form with
// each caption already broken into its lines (CR LF, no word wrap), the same pixels. The ratio
// is of paint times; the counter of texts shaped per paint (goal 0).
class Messages : public ui::Form {
 public:
  Messages() : Form("Messages") {
    Move(0, 0, 800, 600);
    for (int i = 0; i < 6; ++i) {
      Add<ui::Label>("lblWrap" + std::to_string(i), {20, 20 + 90 * i, 230, 80});
      Add<ui::Label>("lblFloor" + std::to_string(i), {420, 20 + 90 * i, 230, 80});
    }
  }
};

void BM_PaintWrappedLabelsUnchanged(benchmark::State& state) {
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  double caseUs = 0, floorUs = 0, shaped = 0;
  {
    auto& form = ui::Forms::Get<Messages>();
    form.Show();
    std::vector<ui::Label*> wrapped, floor;
    for (int i = 0; i < 6; ++i) {
      auto& w = form.Ctl<ui::Label>("lblWrap" + std::to_string(i));
      auto& f = form.Ctl<ui::Label>("lblFloor" + std::to_string(i));
      w.SetWordWrap(true);
      w.SetCaption(Words(150, i) + ".");
      std::string lines;
      for (const std::string& line : ui::WrapLines(w.Font(), w.Caption(), w.Width()))
        lines += (lines.empty() ? "" : "\r\n") + line;
      f.SetCaption(lines);
      wrapped.push_back(&w);
      floor.push_back(&f);
    }
    auto paint = [&](const std::vector<ui::Label*>& shown, const std::vector<ui::Label*>& hidden) {
      for (ui::Label* l : hidden) l->SetVisible(false);
      for (ui::Label* l : shown) l->SetVisible(true);
      app.Present();
      const auto start = Clock::now();
      for (int i = 0; i < 50; ++i) {
        form.Refresh();
        app.Present();
      }
      return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 50;
    };
    for (auto _ : state) {
      const uint64_t before = ui::TextMetrics::ShapedCount();
      const double us = paint(wrapped, floor);
      shaped += static_cast<double>(ui::TextMetrics::ShapedCount() - before) / 50;
      state.SetIterationTime(us / 1e6);
      caseUs += us;
      floorUs += paint(floor, wrapped);
    }
    ui::Forms::UnloadAll();
  }
  app.Shutdown();
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["case_us"] = caseUs / n;
  state.counters["floor_us"] = floorUs / n;
  state.counters["ratio"] = floorUs > 0 ? caseUs / floorUs : 0;
  state.counters["texts_shaped_per_paint"] = shaped / n;
}
BENCHMARK(BM_PaintWrappedLabelsUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Headless: the painting cases open their window on the dummy video driver.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return benchratio::Main(argc, argv);
}
