// The generator's pieces, one function per kind of file, shared by the folder assembly and
// the tests that check each piece on its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace samplegen {

// Bitmap fonts: 16 x 16 cells from code 32, 16 per row, 14 rows (256 x 224), white on black.
inline constexpr int kFontCell = 16;
inline constexpr int kFontBase = 32;
inline constexpr int kFontPictureWidth = 256;
inline constexpr int kFontPictureHeight = 224;
inline constexpr int kFontPixelSize = 11;
inline constexpr size_t kFontDescriptorSize = 6417;
std::string FontPicture(bool bold);     // 24-bit BMP
std::string FontDescriptor(bool bold);  // kFontDescriptorSize bytes
// The advance of every code 0..255 in the font (0 for codes without a cell), at most 16.
std::vector<uint8_t> FontAdvances(bool bold);

std::string EquipIcon(int variant);  // 16 x 16
// The JPEG button pictures the windows read from the client folder ("GRAFICOS/Button/..."),
// by their path in the folder.
std::map<std::string, std::string> ButtonPictures();
std::string MinimapPicture();  // 100 x 100, one pixel a tile
// "mapa1.map": the header, then every tile of Map1(), Y outer, X inner.
std::string MapFileBytes();

// A 16-bit mono 22050 Hz tone of `ms` milliseconds.
std::string ToneWav(int ms, double hz);
// A format-0 MIDI file of one piano track playing the notes one after the other.
std::string PianoMidi(const std::vector<int>& notes, int ticksPerNote);

}  // namespace samplegen
