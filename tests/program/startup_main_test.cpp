// The start-up against a generated sample client folder: the loading bars, the windows it leaves,
// the remembered-accounts store, and what a missing or damaged game data file does.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "client/core/GrhTable.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmScreenshots.h"
#include "tests/program/StartupFixture.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleMap.h"

namespace {

using startuptest::LogRecord;
using startuptest::StartupTest;

// This machine's number, computed apart from the client: the keyed hash of the machine id.
std::string MachineNumberText() {
  // The number is the first four bytes of the HMAC-SHA256 digest, read as a signed little-endian
  // integer: 01 00 00 00 gives 1 and FF FF FF FF gives -1. Line ends after the id are stripped
  // before hashing, and an absent or empty id gives 0. The empty end argument keeps a newline out
  // of the text, which is later compared inside a line of the store.
  return testsupport::RunCommand(
      "python3 -c \"import hmac,hashlib,struct\n"
      "try:\n d=open('/etc/machine-id','rb').read().rstrip(b'\\r\\n')\n"
      "except OSError:\n d=b''\n"
      "print(struct.unpack('<i',hmac.new(b'Brannoch/MachineNumber/1',d,hashlib.sha256)"
      ".digest()[:4])[0] if d else 0,end='')\"");
}

TEST_F(StartupTest, FullSampleFolderReachesTheStartMenuQuietly) {
  EXPECT_EQ(RunMain(), std::nullopt);

  // The whole sequence is compared, so a stage that is skipped, repeated or moved fails here even
  // if the start menu is reached.
  EXPECT_EQ(bars_, (std::vector<uint8_t>{10, 20, 30, 40, 50, 51, 52, 53, 54, 60, 70, 80, 90, 100}));
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_EQ(MessageText(), "");
  EXPECT_FALSE(folder_.Exists("logs/Errores.log"));

  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  // The main window is loaded but kept hidden behind the start menu. The loaded check is an
  // assertion of its own because a form that was never loaded would also count as not visible.
  ASSERT_TRUE(ui::Forms::IsLoaded<frmMain>());
  EXPECT_FALSE(ui::Forms::IsVisible<frmMain>());
  EXPECT_TRUE(ui::Forms::IsLoaded<frmScreenshots>());
  EXPECT_FALSE(ui::Forms::IsVisible<frmScreenshots>());
  EXPECT_EQ(MainWindow.WindowMode, 1);
  EXPECT_TRUE(Mod_General::Start.MainLoopRunning);
  // The loading screen unloads itself at 100.
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCargando>());

  // The accounts store exists, empty, bound to this machine.
  const std::string store = folder_.ReadFile("init/accts.ini");
  EXPECT_NE(store.find("[CUENTAS]"), std::string::npos) << store;
  // The line end is part of the search, so a count or serial that merely begins with the expected
  // digits does not pass.
  EXPECT_NE(store.find("CANTIDAD=0\r\n"), std::string::npos) << store;
  EXPECT_NE(store.find("SERIAL=" + MachineNumberText() + "\r\n"), std::string::npos) << store;

  // The client folder went into the per-user settings, and became the current folder.
  EXPECT_NE(folder_.ReadFile("_user/config/VeltrimOnlineCliente/settings.ini")
                .find("Path=" + folder_.path() + "/"),
            std::string::npos);
  // getcwd returns a path with symbolic links resolved, so this comparison relies on the folder's
  // own path containing none. It also has no slash at the end, unlike the path written to the
  // settings.
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), folder_.path());

  // The fixed view geometry and the first map.
  EXPECT_EQ(Mod_TileEngine::View.WindowTileHeight, 13);
  EXPECT_EQ(Mod_TileEngine::View.WindowTileWidth, 17);
  EXPECT_EQ(UserStatus.CurrentMap, 1);
}

