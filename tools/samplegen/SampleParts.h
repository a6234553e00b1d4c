// The generator's pieces, one function per kind of file, shared by the folder assembly and
// the tests that check each piece on its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/SampleMap.h"

namespace samplegen {

// Bitmap fonts: 16 x 16 cells from code 32, 16 per row, 14 rows (256 x 224), white on black.
inline constexpr int kFontCell = 16;
inline constexpr int kFontBase = 32;
inline constexpr int kFontPictureWidth = 256;
inline constexpr int kFontPictureHeight = 224;
inline constexpr int kFontPixelSize = 11;
// The bold font a size smaller: the world's status texts stand at fixed places, and the widest,
// "Caminata automática activada" at x 365, must end inside the 544-pixel view.
inline constexpr int kBoldFontPixelSize = 10;
inline constexpr size_t kFontDescriptorSize = 6417;
std::string FontPicture(bool bold);     // 24-bit BMP
std::string FontDescriptor(bool bold);  // kFontDescriptorSize bytes
// The advance of every code 0..255 in the font (0 for codes without a cell), at most 16.
std::vector<uint8_t> FontAdvances(bool bold);
// The box a Windows-1252 text takes when the client draws it with these fonts at (x, y), its
// one-pixel shadow included (font 2 is the bold one).
Rect BitmapTextBox(int x, int y, const std::string& text, bool bold);

// The pre-game screens' pictures (textures of the graphics archive; the login panel's is an
// interface picture), each face where ScreenLayout puts its control.
Canvas StartMenuBackground();    // 9997
Canvas MenuPanel();              // 9998
// The plaque the menu panel draws for button 0..3 (Conectarse, Crear personaje, Opciones, Salir)
// in screen pixels with the panel down: one left edge, width, height and spacing for all four,
// each inside its button's hit area.
Rect MenuPlaque(int button);
Canvas TopBand();                // 9999
Canvas ExitQuestion();           // 10006
Canvas LoginPanel();             // "12174.png", red where the menu shows through
Canvas CreationBackground();     // 10007
Canvas DataPanel();              // 10009
Canvas BottomBar(uint32_t rgb);  // 10010, 10011
Canvas RacePicture(int race);    // 10011 + race
Canvas RaceTitle(int race);      // 10328 + race
Canvas ClassPicture(int cls);    // 10294 + class: the class's figure (ClassBodies.cpp)
Canvas ClassTitle(int cls);      // 10311 + class
// The gender buttons' pictures 10334..10337, by texture number.
Canvas GenderPicture(int number);
std::string RaceName(int race);  // the client's own names, Windows-1252
std::string ClassName(int cls);
// The main window's skin ("980.bmp") and its panel's two pictures ("979.bmp", "978.bmp"), each
// face where MainLayout puts its control.
Canvas MainSkin();
Canvas InventoryPanel();
Canvas SpellsPanel();

// The updater window's background picture, each part where UpdaterLayout puts the control it
// frames: a title, the trough the progress bar runs in and a plate under the status label.
Canvas UpdaterBackground();

std::string EquipIcon(int variant);  // 16 x 16
// The JPEG button pictures the windows read from the client folder ("GRAFICOS/Button/..."),
// by their path in the folder.
std::map<std::string, std::string> ButtonPictures();
// A map's minimap, 100 x 100, one pixel a tile in the colour MinimapColour gives it.
std::string MinimapPicture(const SampleMapData& map);
uint32_t MinimapColour(const MapTile& tile);
// A map file ("mapa<n>.map"): the header, then every tile, Y outer, X inner.
std::string MapFileBytes(const SampleMapData& map);

// The class bodies' sheets, the men's (gender 1, texture kTexClassBodies) and the women's (2,
// kTexWomanClassBodies): each class in its own colours, carrying what its work or fight needs.
Canvas ClassBodySheet(int gender);
// The creation preview's bodies (texture kTexPreviewBodies), one block per kPreviewBodies entry.
Canvas PreviewBodySheet();
// Heads A (top row) and B (bottom row), headings 1..4 across, 16 x 16 each, the neck reaching
// the cell's last row.
Canvas HeadSheet();
// The body colour of a class's figure, the middle of its lower 32 rows in every frame.
uint32_t ClassBodyColour(int cls);

// The world's textures and the graphics cut from them (besides the bodies, heads and items).
struct WorldStill {
  int16_t grh = 0;
  int texture = 0;
  int x = 0, y = 0, w = 0, h = 0;
};
struct WorldAnimation {
  int16_t grh = 0;
  std::vector<int32_t> frames;
  float durationMs = 0;
};
struct WorldSheets {
  std::map<int, Canvas> textures;  // by texture number
  std::vector<WorldStill> stills;
  std::vector<WorldAnimation> animations;  // over stills of the list above
};
const WorldSheets& World();

// A 16-bit mono 22050 Hz tone of `ms` milliseconds.
std::string ToneWav(int ms, double hz);
// A format-0 MIDI file of one piano track playing the notes one after the other.
std::string PianoMidi(const std::vector<int>& notes, int ticksPerNote);

}  // namespace samplegen
