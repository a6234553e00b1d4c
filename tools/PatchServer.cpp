// PatchServer: serves the sample patch over loopback HTTP, so the patch updater run from the
// sample client folder has a patch to download and apply. It binds a free port of 127.0.0.1,
// prints its address and, with --address-file, writes it into that file once it serves.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HttpServer.h"
#include "tools/patchserver/SamplePatch.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) {
  stopRequested = 1;
}

int Usage() {
  std::fprintf(stderr, "usage: PatchServer --program PATH [--address-file FILE]\n");
  return 2;
}

// Written beside and renamed, so a reader never sees half an address.
bool WriteAddress(const std::string& path, const std::string& address) {
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << address << "\n";
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program;
  std::string addressFile;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--program" && hasValue) {
      program = args[++i];
    } else if (args[i] == "--address-file" && hasValue) {
      addressFile = args[++i];
    } else {
      return Usage();
    }
  }
  if (program.empty()) return Usage();

  const auto files = patchserver::SiteFiles(program);
  if (files.empty()) {
    std::fprintf(stderr, "PatchServer: cannot read the client program %s\n", program.c_str());
    return 1;
  }
  testsupport::HttpServer server;
  for (const auto& [path, body] : files) server.SetRoute(path, testsupport::HttpRoute::Ok(body));
  if (!addressFile.empty() && !WriteAddress(addressFile, server.BaseUrl())) {
    std::fprintf(stderr, "PatchServer: cannot write %s\n", addressFile.c_str());
    return 1;
  }
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::printf("PatchServer serving %s (patch %d)\n", server.BaseUrl().c_str(),
              patchserver::kPatchNumber);
  std::fflush(stdout);
  while (stopRequested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