// The creation screen draws its free-points label from the label's Left in the bold bitmap
// font; every text the label takes ends inside the 800-pixel screen.
TEST_F(StartupTest, TheFreePointsLabelIsDrawnWholeInsideTheScreen) {
  ASSERT_EQ(RunMain(), std::nullopt);
  const auto& points = mod_Gui::Drawn.GuiLabels(mod_Gui::kFreePointsLabel);
  for (const std::string text : {"Skills disponibles: 10", "Skillpoints libres: 10"}) {
    // A font that failed to load could measure next to nothing, and the upper bound would then
    // pass for no good reason; the lower bound of 100 rules that out. The upper bound is
    // inclusive: a label at 600 with a text 200 wide ends at 800 and still fits.
    const int width = Mod_TileEngine::BitmapTextWidth(Mod_TileEngine::BitmapFonts(2), text);
    EXPECT_GT(width, 100) << text;  // the sample's fonts are loaded
    EXPECT_LE(points.Left + width, ScreenLayout::kScreenWidth) << text;
  }
}

TEST_F(StartupTest, TheFrameRedrawsTheTradeAndBankGridsOnlyWhileTheirWindowsShow) {
  ASSERT_EQ(RunMain(), std::nullopt);
  auto& hooks = Mod_TileEngine::FrameWindows;
  // All three hooks have to be set by the start-up before they can be called below.
  ASSERT_TRUE(hooks.BankVisible && hooks.NpcTradeVisible && hooks.UserTradeVisible);
  // Asked with the windows never opened: false, and nothing is loaded by the asking.
  EXPECT_FALSE(hooks.BankVisible());
  EXPECT_FALSE(hooks.NpcTradeVisible());
  EXPECT_FALSE(hooks.UserTradeVisible());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmBancoObj>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciar>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
  // From here the protocol handlers open and close the windows as server messages would. The bank
  // is closed before the trade opens, and that before the user trade, so each hook is tried with
  // its own window.
  Protocol::HandleBankInit({});
  EXPECT_TRUE(hooks.BankVisible());
  // Compared by address: the grid has to draw into the picture box of the form that is loaded now,
  // not of some other instance.
  EXPECT_EQ(BankInventories[0].InventoryWindow(), &ui::Forms::Find<frmBancoObj>()->picBoveda());
  // A plain Hide, before the bank's end is handled, is enough to turn the hook false, so it
  // follows what is visible and not whether a bank session is open.
  ui::Forms::Find<frmBancoObj>()->Hide();
  EXPECT_FALSE(hooks.BankVisible());
  Protocol::HandleBankEnd({});
  Protocol::HandleCommerceInit({});
  EXPECT_TRUE(hooks.NpcTradeVisible());
  Protocol::HandleCommerceEnd({});
  EXPECT_FALSE(hooks.NpcTradeVisible());
  Protocol::HandleUserCommerceInit({"Gorlok"});
  EXPECT_TRUE(hooks.UserTradeVisible());
  Protocol::HandleUserCommerceEnd({});
  EXPECT_FALSE(hooks.UserTradeVisible());
  // Closing the user trade also has to release its grid, not just take the window away.
  EXPECT_FALSE(TradeUserInventory.isInitialized());
}

// The minimap the map code loads and marks shows in the main window's box.
TEST_F(StartupTest, TheMainWindowsMinimapBoxShowsTheMapsMinimapAndThePlayer) {
  ASSERT_EQ(RunMain(), std::nullopt);
  // Map and position are set before LoadMiniMap, which loads the picture for the map and marks the
  // player on it.
  UserStatus.CurrentMap = 1;
  Mod_TileEngine::View.OwnTilePos = {samplegen::kStartTile.x, samplegen::kStartTile.y};
  Mod_General::LoadMiniMap();
  const ui::Picture& shown =
      ui::Forms::Find<frmMain>()->Ctl<ui::PictureBox>("picMiniMap").GetPicture();
  ASSERT_FALSE(shown.Empty());
  const ui::Rgba32Image& pixels = shown.Image();
  const samplegen::TilePos stone = samplegen::kMarkerStoneTile;
  // Tiles count from 1 and pixels from 0, so tile (50, 50) is pixel (49, 49). The palette colour
  // carries no alpha, hence the opaque FF added in the top byte.
  EXPECT_EQ(pixels.Pixel(stone.x - 1, stone.y - 1), 0xFF000000u | samplegen::palette::kMarkerStone);
  // The player: white round a red centre.
  const samplegen::TilePos start = samplegen::kStartTile;
  EXPECT_EQ(pixels.Pixel(start.x - 1, start.y - 1), 0xFFFF0000u);
  // With x left undiminished this is the pixel just right of the player's centre, inside the white
  // surround.
  EXPECT_EQ(pixels.Pixel(start.x, start.y - 1), 0xFFFFFFFFu);
}

