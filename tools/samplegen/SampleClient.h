// The sample client folder generator: every archive, table, map, picture, font, sound and
// option file a client folder needs, made by code, deterministic for the same options.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace samplegen {

struct Options {
  uint16_t serverPort = 7666;
  // The patch server's base address ([Updater] Address); empty: not configured.
  std::string updaterAddress;
};

// Entry name (lower case) -> bytes, the order the archive directory uses.
using Entries = std::map<std::string, std::string>;

// The five archives, built in memory.
Entries GraphicsEntries();   // "GRAFICOS/Graphics.WZKR"
Entries InterfaceEntries();  // "GRAFICOS/Interface.WZKR"
Entries InitEntries();       // "GRAFICOS/INITs.WZKR"
Entries MapEntries();        // "Mapas/MapsWZK.WZKR"
Entries MinimapEntries();    // "MiniMapas/minimapa.wzkr"

// Archive path (relative to the client folder) -> its entries.
std::map<std::string, Entries> Archives();
// Loose files: path relative to the client folder -> bytes.
std::map<std::string, std::string> LooseFiles(const Options& options);
// Folders written even when empty ("logs").
inline constexpr const char* kEmptyFolders[] = {"logs"};

// Writes the whole folder into outDir (made when missing; files of the same names are
// replaced, anything else there is left alone). Raises std::runtime_error on a failed write.
void WriteSampleClient(const std::string& outDir, const Options& options);

}  // namespace samplegen
