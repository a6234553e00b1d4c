// The console font table: the colour and style of each row a console message can name.
#include "client/core/GameIni.h"

namespace GameIni {

ConsoleFontTable Fonts;

namespace {

// Rows 0..30 in order: red, green, blue, bold, italic.
constexpr ConsoleFont kConsoleFonts[] = {
    {255, 255, 255, false, false},  // 0
    {255, 0, 0, true, false},       // 1
    {32, 51, 223, true, true},      // 2
    {65, 190, 156, false, false},   // 3: also the font of short messages without colour fields
    {65, 190, 156, true, false},    // 4
    {185, 185, 185, true, false},   // 5
    {255, 180, 250, false, false},  // 6
    {0, 255, 0, false, false},      // 7
    {255, 255, 255, true, false},   // 8
    {0, 185, 0, false, false},      // 9
    {228, 199, 27, false, false},   // 10
    {130, 130, 255, true, false},   // 11
    {255, 60, 0, true, false},      // 12
    {0, 200, 255, true, false},     // 13
    {255, 50, 0, true, false},      // 14
    {0, 255, 0, true, false},       // 15
    {255, 255, 255, false, true},   // 16
    {30, 255, 30, true, false},     // 17
    {0, 0, 200, true, false},       // 18
    {30, 150, 30, true, false},     // 19
    {250, 250, 150, true, false},   // 20
    {255, 150, 15, true, false},    // 21
    {126, 126, 126, false, false},  // 22
    {230, 225, 150, true, false},   // 23
    {255, 128, 0, true, false},     // 24
    {255, 128, 0, true, false},     // 25
    {0, 255, 0, true, false},       // 26
    {95, 2, 31, true, false},       // 27
    {183, 117, 81, true, false},    // 28
    {245, 245, 1, true, false},     // 29
    {213, 14, 241, true, false},    // 30
};

}  // namespace

void FillConsoleFonts() {
  Fonts.ConsoleFonts.ReDim(0, 30);
  int64_t row = 0;
  for (const ConsoleFont& font : kConsoleFonts) Fonts.ConsoleFonts(row++) = font;
}

}  // namespace GameIni