TEST_F(StartupTest, AKernelThatCannotBeMadeIsReportedAsLineZeroAndStartUpGoesOn) {
  // Without the instance put in for tests, the start-up has to create a kernel itself, and a class
  // store path that names no file makes that fail.
  Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
  ::setenv("BRANNOCH_CLASS_STORE", folder_.Abs("_user/no-such-store.toml").c_str(), 1);
  // The result is kept and checked after the variable is unset. The environment belongs to the
  // whole process, and later tests would otherwise meet the bad store too.
  const std::optional<int> ended = RunMain();
  ::unsetenv("BRANNOCH_CLASS_STORE");

  EXPECT_EQ(ended, std::nullopt);
  const std::vector<LogRecord> log = Log();
  ASSERT_FALSE(log.empty());
  // 429 is Visual Basic's error for an object that cannot be created. Just the first record is
  // checked, so later failures that follow from having no kernel are allowed.
  EXPECT_EQ(log[0].number, 429);
  EXPECT_EQ(log[0].component, "engine.Start");
  EXPECT_EQ(log[0].line, 0);
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  // The main window was loaded before the kernel was asked for.
  EXPECT_TRUE(ui::Forms::IsLoaded<frmMain>());
}

struct MissingFile {
  const char* entry;
  int line;  // 0: no start-up message expected
};

void PrintTo(const MissingFile& m, std::ostream* os) {
  *os << m.entry;
}

class MissingGameData : public StartupTest, public ::testing::WithParamInterface<MissingFile> {};

TEST_P(MissingGameData, IsShownOnceWithItsLineAndStartUpGoesOn) {
  // The entry has to be gone before RunMain, which is what reads the archive.
  RemoveInitEntry(GetParam().entry);
  EXPECT_EQ(RunMain(), std::nullopt);

  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].component, "engine.Start");
  // The line tells which step of the start-up failed, so moving a load within the numbered steps
  // changes the number expected here.
  EXPECT_EQ(log[0].line, GetParam().line);
  EXPECT_NE(folder_.ReadFile("logs/Errores.log")
                .find(std::string(GetParam().entry) + " (GRAFICOS/INITs.WZKR)"),
            std::string::npos);
  // The design's text, then the file to put back.
  EXPECT_EQ(MessageText(), "Error en el Main del cliente\r\nErr: " + std::to_string(log[0].number) +
                               " en linea: " + std::to_string(GetParam().line) +
                               ". Reportar a los GM\r\nFalta " + GetParam().entry +
                               " en GRAFICOS/INITs.WZKR.");
  // These files are told in the message window; a box as well would tell the player twice.
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  // The bars match those of a full start-up: a failed load loses its own data but skips no later
  // stage.
  EXPECT_EQ(bars_, (std::vector<uint8_t>{10, 20, 30, 40, 50, 51, 52, 53, 54, 60, 70, 80, 90, 100}));
}

INSTANTIATE_TEST_SUITE_P(Entries, MissingGameData,
                         ::testing::Values(MissingFile{"obj.dat", 39}, MissingFile{"fk.ind", 35}),
                         [](const auto& info) {
                           // GoogleTest accepts letters, digits and underscores in a parameter's
                           // name, so obj.dat becomes obj_dat.
                           std::string name = info.param.entry;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST_F(StartupTest, MissingNameColoursShowOneBoxOfTheirOwnAndStartUpGoesOn) {
  RemoveInitEntry("colores.dat");
  EXPECT_EQ(RunMain(), std::nullopt);

  // The name colours take another path than the files above: a box, an empty message window and a
  // log record from their own loader instead of engine.Start.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "ERROR: Reinstale el cliente!\r\nFalta colores.dat en GRAFICOS/INITs.WZKR.");
  EXPECT_EQ(MessageText(), "");
  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].component, "GameIni.LoadNickColors");
  EXPECT_NE(folder_.ReadFile("logs/Errores.log").find("colores.dat (GRAFICOS/INITs.WZKR)"),
            std::string::npos);
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
}

