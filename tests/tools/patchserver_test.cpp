// The sample patch site: the two programs' digests, the patch number and the patch archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/patchserver/SamplePatch.h"

namespace {

TEST(SamplePatchSite, OffersTheProgramsDigestThePatchNumberAndItsArchive) {
  const std::filesystem::path program = std::filesystem::temp_directory_path() /
                                        ("brannoch-patch-program-" + std::to_string(::getpid()));
  std::ofstream(program, std::ios::binary) << "abc";
  const auto files = patchserver::SiteFiles(program.string());
  std::filesystem::remove(program);

  // MD5("abc"), upper case, as the updater compares it.
  EXPECT_EQ(files.at("/updater/verexe_cliente.txt"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(files.at("/updater/verexe_cliente_facil.txt"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(files.at("/updater/verexe.txt"), "1");
  const std::string& archive = files.at("/updater/1.zip");
  EXPECT_EQ(archive.substr(0, 4), "PK\x03\x04");
  EXPECT_NE(archive.find(patchserver::kPatchFile), std::string::npos);
  EXPECT_EQ(files.size(), 4u);
}

TEST(SamplePatchSite, AProgramThatCannotBeReadGivesNoSite) {
  EXPECT_TRUE(patchserver::SiteFiles("/nonexistent/Brannoch").empty());
}

}  // namespace
