// A console reporter that keeps each benchmark's mean real time, so a program can print how its
// case compares with the floor it ran beside.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) realTime_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The real time of one benchmark (its function name) in its unit; 0 when it did not run.
  double RealTime(const std::string& name) const {
    const auto it = realTime_.find(name);
    return it == realTime_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> realTime_;
};

}  // namespace bench