// The message window's texts as each was shown, and whether it waited for the player.
class ShownMessages {
 public:
  // The text is taken at the moment the window is shown, because a start-up that fails unloads its
  // forms and leaves nothing to read afterwards. The handler keeps a pointer to this object, so it
  // must stay where it was built.
  ShownMessages()
      : connection_(
            ui::App::Get().Notice.Connect([this](const ui::Form& form, ui::FormNotice notice) {
              if (notice != ui::FormNotice::Shown || form.Name() != "frmMensaje") return;
              const auto* box = dynamic_cast<const frmMensaje*>(&form);
              // A form that has the name but not the type is still recorded, under a marker text,
              // so the count of messages stays right and the text check fails visibly.
              texts_.push_back(box != nullptr ? box->msg().Caption() : "<not frmMensaje>");
              // A depth above zero means that a modal window is open as the message appears, so
              // the code behind it waits for the player.
              modal_.push_back(ui::App::Get().ModalDepth() > 0);
            })) {}
  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<bool>& modal() const { return modal_; }

 private:
  std::vector<std::string> texts_;
  std::vector<bool> modal_;
  // Declared last, so the handler is connected after both vectors exist, and the connection is
  // destroyed before they are.
  ui::Connection connection_;
};

struct ViewFileDamage {
  const char* entry;
  bool missing;  // else its record count is FF FF
};

void PrintTo(const ViewFileDamage& d, std::ostream* os) {
  *os << d.entry << (d.missing ? " missing" : " count FFFF");
}

class ViewFileDamaged : public StartupTest, public ::testing::WithParamInterface<ViewFileDamage> {};

