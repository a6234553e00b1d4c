// The widget tests' fixture: a headless 800 x 600 toolkit, a fake clock, a fresh client folder
// and the injector; plus small builders for pictures and ".ani" files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/Seams.h"

namespace widgets_test {

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(2000);
  }
  void TearDown() override { ui::App::Get().Shutdown(); }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
};

// An opaque picture of one colour, named for PictureSource checks.
inline ui::Picture Solid(const std::string& name, uint32_t argb = 0xFF336699u, int w = 4,
                         int h = 4) {
  return ui::Picture::FromImage(ui::Rgba32Image(w, h, argb), ui::Picture::Kind::Bitmap, name);
}

inline void Le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}
inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string c = id;
  Le32(c, static_cast<uint32_t>(data.size()));
  c += data;
  if (data.size() % 2 != 0) c += '\0';
  return c;
}

// A one-image CUR file: a size x size square of `argb` (32-bit DIB, clear AND mask).
inline std::string CurFile(int size, uint32_t argb, int hotX, int hotY) {
  std::string dib;
  Le32(dib, 40);
  Le32(dib, static_cast<uint32_t>(size));
  Le32(dib, static_cast<uint32_t>(size * 2));
  Le16(dib, 1);
  Le16(dib, 32);
  for (int i = 0; i < 6; ++i) Le32(dib, 0);
  for (int i = 0; i < size * size; ++i) {
    dib += static_cast<char>(argb & 255);
    dib += static_cast<char>((argb >> 8) & 255);
    dib += static_cast<char>((argb >> 16) & 255);
    dib += static_cast<char>(0xFF);
  }
  dib.append(static_cast<size_t>((size + 31) / 32 * 4) * size, '\0');
  std::string file;
  Le16(file, 0);
  Le16(file, 2);
  Le16(file, 1);
  file += static_cast<char>(size);
  file += static_cast<char>(size);
  file += '\0';
  file += '\0';
  Le16(file, static_cast<uint32_t>(hotX));
  Le16(file, static_cast<uint32_t>(hotY));
  Le32(file, static_cast<uint32_t>(dib.size()));
  Le32(file, 6 + 16);
  return file + dib;
}

// A two-frame ".ani" (red, then blue 32 x 32 cursors), 6 jiffies a step.
inline std::string TwoFrameAni() {
  std::string anih;
  for (uint32_t v : {36u, 2u, 2u, 32u, 32u, 32u, 1u, 6u, 1u}) Le32(anih, v);
  const std::string frames = "fram" + Chunk("icon", CurFile(32, 0xFFFF0000u, 3, 4)) +
                             Chunk("icon", CurFile(32, 0xFF0000FFu, 5, 6));
  const std::string body = "ACON" + Chunk("anih", anih) + Chunk("LIST", frames);
  return Chunk("RIFF", body);
}

}  // namespace widgets_test
