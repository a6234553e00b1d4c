// The client on a fresh sample folder with one file it reads at start-up damaged: it ends or
// reaches the start menu within a bound, never by a signal, and what it shows and logs names
// the damaged file; a remembered-accounts store it cannot read is kept beside the new one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ClientHarness.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Seams.h"
#include "tools/samplegen/SampleClient.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// What a run came to.
struct Outcome {
  std::optional<int> exitCode;        // set when the client ended
  bool startMenu = false;             // the start menu showed, its panel dropped
  std::vector<std::string> messages;  // the message window's and the boxes' texts
};

bool StartsWith(const std::string& line, const std::string& head) {
  return line.rfind(head, 0) == 0;
}

// Runs the client until it ends or stands on the start menu with its panel dropped, answering
// every box and closing every message on the way. Bounded by `limit` however the client
// behaves.
Outcome Drive(ClientHarness& client, std::chrono::seconds limit) {
  Outcome out;
  const auto deadline = Clock::now() + limit;
  bool menuShown = false;
  size_t seen = 0;
  while (Clock::now() < deadline) {
    // Every event line once, whatever read it (a state query reads past the lines before its
    // answer).
    const std::vector<std::string> lines = client.Lines();
    for (; seen < lines.size(); ++seen) {
      const std::string& l = lines[seen];
      if (StartsWith(l, "msgbox ")) {
        out.messages.push_back(l.substr(7));
        client.Send("answer Aceptar");
      } else if (StartsWith(l, "message ")) {
        out.messages.push_back(l.substr(8));
        client.Click("frmMensaje.imgAceptar");
      } else if (l == "form frmConnect shown") {
        menuShown = true;
      } else if (menuShown && l.find(" dropy=580 ") != std::string::npos) {
        out.startMenu = true;
        return out;
      }
    }
    if (!client.Running()) {
      out.exitCode = client.WaitExit(Millis(2000));
      return out;
    }
    if (menuShown) {
      client.Query();
    } else {
      std::this_thread::sleep_for(Millis(100));
    }
  }
  return out;
}

// This machine's number as the accounts store records it, computed apart from the client: the
// keyed hash of the machine id.
std::string MachineNumberText() {
  return testsupport::RunCommand(
      "python3 -c \"import hmac,hashlib,struct\n"
      "try:\n d=open('/etc/machine-id','rb').read().rstrip(b'\\r\\n')\n"
      "except OSError:\n d=b''\n"
      "print(struct.unpack('<i',hmac.new(b'Brannoch/MachineNumber/1',d,hashlib.sha256)"
      ".digest()[:4])[0] if d else 0,end='')\"");
}