// The design ends the client when the view set-up fails; the end says which file, waits for
// the player and does not report success.
TEST_P(ViewFileDamaged, EndsTheClientThroughTheShutdownSayingWhichFile) {
  const ViewFileDamage& damage = GetParam();
  if (damage.missing) {
    RemoveInitEntry(damage.entry);
  } else {
    // at() throws for a name the sample does not contain, so a misspelt row fails instead of
    // testing an empty file.
    std::string bytes = samplegen::InitEntries().at(damage.entry);
    // The count stands right after the first 263 bytes, at offsets 263 and 264, in all four files.
    // FF FF is -1 when read as a signed 16-bit Integer.
    bytes[263] = '\xFF';
    bytes[264] = '\xFF';
    ReplaceInitEntry(damage.entry, bytes);
  }
  // Built before RunMain, since it records nothing that was shown before it connected.
  ShownMessages messages;
  EXPECT_EQ(RunMain(), 1);

  // Visual Basic's numbers: 53 is file not found, 9 is subscript out of range, which is what the
  // impossible count leads to.
  const int number = damage.missing ? 53 : 9;
  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].number, number);
  EXPECT_EQ(log[0].component, "engine.Start");
  EXPECT_EQ(log[0].line, 31);
  EXPECT_NE(folder_.ReadFile("logs/Errores.log")
                .find(std::string(damage.entry) + " (GRAFICOS/INITs.WZKR)"),
            std::string::npos);
  const std::string line = damage.missing
                               ? std::string("Falta ") + damage.entry + " en GRAFICOS/INITs.WZKR."
                               : std::string("El archivo ") + damage.entry +
                                     " de GRAFICOS/INITs.WZKR est\xE1 da\xF1"
                                     "ado.";
  // Texts and modal flags are stored in pairs, so this one size check covers both of the [0] reads
  // below.
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(messages.texts()[0], "Error en el Main del cliente\r\nErr: " + std::to_string(number) +
                                     " en linea: 31. Reportar a los GM\r\n" + line);
  EXPECT_TRUE(messages.modal()[0]);
  EXPECT_TRUE(boxes_.boxes().empty());
  // The setup record and the empty list of forms show that the client ended through the ordinary
  // shutdown and did not just stop.
  EXPECT_EQ(folder_.ReadFile("init/vo.dat").size(), 32u);
  EXPECT_FALSE(WasShown("frmConnect"));
  EXPECT_TRUE(ui::Forms::Loaded().empty());
  // The bars stop where the view set-up failed.
  EXPECT_EQ(bars_, (std::vector<uint8_t>{10, 20, 30, 40}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ViewFileDamaged,
    ::testing::Values(ViewFileDamage{"cabezas.ind", true}, ViewFileDamage{"cascos.ind", true},
                      ViewFileDamage{"personajes.ind", true}, ViewFileDamage{"fxs.ind", true},
                      ViewFileDamage{"cabezas.ind", false}, ViewFileDamage{"cascos.ind", false},
                      ViewFileDamage{"personajes.ind", false}, ViewFileDamage{"fxs.ind", false}),
    [](const auto& info) {
      std::string name = info.param.entry;
      // The extension is dropped because a dot is not allowed in a test name. Each file occurs in
      // two rows, so the suffix is needed to keep names unique: cabezas_missing and
      // cabezas_count_FFFF.
      name = name.substr(0, name.find('.'));
      return name + (info.param.missing ? "_missing" : "_count_FFFF");
    });

TEST_F(StartupTest, ADamagedDataArchiveEndsTheClientNamingTheArchiveOnce) {
  // Three bytes are too few for the archive's header, so no entry can be looked up at all.
  folder_.WriteFile("GRAFICOS/INITs.WZKR", std::string("\x01\x02\x03", 3));
  ShownMessages messages;
  EXPECT_EQ(RunMain(), 1);

  // Not the graphic table's "missing graphic index" box: the archive is what is damaged.
  EXPECT_TRUE(boxes_.boxes().empty());
  ASSERT_EQ(messages.texts().size(), 1u);
  // The message names the archive and the entry that was wanted when the start-up had to stop.
  // Error 62 is Visual Basic's input past end of file.
  EXPECT_EQ(messages.texts()[0],
            "Error en el Main del cliente\r\nErr: 62 en linea: 31. Reportar a los GM\r\n"
            "El archivo GRAFICOS/INITs.WZKR est\xE1 da\xF1"
            "ado (se buscaba personajes.ind).");
  // Two components write here: the archive code gives the cause and engine.Start the step that
  // failed. The text is therefore searched, with no count of records.
  const std::string log = folder_.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("Componente: modCompression"), std::string::npos) << log;
  EXPECT_NE(log.find("GRAFICOS/INITs.WZKR: la cabecera esta cortada"), std::string::npos) << log;
  EXPECT_NE(log.find("Componente: engine.Start"), std::string::npos) << log;
}

TEST_F(StartupTest, ADamagedFontDescriptorIsNamedAndStartUpGoesOn) {
  // The entry is present but has 40 bytes, too few for a font descriptor, and the log states that
  // size. Fonts are not part of the view set-up, so unlike the files above this one does not end
  // the client.
  ReplaceInitEntry("f_d.dat", std::string(40, '\x07'));
  EXPECT_EQ(RunMain(), std::nullopt);

  EXPECT_EQ(MessageText(),
            "Error en el Main del cliente\r\nErr: 62 en linea: 50. Reportar a los GM\r\n"
            "El archivo f_d.dat de GRAFICOS/INITs.WZKR est\xE1 da\xF1"
            "ado.");
  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].line, 50);
  EXPECT_NE(folder_.ReadFile("logs/Errores.log")
                .find("Input past end of file: f_d.dat (GRAFICOS/INITs.WZKR): tiene 40 bytes"),
            std::string::npos);
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
}

