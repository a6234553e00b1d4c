// Writes seed files for fuzz_social_apply into a folder: one frame per sample message of the
// social ids, and one frame holding all of them in id order.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fuzz/SocialMessageIds.h"
#include "tests/support/ElfWriter.h"
#include "tests/support/ServerMessageSamples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: social_apply_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<ServerMsg::Any> all;
  int n = 0;
  for (const testsupport::ServerMessageSample& sample : testsupport::ServerMessageSamples()) {
    if (!social_fuzz::IsSocialMessage(sample.message.Id())) continue;
    all.push_back(sample.message);
    testsupport::WriteBytes(folder + "/sample-" + std::to_string(++n),
                            testsupport::EncodeServerMessages({sample.message}));
  }
  testsupport::WriteBytes(folder + "/all", testsupport::EncodeServerMessages(all));
  return 0;
}
