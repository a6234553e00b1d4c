// Assembles the sample client folder: the archives through the shared archive writer, the
// loose option, music and sound files, and the empty log folder.
#include "tools/samplegen/SampleClient.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/ArchiveWriter.h"
#include "tests/support/CursorFiles.h"
#include "tests/support/OptionFiles.h"
#include "tools/samplegen/SampleMap.h"
#include "tools/samplegen/SampleParts.h"
#include "updater/UpdaterLayout.h"

namespace samplegen {

std::map<std::string, Entries> Archives() {
  return {{"GRAFICOS/Graphics.WZKR", GraphicsEntries()},
          {"GRAFICOS/INITs.WZKR", InitEntries()},
          {"GRAFICOS/Interface.WZKR", InterfaceEntries()},
          {"Mapas/MapsWZK.WZKR", MapEntries()},
          {"MiniMapas/minimapa.wzkr", MinimapEntries()}};
}

std::map<std::string, std::string> LooseFiles(const Options& options) {
  std::map<std::string, std::string> files;
  files["init/Configs.ini"] =
      // Animated ground (the water), see-through roofs and trees near the player; the frame
      // rate limited to about 64 a second, so the demo does not spend a core on frames no
      // screen shows ("Limitar FPS" in Opciones switches it off).
      testsupport::ProfileText("Init", {{"EfectoCaida", "3"},
                                        {"NoRes", "1"},
                                        {"TerrainAnim", "1"},
                                        {"UsarAlpha", "1"},
                                        {"Arboles", "1"},
                                        {"Limitar", "1"}}) +
      testsupport::ProfileText(
          "Server", {{"Address", "127.0.0.1"}, {"Port", std::to_string(options.serverPort)}}) +
      testsupport::ProfileText("Updater", {{"Address", options.updaterAddress}});
  // The number of the last applied patch; a fresh install has none.
  files["init/Update.ini"] = " 0 \r\n";
  files["Dat/MapMusic.ini"] =
      testsupport::ProfileText("MAPA1", {{"MusicNum", std::to_string(kFirstMapMusic)}}) +
      testsupport::ProfileText("MAPA" + std::to_string(kSecondMap),
                               {{"MusicNum", std::to_string(kSecondMapMusic)}});
  const char* icons[] = {"equip_armadura.bmp", "equip_casco.bmp", "equip_escudo.bmp",
                         "equip_arma.bmp"};
  for (int i = 0; i < 4; ++i) files[std::string("init/") + icons[i]] = EquipIcon(i);
  files.merge(ButtonPictures());
  files[UpdaterLayout::kBackgroundPicture] = UpdaterBackground().Png();
  // The game cursor of "Cursores WZK": a gold arrow spot, then an amber one, 6 jiffies each.
  testsupport::AniParts cursor;
  cursor.frames = 2;
  cursor.steps = 2;
  cursor.icons = {testsupport::IconFile(2, 32, 0xFFE0B020u, 1, 1),
                  testsupport::IconFile(2, 32, 0xFFC07010u, 1, 1)};
  cursor.infoList = false;
  files["GRAFICOS/cur.ani"] = testsupport::AniFile(cursor);

  const struct {
    const char* name;
    int ms;
    double hz;
  } sounds[] = {
      {"Click.wav", 120, 880},        {"cadenas.wav", 300, 330},   {"cupdice.wav", 250, 600},
      {"23.wav", 200, 440},           {"24.wav", 200, 494},        {"50.wav", 200, 523},
      {"lluviain.wav", 400, 200},     {"lluviaout.wav", 400, 180}, {"lluviainend.wav", 300, 220},
      {"lluviaoutend.wav", 300, 160}, {"fuego.wav", 400, 140}};
  for (const auto& s : sounds) files[std::string("Resources/Wav/") + s.name] = ToneWav(s.ms, s.hz);

  const std::pair<const char*, std::string> music[] = {
      {"6.MID", PianoMidi({60, 64, 67, 72, 67, 64}, 96)},
      {"2.MID", PianoMidi({57, 60, 64, 69}, 96)},
      {"1.mid", PianoMidi({62, 65, 69, 74, 69, 65, 62}, 96)},
      {"3.mid", PianoMidi({55, 59, 62, 67, 62, 59, 57, 55}, 120)}};
  for (const auto& [name, bytes] : music) {
    files[std::string("Resources/Midi/") + name] = bytes;
    files[std::string("Resources/Music/") + name] = bytes;
  }
  return files;
}

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void WriteSampleClient(const std::string& outDir, const Options& options) {
  const std::filesystem::path root(outDir);
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (ec) throw std::runtime_error("cannot make " + outDir + ": " + ec.message());
  for (const auto& [path, entries] : Archives()) {
    testsupport::ArchiveWriter archive;
    for (const auto& [name, bytes] : entries) archive.Add(name, bytes);
    WriteFile(root / path, archive.Bytes());
  }
  for (const auto& [path, bytes] : LooseFiles(options)) WriteFile(root / path, bytes);
  for (const char* folder : kEmptyFolders) {
    std::filesystem::create_directories(root / folder, ec);
    if (ec) throw std::runtime_error("cannot make " + (root / folder).string());
  }
}

}  // namespace samplegen