// Where each record of a graphic index file starts, and the graphic it holds, read apart from
// the client: an 8-byte head, then per record a Long number and an Integer frame count, then a
// still's Long texture and four Integers, or an animation's Long frames and Single duration.
struct GraphicRecord {
  int32_t number = 0;
  size_t offset = 0;
};
std::vector<GraphicRecord> GraphicRecords(const std::string& bytes) {
  // Builds the value from the highest byte down, so 2C 01 gives 1 * 256 + 44 = 300. The cast to
  // uint8_t stops a char of 80 or more from being sign-extended over the bytes already read, and
  // at() throws on a cut file instead of reading past its end.
  auto le = [&](size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return v;
  };
  std::vector<GraphicRecord> out;
  for (size_t at = 8; at < bytes.size();) {
    out.push_back({static_cast<int32_t>(le(at, 4)), at});
    const auto frames = static_cast<int16_t>(le(at + 4, 2));
    // Number and frame count take 6 bytes. A still adds 12, so one at offset 8 is followed by a
    // record at 26; an animation of 4 frames adds 4 * 4 + 4 = 20. A negative count would turn into
    // a huge step, so this is meant for undamaged sample bytes.
    at += 6 + (frames == 1 ? 12 : 4 * static_cast<size_t>(frames) + 4);
  }
  return out;
}

// The body, head, helmet and effect tables load whatever happened to the graphic table.
void ExpectCharacterTablesLoaded() {
  // Entry 1 stands for each table: it is present in the sample, so a null here means that the
  // table was not loaded.
  EXPECT_NE(GameIni::BodyAt(1), nullptr);
  EXPECT_NE(GameIni::HeadAt(1), nullptr);
  EXPECT_NE(GameIni::HelmetAt(1), nullptr);
  EXPECT_NE(GameIni::FxAt(1), nullptr);
}

TEST_F(StartupTest, ABadGraphicRecordKeepsTheRecordsBeforeItAndStartUpGoesOn) {
  std::string bytes = samplegen::InitEntries().at("graficos.ind");
  // The offsets are read before the damage is done. Two bytes are then overwritten in place, so no
  // record moves and the offsets stay right.
  const std::vector<GraphicRecord> records = GraphicRecords(bytes);
  // More than four records leave some on both sides of the bad one: with 5, bad is 2, records 0
  // and 1 must survive, and 2, 3 and 4 must not.
  ASSERT_GT(records.size(), 4u);
  const size_t bad = records.size() / 2;
  bytes[records[bad].offset + 4] = 0;  // a frame count of 0
  bytes[records[bad].offset + 5] = 0;
  ReplaceInitEntry("graficos.ind", bytes);
  EXPECT_EQ(RunMain(), std::nullopt);

  for (size_t i = 0; i < records.size(); ++i) {
    // One comparison checks both halves: records before the bad one have frames, while the bad one
    // and those after it have none. This needs every graphic number to occur once in the sample.
    EXPECT_EQ(Mod_TileEngine::GrhTable(records[i].number).FrameCount > 0, i < bad)
        << "graphic " << records[i].number;
  }
  ExpectCharacterTablesLoaded();
  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].component, "LoadGraphicIndex");
  // The log points to the start of the bad record, not to the frame count 4 bytes further on.
  EXPECT_NE(
      folder_.ReadFile("logs/Errores.log").find("byte " + std::to_string(records[bad].offset)),
      std::string::npos);
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_EQ(MessageText(), "");
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  EXPECT_TRUE(Mod_General::Start.MainLoopRunning);
  EXPECT_EQ(bars_, (std::vector<uint8_t>{10, 20, 30, 40, 50, 51, 52, 53, 54, 60, 70, 80, 90, 100}));
}

TEST_F(StartupTest, AMissingGraphicIndexIsNamedInAMessageBoxAndStartUpGoesOn) {
  RemoveInitEntry("graficos.ind");
  EXPECT_EQ(RunMain(), std::nullopt);

  // A missing index gets a box, whereas a bad record inside it goes to the log alone. In both
  // cases the message window stays empty.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "ERROR: falta el archivo graficos.ind. Reinstale el cliente!");
  // Nothing could be read, so not even the first graphic is in the table, and the client still
  // goes on to its main loop.
  EXPECT_FALSE(Mod_TileEngine::GrhInTable(1));
  ExpectCharacterTablesLoaded();
  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].component, "LoadGraphicIndex");
  EXPECT_EQ(log[0].number, 53);
  EXPECT_EQ(MessageText(), "");
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  EXPECT_TRUE(Mod_General::Start.MainLoopRunning);
  EXPECT_EQ(bars_, (std::vector<uint8_t>{10, 20, 30, 40, 50, 51, 52, 53, 54, 60, 70, 80, 90, 100}));
}

}  // namespace
