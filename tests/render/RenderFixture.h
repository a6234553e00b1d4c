// Shared set-up of the render tests: a fresh client folder, fake clock, message recorder and
// the tile engine on a recording device, plus archive helpers for graphics fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine/Mod_TileEngine.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Pictures.h"
#include "tests/support/Seams.h"

namespace rendertest {

// A picture of one colour.
inline std::string SolidBmp(int w, int h, uint32_t argb) {
  return testsupport::Bmp32FromArgb(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

// The engine on any device, torn down in the order the shutdown uses: cache first.
class EngineOn {
 public:
  explicit EngineOn(gfx::Device& device) {
    Mod_TileEngine::ResetTileEngine();
    Mod_TileEngine::CreateRenderDevice(device);
    SurfaceManager.Initialize(&device, "", 90);
  }
  ~EngineOn() { Mod_TileEngine::ResetTileEngine(); }
};

class RecordingEngine : public ::testing::Test {
 protected:
  RecordingEngine() {
    client_.MakeDir("GRAFICOS");
    client_.MakeDir("logs");
  }
  void WriteGraphics(const testsupport::ArchiveWriter& w) {
    w.WriteTo(client_.Abs("GRAFICOS/Graphics.WZKR"));
  }
  void WriteInits(const testsupport::ArchiveWriter& w) {
    w.WriteTo(client_.Abs("GRAFICOS/INITs.WZKR"));
  }
  void WriteInterface(const testsupport::ArchiveWriter& w) {
    w.WriteTo(client_.Abs("GRAFICOS/Interface.WZKR"));
  }
  std::vector<gfx::Call> Draws() const {
    std::vector<gfx::Call> out;
    for (const gfx::Call& c : device_.calls()) {
      if (c.kind == gfx::Call::Kind::Draw) out.push_back(c);
    }
    return out;
  }
  size_t Count(gfx::Call::Kind kind) const { return device_.Lines(kind).size(); }

  testsupport::TempClientFolder client_;
  testsupport::ScopedFakeClock clock_;
  testsupport::MsgBoxRecorder boxes_;
  testsupport::ScopedTerminator terminator_;
  gfx::RecordingDevice device_;
  EngineOn engine_{device_};
};

}  // namespace rendertest
