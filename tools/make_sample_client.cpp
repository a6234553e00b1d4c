// make_sample_client: writes a complete sample client folder, and optionally registers the
// kernel library through regsvr-helper.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registration/Registration.h"
#include "tools/ToolArgs.h"
#include "tools/samplegen/SampleClient.h"

namespace {

constexpr int kRegistrationTimeoutMs = 20000;

// Returns the exit status for a bad command line, 2, so main can return the call directly; status
// 1 is kept for work that failed.
int Usage() {
  std::fprintf(stderr,
               "usage: make_sample_client --out DIR [--server-port N] [--updater-address URL]\n"
               "                          [--register-kernel PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string kernel;
  samplegen::Options options;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    // An option given last, without its value, matches none of the branches and ends in Usage().
    // Each branch steps i over the value it takes, so a value is not read as an option, even one
    // that starts with dashes.
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--out" && hasValue) {
      out = args[++i];
    } else if (args[i] == "--server-port" && hasValue) {
      const std::optional<uint16_t> port = tools::ParsePort(args[++i]);
      if (!port) {
        std::fprintf(stderr, "make_sample_client: the port must be a number 1..65535\n");
        return 2;
      }
      options.serverPort = *port;
    } else if (args[i] == "--updater-address" && hasValue) {
      options.updaterAddress = args[++i];
    } else if (args[i] == "--register-kernel" && hasValue) {
      kernel = args[++i];
    } else {
      return Usage();
    }
  }
  // --out is the one required option; an empty value counts as missing.
  if (out.empty()) return Usage();

  // A failure here ends the run before any registration is tried.
  try {
    samplegen::WriteSampleClient(out, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_client: %s\n", e.what());
    return 1;
  }
  std::printf("sample client folder written to %s (server port %u)\n", out.c_str(),
              static_cast<unsigned>(options.serverPort));

  // Registration comes after the folder is written, so when it fails the program returns 1 but the
  // folder stays.
  if (!kernel.empty()) {
    std::error_code ec;
    // The error_code overload reports failure in ec; the path is then passed on as it was typed.
    const std::filesystem::path absolute = std::filesystem::absolute(kernel, ec);
    const reg::HelperRun run = reg::RunRegistrationHelper(
        reg::HelperPath(), {"register", ec ? kernel : absolute.string()}, kRegistrationTimeoutMs);
    if (!reg::HelperSucceeded(run)) {
      std::fprintf(stderr, "make_sample_client: registering %s failed (exit %d)%s%s\n",
                   kernel.c_str(), run.exitCode, run.stderrText.empty() ? "" : ": ",
                   run.stderrText.c_str());
      return 1;
    }
    std::printf("kernel registered: %s\n", kernel.c_str());
  }
  return 0;
}
