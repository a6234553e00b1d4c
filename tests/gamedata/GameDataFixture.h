// The fixture the game data tests share: a client folder, plenty of free space, a message-box
// recorder, and a look into the private temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/core/modCompression.h"
#include "platform/sys/Sys.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/GameDataWriters.h"
#include "tests/support/Seams.h"

namespace gamedata_test {

class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::SetFreeDiskSpaceForTests([](const std::string&) { return uint64_t{1} << 40; });
  }
  void TearDown() override { sys::SetFreeDiskSpaceForTests({}); }

  void WriteArchive(const testsupport::ArchiveWriter& archive) const {
    testsupport::WriteInitsArchive(client_, archive);
  }

  // Names left in the private temporary folder (the loaders must leave none).
  static std::vector<std::string> TempFolderEntries() {
    std::vector<std::string> names;
    const std::string folder = modCompression::GetTempFolder();
    if (folder.empty()) return {"<no temporary folder>"};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testsupport::TempClientFolder client_;
  testsupport::MsgBoxRecorder boxes_;
};

}  // namespace gamedata_test