std::string Garbage(size_t size) {
  std::string out(size, '\0');
  uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

void RewriteInits(const std::string& clientDir,
                  const std::function<void(samplegen::Entries&)>& change) {
  samplegen::Entries entries = samplegen::InitEntries();
  change(entries);
  testsupport::ArchiveWriter archive;
  for (const auto& [name, bytes] : entries) archive.Add(name, bytes);
  archive.WriteTo(clientDir + "/GRAFICOS/INITs.WZKR");
}

enum class End { kExitsWithOne, kStartMenu };

struct Damage {
  const char* name;
  std::function<void(const std::string& clientDir)> make;
  End end;
  const char* named;  // what the messages and the log must name
  // Further checks on the client folder after the run; may be empty.
  std::function<void(const std::string& clientDir)> check;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

// The remembered-accounts store with four entries under this machine's number and a count
// far above them.
const char kAccountsOfFour[] =
    "[CUENTAS]\r\nCANTIDAD=4294967295\r\nSERIAL=%s\r\nNOMBRE1=UNO\r\nNOMBRE2=DOS\r\n"
    "NOMBRE3=TRES\r\nNOMBRE4=CUATRO\r\n";

std::string AccountsOfFour() {
  std::string text = kAccountsOfFour;
  return text.replace(text.find("%s"), 2, MachineNumberText());
}

Damage IndexFile(const char* label, const char* name, bool missing) {
  return {label,
          [name, missing](const std::string& dir) {
            RewriteInits(dir, [&](samplegen::Entries& e) {
              if (missing) {
                e.erase(name);
              } else {
                e[name][263] = '\xFF';
                e[name][264] = '\xFF';
              }
            });
          },
          End::kExitsWithOne, name, nullptr};
}

std::vector<Damage> Damages() {
  std::vector<Damage> all = {
      IndexFile("cabezas_missing", "cabezas.ind", true),
      IndexFile("cascos_missing", "cascos.ind", true),
      IndexFile("personajes_missing", "personajes.ind", true),
      IndexFile("fxs_missing", "fxs.ind", true),
      IndexFile("cabezas_count_FFFF", "cabezas.ind", false),
      IndexFile("cascos_count_FFFF", "cascos.ind", false),
      IndexFile("personajes_count_FFFF", "personajes.ind", false),
      IndexFile("fxs_count_FFFF", "fxs.ind", false),
  };
  all.push_back(
      {"inits_archive_garbage",
       [](const std::string& dir) { WriteBytes(dir + "/GRAFICOS/INITs.WZKR", Garbage(20000)); },
       End::kExitsWithOne, "GRAFICOS/INITs.WZKR", nullptr});
  all.push_back({"font_descriptor_cut",
                 [](const std::string& dir) {
                   RewriteInits(dir, [](samplegen::Entries& e) { e["f_d.dat"].resize(100); });
                 },
                 End::kStartMenu, "f_d.dat", nullptr});
  all.push_back({"graphics_archive_cut_in_half",
                 [](const std::string& dir) {
                   const std::string path = dir + "/GRAFICOS/Graphics.WZKR";
                   std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
                 },
                 End::kStartMenu, "GRAFICOS/Graphics.WZKR", nullptr});
  all.push_back({"graphics_archive_garbage",
                 [](const std::string& dir) {
                   const std::string path = dir + "/GRAFICOS/Graphics.WZKR";
                   WriteBytes(path, Garbage(std::filesystem::file_size(path)));
                 },
                 End::kStartMenu, "GRAFICOS/Graphics.WZKR", nullptr});
  all.push_back(
      {"accounts_count_huge",
       [](const std::string& dir) { WriteBytes(dir + "/init/accts.ini", AccountsOfFour()); },
       End::kStartMenu, "init/accts.ini",
       [](const std::string& dir) {
         // Read as the four entries present: nothing moved, nothing emptied.
         EXPECT_FALSE(std::filesystem::exists(dir + "/init/accts.ini.bad"));
         const std::string store = ReadFile(dir + "/init/accts.ini");
         EXPECT_NE(store.find("NOMBRE4=CUATRO"), std::string::npos) << store;
       }});
  all.push_back({"accounts_garbage",
                 [](const std::string& dir) { WriteBytes(dir + "/init/accts.ini", Garbage(700)); },
                 End::kStartMenu, "init/accts.ini.bad",
                 [](const std::string& dir) {
                   EXPECT_EQ(ReadFile(dir + "/init/accts.ini.bad"), Garbage(700));
                   const std::string store = ReadFile(dir + "/init/accts.ini");
                   EXPECT_NE(store.find("[CUENTAS]\r\nCANTIDAD=0\r\n"), std::string::npos) << store;
                 }});
  return all;
}

class DamagedFile : public ClientCase, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, EndsOrReachesTheStartMenuNamingTheFile) {
  const Damage& damage = GetParam();
  const std::string dir = client->ClientDir();
  ASSERT_NO_FATAL_FAILURE(damage.make(dir));
  ASSERT_TRUE(client->Start()) << client->Error();

  const Outcome outcome = Drive(*client, std::chrono::seconds(60));
  if (damage.end == End::kExitsWithOne) {
    ASSERT_TRUE(outcome.exitCode.has_value()) << "the client neither ended nor hung up";
    // 1: a failed start is no success, and no signal ended it.
    EXPECT_EQ(*outcome.exitCode, 1);
    // The end was said on the terminal too.
    EXPECT_NE(client->ErrorOutput().find(damage.named), std::string::npos) << client->ErrorOutput();
  } else {
    EXPECT_FALSE(outcome.exitCode.has_value()) << "ended with " << *outcome.exitCode;
    EXPECT_TRUE(outcome.startMenu) << "the start menu was not reached in time";
  }
  const std::string log = ReadFile(dir + "/logs/Errores.log");
  EXPECT_NE(log.find(damage.named), std::string::npos) << log;
  if (std::string(damage.name) != "accounts_count_huge") {
    // One message names the file; none is a copy of another.
    size_t naming = 0;
    for (const std::string& m : outcome.messages) {
      naming += m.find(damage.named) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(naming, 1u) << ::testing::PrintToString(outcome.messages);
  } else {
    EXPECT_TRUE(outcome.messages.empty()) << ::testing::PrintToString(outcome.messages);
  }
  if (damage.check) damage.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
