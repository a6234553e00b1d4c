// Every bench program's main: the registered benchmarks run with a console reporter that keeps
// each run's time, for the ratios a program prints between a case and the floor or limit it ran
// beside, and notes every run that reported an error. A program whose run reported an error
// exits with code 1, so a benchmark that failed fails scripts/bench and CI.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace benchratio {

class Reporter : public benchmark::ConsoleReporter {
 public:
  struct Failure {
    std::string name;
    std::string message;
  };

  // Coloured only on a terminal: CI keeps the figures as plain text.
  Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failures_.push_back(Failure{run.benchmark_name(), run.error_message});
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        const double n = static_cast<double>(run.iterations);
        seconds_[run.benchmark_name()] = run.real_accumulated_time / n;
        cpuSeconds_[run.benchmark_name()] = run.cpu_accumulated_time / n;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of a run by its full name (manual time where the benchmark uses it);
  // negative when it did not run or reported an error.
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? -1.0 : it->second;
  }
  // Processor seconds per iteration, which a busy machine inflates less than real time.
  double CpuSeconds(const std::string& name) const {
    const auto it = cpuSeconds_.find(name);
    return it == cpuSeconds_.end() ? -1.0 : it->second;
  }
  // Whether the run of that full name reported an error.
  bool Failed(const std::string& name) const {
    for (const Failure& f : failures_) {
      if (f.name == name) return true;
    }
    return false;
  }
  const std::vector<Failure>& Failures() const { return failures_; }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, double> cpuSeconds_;
  std::vector<Failure> failures_;
};

// Runs the registered benchmarks with the reporter, then `report`, which prints the program's
// own figures and may return false when they fail a check of its own. The exit code: 1 when a
// run reported an error or the report returned false, else 0.
template <typename Report>
int Main(int argc, char** argv, Report report) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool passed = true;
  if constexpr (std::is_same_v<decltype(report(reporter)), bool>) {
    passed = report(reporter);
  } else {
    report(reporter);
  }
  benchmark::Shutdown();
  std::fflush(stdout);
  if (!reporter.Failures().empty()) {
    std::fprintf(stderr, "\n%zu benchmark run(s) reported an error:\n", reporter.Failures().size());
    for (const Reporter::Failure& f : reporter.Failures()) {
      std::fprintf(stderr, "  %s: %s\n", f.name.c_str(), f.message.c_str());
    }
    return 1;
  }
  return passed ? 0 : 1;
}

inline int Main(int argc, char** argv) {
  return Main(argc, argv, [](const Reporter&) {});
}

}  // namespace benchratio
