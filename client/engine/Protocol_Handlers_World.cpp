// The map, position and world handlers: map changes, the area window, tiles and floor
// objects, the user's own position and index, rain, music, sounds, signs and minimap marks.
#include <algorithm>
#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni_Index.h"
#include "client/core/mod_Strings.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Overlays.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "client/engine/Protocol_Handlers_World.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/engine/modEngine_Audio.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

namespace Protocol {

namespace {

using Mod_TileEngine::View;

constexpr uint32_t kChallengeClearColor = 0x000F0F0F;  // RGB(15, 15, 15)

// Takes the map number from UserStatus.CurrentMap, so that must be current before the call: map 3
// at 50, 60 shows "Mapa 3 [50,60]".
void ShowCoord(int32_t x, int32_t y) {
  if (MainWindowLabels.SetCoordCaption) {
    MainWindowLabels.SetCoordCaption("Mapa " + std::to_string(UserStatus.CurrentMap) + " [" +
                                     std::to_string(x) + "," + std::to_string(y) + "]");
  }
}

// The rain loop stops; the ambient update starts again from silence.
void StopRainSound() {
  modEngine_Audio::StopSound(View.RainSoundHandle, 0);
  View.RainSoundHandle = 0;
  View.IsPlaying = 0;
}

void PlayEffect(const std::string& name) {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect(name, 0, false);
}

// Replaces the whole list and keeps at most the first Kept points, dropping the rest without an
// error; an empty message therefore clears the marks.
template <size_t Kept>
void StorePoints(const ServerMsg::MapPointList& m, std::vector<TilePos>& into) {
  into.clear();
  const size_t count = std::min(m.points.size(), Kept);
  for (size_t i = 0; i < count; ++i) into.push_back(TilePos{m.points[i].x, m.points[i].y});
}

}  // namespace

void HandleAreaChanged(const ServerMsg::AreaChanged& m) {
  // Both coordinates are converted before the area changes, so a value outside 0..255 raises with
  // the window still where it was.
  const uint8_t x = AsByte(m.x);
  const uint8_t y = AsByte(m.y);
  ModAreas::ChangeArea(x, y);
}

void HandleBlockPosition(const ServerMsg::BlockPosition& m) {
  RequireTile(m.x, m.y);
  MapCells(m.x, m.y).Blocked = m.blocked ? 1 : 0;
}

// 18: the map loads first; a number the archive lacks leaves the old map and number.
void HandleChangeMap(const ServerMsg::ChangeMap& m) {
  // The upper bound is that of the 16-bit CurrentMap, so the cast below cannot change the number.
  if (m.map < 1 || m.map > INT16_MAX) vb::Raise(vb::kErrSubscript);
  const int16_t previous = UserStatus.CurrentMap;
  // The new number is in place while the tiles load; the old one is kept aside because a failed
  // load must put it back.
  UserStatus.CurrentMap = static_cast<int16_t>(m.map);
  try {
    Mod_General::LoadMapTiles(m.map);
  } catch (...) {
    UserStatus.CurrentMap = previous;
    // Rethrown so the failure still reaches the caller, and the caption, clear colour and rain
    // sound below stay as they were.
    throw;
  }
  const VbArray<std::string>& names = mod_Strings::Tables.MapNameTable;
  std::string caption = "Nombre desconocido";
  // Reset on each map change; otherwise the grey of a challenge map would stay on after leaving
  // it.
  Mod_TileEngine::Frame.ClearColor = 0;
  // Without a sized name table or a row for this map, the caption stays "Nombre desconocido" and
  // the clear colour stays 0.
  if (names.IsSized() && names.InBounds(m.map)) {
    // Upper-cased for the search only, so "Torneo" matches in any case while the caption keeps the
    // spelling of the table.
    const std::string upper = vb::UCase(names(m.map));
    if (vb::InStr(upper, "RETO") > 0 || vb::InStr(upper, "TORNEO") > 0) {
      Mod_TileEngine::Frame.ClearColor = kChallengeClearColor;
    }
    caption = names(m.map);
  }
  if (MainWindowLabels.SetMapCaption) MainWindowLabels.SetMapCaption(caption);
  // Only the sound ends here. Session.Raining stays set, because it holds the weather and not what
  // this map lets the user hear.
  if (GameIni::MapRainFlag(m.map) == 0 && Session.Raining) StopRainSound();
}

void HandleObjectCreate(const ServerMsg::ObjectCreate& m) {
  RequireTile(m.x, m.y);
  Mod_TileEngine::SetGrhAnimation(MapCells(m.x, m.y).FloorObject, m.graphic, 2);
}

void HandleObjectDelete(const ServerMsg::ObjectDelete& m) {
  RequireTile(m.x, m.y);
  // Graphic 0 marks a tile without a floor object; the other animation fields may keep their old
  // values.
  MapCells(m.x, m.y).FloorObject.GrhIndex = 0;
}

// 49: the server moves the user one tile.
void HandleOwnForcedStep(const ServerMsg::OwnForcedStep& m) {
  // A bad heading is dropped quietly here, where a bad tile elsewhere raises.
  if (m.heading < 1 || m.heading > 4) return;
  if (mod_CharManagement::IsCharacterActive(World.OwnCharIndex)) {
    Mod_TileEngine::StepCharacter(World.OwnCharIndex, m.heading);
  }
  // The view scrolls even when the user's character is not active, so it follows the server's step
  // either way.
  Mod_TileEngine::ScrollUserView(m.heading);
  Mod_General::RelinkAllCharsToTiles();
}

void HandlePlayMIDI(const ServerMsg::PlayMIDI& m) {
  // Number 0 names no track: whatever is playing goes on.
  if (m.music == 0) return;
  if (WorldAudio.PlayEngineMusic) {
    WorldAudio.PlayEngineMusic(std::to_string(m.music) + ".mid", m.loop != 0);
  }
}

void HandleWaveSound(const ServerMsg::WaveSound& m) {
  const uint8_t sound = AsByte(m.sound);
  PlayEffect(std::to_string(sound) + ".wav");
}

// 75: the server's word on the user's tile; a tile off the map changes nothing.
void HandlePosUpdate(const ServerMsg::PosUpdate& m) {
  RequireTile(m.x, m.y);
  const int16_t own = World.OwnCharIndex;
  const TilePos old = View.OwnTilePos;
  // The old tile is freed only while it still holds the user's own index; if another character has
  // been put there since, clearing it would lose that one. The map check comes first because it
  // guards the cell lookup.
  if (Mod_TileEngine::IsInsideMap(old.X, old.Y) && own != 0 &&
      MapCells(old.X, old.Y).Occupant == own) {
    MapCells(old.X, old.Y).Occupant = 0;
  }
  View.OwnTilePos = TilePos{m.x, m.y};
  MapCells(m.x, m.y).Occupant = own;
  // With no own character yet (index 0) the view still moves, but there is no slot to update.
  if (own >= 1 && own <= kMaxCharacters) {
    World.CharacterTable(own).X = m.x;
    World.CharacterTable(own).Y = m.y;
  }
  View.UnderRoof = IsRoofTrigger(MapCells(m.x, m.y).Trigger);
  ShowCoord(m.x, m.y);
}

void HandleRainToggle(const ServerMsg::RainToggle& m) {
  // Read before the flag is overwritten, so that a "stopped" message while it was already dry
  // plays nothing.
  const bool wasRaining = Session.Raining;
  Session.Raining = m.raining;
  const TilePos own = View.OwnTilePos;
  // The weather flag is already stored by now, so it is kept even when the user's tile is not on
  // the map and no sound can be chosen.
  if (!Mod_TileEngine::IsInsideMap(own.X, own.Y)) return;
  const int16_t trigger = MapCells(own.X, own.Y).Trigger;
  View.UnderRoof = trigger == 1 || trigger == 2 || trigger == 4;
  const char* endSound = View.UnderRoof ? "lluviainend.wav" : "lluviaoutend.wav";
  // On a map whose rain flag is 0 the start of rain is only recorded, with no sound.
  if (m.raining && GameIni::MapRainFlag(UserStatus.CurrentMap) != 0) {
    StopRainSound();
    PlayEffect(endSound);
  } else if (!m.raining && wasRaining) {
    StopRainSound();
    PlayEffect(endSound);
  }
}

// 89: a sign with its text over a tile.
void HandleShowSignal(const ServerMsg::ShowSignal& m) {
  const uint8_t x = AsByte(m.x);
  const uint8_t y = AsByte(m.y);
  Carteles::ShowCartel(m.text, m.graphic, x, y);
}

// 111: the server names the user's character; its slot gives the position.
void HandleUserCharIndexInServer(const ServerMsg::UserCharIndexInServer& m) {
  // Unlike RequireCharIndex this lets 0 through, which leaves the user without a character and
  // ends the handler below.
  if (m.index < 0 || m.index > kMaxCharacters) vb::Raise(vb::kErrSubscript);
  World.OwnCharIndex = static_cast<int16_t>(m.index);
  if (m.index == 0) return;
  const CharacterSlot& slot = World.CharacterTable(m.index);
  // Copied from the slot as it stands, so the character's position must have been stored before
  // this message for the view to land on it.
  View.OwnTilePos = TilePos{slot.X, slot.Y};
  View.PrivilegedView = slot.StatusLevel != 1;
  if (MainWindowLabels.ShowChatToggle) MainWindowLabels.ShowChatToggle(slot.StatusLevel != 1);
  // A slot whose position is off the map has no cell to read, so the roof state and the
  // coordinates shown stay as they were.
  if (!Mod_TileEngine::IsInsideMap(slot.X, slot.Y)) return;
  View.UnderRoof = IsRoofTrigger(MapCells(slot.X, slot.Y).Trigger);
  ShowCoord(slot.X, slot.Y);
}

void HandleMiniMapMarks(const ServerMsg::MiniMapMarks& m) {
  StorePoints<Mod_General::kMaxMapMarks>(m, Mod_General::Maps.MapMarks);
  Mod_General::DrawMiniMap();
}

void HandleMiniMapHighlights(const ServerMsg::MiniMapHighlights& m) {
  StorePoints<Mod_General::kMaxMapHighlights>(m, Mod_General::Maps.MapHighlights);
  Mod_General::DrawMiniMap();
}

}  // namespace Protocol
