// The world between frames: the tile table, the view around the user, the area window, the
// character routines that keep characters and tiles linked, and the audio the world asks for.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/GrhTable.h"
#include "client/engine/clsBatch.h"
#include "platform/runtime/VbArray.h"

// One tile of the map.
struct MapCell {
  // Layer(1..4): 1 ground, 2 second ground, 3 trees and tall objects, 4 roofs.
  Mod_TileEngine::GrhAnim& Layer(int64_t n);
  const Mod_TileEngine::GrhAnim& Layer(int64_t n) const;

  std::array<Mod_TileEngine::GrhAnim, 4> Layers;
  int16_t Occupant = 0;                 // character standing here, 0 = none
  Mod_TileEngine::GrhAnim FloorObject;  // 1521 is a campfire
  uint8_t Blocked = 0;                  // 1 = nobody may walk here
  int16_t Trigger = 0;                  // 1, 2, 4 and 8 mark a roof
};

inline constexpr int32_t kMapSize = 100;

// MapCells(1..100, 1..100), indexed (X, Y); sized once at start and never reallocated.
extern VbArray2<MapCell> MapCells;

// Whether a trigger marks a tile under a roof.
inline bool IsRoofTrigger(int32_t trigger) {
  return trigger == 1 || trigger == 2 || trigger == 4 || trigger == 8;
}

struct TilePos {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TilePos&) const = default;
};

struct PixelOffset {
  float X = 0;
  float Y = 0;
};

// The player's own condition as the server last told it; the world and the movement keys read
// it, the server message handlers write it.
struct UserStatusState {
  int16_t CurrentMap = 0;
  bool UserDead = false;
  bool UserSailing = false;
  bool UserParalyzed = false;
  bool UserResting = false;
  bool UserMeditating = false;
  bool UserTrading = false;
  bool UserBlind = false;
  bool UserDumb = false;
  bool GamePaused = false;
  bool UserCombatMode = false;  // the server's combat mode (its status text on the view)

  void Reset() { *this = UserStatusState{}; }
};
extern UserStatusState UserStatus;

// The user's figures as the server last told them: the status bars and labels, the gold, and
// what the statistics window shows.
struct UserStatsState {
  int16_t MinHP = 0;  // Min is the current value
  int16_t MaxHP = 0;
  int16_t MinMAN = 0;
  int16_t MaxMAN = 0;
  int16_t MinSTA = 0;
  int16_t MaxSTA = 0;
  uint8_t MinHAM = 0;  // hunger
  uint8_t MaxHAM = 0;
  uint8_t MinAGU = 0;  // thirst
  uint8_t MaxAGU = 0;
  int32_t Gold = 0;
  int16_t UserClass = 0;
  std::array<uint8_t, 21> SkillProgress{};  // skills 1 to 21
  struct ReputationRecord {
    int32_t Noble = 0;
    int32_t Burgues = 0;
    int32_t Plebe = 0;
    int32_t Ladron = 0;
    int32_t Bandido = 0;
    int32_t Asesino = 0;
    int32_t Promedio = 0;
    uint8_t FirstFaction = 0;   // 1 when the faction is 1
    uint8_t SecondFaction = 0;  // 1 when the faction is 2
  };
  ReputationRecord OwnReputation;
  struct MiniStatsData {
    int32_t CiudadanosMatados = 0;
    int32_t CriminalesMatados = 0;
    int32_t UsuariosMatados = 0;
    int32_t NpcsMatados = 0;
    std::string Clase;
    int32_t TiempoCarcel = 0;
  };
  MiniStatsData OwnMiniStats;
  bool SkillsReceived = false;
  bool FameReceived = false;

  void Reset() { *this = UserStatsState{}; }
};
extern UserStatsState UserStats;

// The audio the world asks for. Each empty hook is skipped. The engine's own audio (the
// engine audio module and the DirectX audio object) is installed at start and by Reset; tests
// put recorders in its place.
struct WorldAudioHooks {
  // A new positional emitter at a tile; 0 when none could be made.
  std::function<int32_t(int32_t X, int32_t Y)> CreateEmitter;
  std::function<void(int32_t Emitter, int32_t X, int32_t Y)> MoveEmitter;
  std::function<void(int32_t Emitter, bool StopSounds)> DeleteEmitter;
  // Emitter 0 plays without position.
  std::function<void(const std::string& Name, int32_t Emitter, bool Loop)> PlayEffect;
  // Every engine sound.
  std::function<void()> StopAll;
  // The DirectX audio object: its MIDI music and every wave buffer.
  std::function<void()> StopDxAudio;
  // Its music switch: off, it leaves the tunes to the engine's music.
  std::function<void(bool On)> DxMusicActivated;
  std::function<void(const std::string& Name, bool Loop)> PlayDxMidi;
  std::function<void(const std::string& Name, bool Loop)> PlayEngineMusic;
  // The engine's music switch (what the M key turns).
  std::function<void(bool On)> EngineMusicActivated;

  // Back to the engine's own audio.
  void Reset();
};
extern WorldAudioHooks WorldAudio;

namespace Mod_TileEngine {

// The view geometry and the user's place in it.
struct WorldViewState {
  int32_t MainViewTop = 0;
  int32_t MainViewLeft = 0;
  int32_t WindowTileHeight = 13;
  int32_t WindowTileWidth = 17;
  int32_t HalfWindowTileHeight = 6;
  int32_t HalfWindowTileWidth = 8;
  int32_t TileBufferSize = 8;
  int32_t TileBufferPixelOffset = 224;
  int32_t MinXBorder = 9;
  int32_t MaxXBorder = 92;
  int32_t MinYBorder = 7;
  int32_t MaxYBorder = 94;
  int32_t ScrollPixelsPerFrameX = 7;
  int32_t ScrollPixelsPerFrameY = 7;
  float BaseSpeed = 0.02f;
  std::string InitPath;

  TilePos OwnTilePos{9, 7};
  TilePos ViewScrollDir;         // each -1, 0 or 1 while the view scrolls
  bool ViewScrolling = false;    // set by the own step, cleared when the scroll ends
  PixelOffset ViewScrollOffset;  // pixels the view has scrolled so far
  bool UnderRoof = false;

  int32_t ScreenMinX = 0;  // first column and row drawn in the current frame
  int32_t ScreenMinY = 0;
  uint8_t MouseTileX = 0;  // the tile under the pointer
  uint8_t MouseTileY = 0;
  bool PrivilegedView = false;  // staff sight (the server's message)
  ColorArray SeeThroughColors{};
  int32_t RainSoundHandle = 0;  // the rain loop playing, 0 = none
  uint8_t IsPlaying = 0;        // which rain loop plays: 1 inside, 2 outside, 0 none
  bool SetupDone = false;
  bool SetupResult = false;

  void Reset() { *this = WorldViewState{}; }
};
extern WorldViewState View;

// The start-up's view set-up: stores the geometry, sets the frame counters and the own tile,
// then loads the graphic, body, head, helmet and FX tables. False when the graphic table does
// not load, so the start-up stops. It runs once; later calls give the first result.
bool SetupWorldView(uint64_t hWnd, int32_t MainViewTop, int32_t MainViewLeft,
                    int32_t WindowTileHeight, int32_t WindowTileWidth, int32_t TileBufferSize,
                    int32_t ScrollX, int32_t ScrollY, float BaseSpeed);

// ---- Characters. Every routine checks the character number (1..10000), tiles (1..100),
// headings and table numbers before it writes anything; a bad number changes nothing.

// Makes a slot active at a tile with its body, head and equipment sets (0 equipment: entry
// 2). A bad number takes the failure path: the slot is removed.
void CreateCharacter(int32_t CharIndex, int32_t Body, int32_t Head, int32_t Heading, int32_t X,
                     int32_t Y, int32_t Weapon, int32_t Shield, int32_t Helmet);
// Clears an active slot; forgets the own character number when it is the user.
void RemoveCharacterIfActive(int32_t CharIndex);
// Unlinks the tile, releases the emitter and empties the slot (its number kept).
void ClearCharacterSlot(int32_t CharIndex);
// Forgets a character that left the area or the map.
void UnloadCharacter(int32_t CharIndex);
// Zeroes the per-appearance fields.
void ClearCharacterState(int32_t CharIndex);
// A one-tile step (heading 0..4; 0 steps in place). New coordinates must lie in 2..100.
void StepCharacter(int32_t CharIndex, int32_t Heading);
// A jump to a tile, walked off as one glide.
void MoveCharacterTo(int32_t CharIndex, int32_t X, int32_t Y);
// Puts an effect on a character; 26 and numbers below 1 are stored and start nothing.
void SetCharacterFx(int32_t CharIndex, int32_t Fx, int32_t Loops);
// Every slot released and emptied, no own character (disconnection, tests).
void ResetCharacters();

// The walk-off of one frame: each moving axis advances 7 px per tick towards 0. Returns
// whether the character moved; when it did not, its step is over (Stepping 0).
bool AdvanceCharacterStep(CharacterSlot& Slot, float TicksPerFrame);
// The smooth scroll of one frame: each scrolling axis moves 7 px per tick; an axis ends at
// 32 px on its own, and the scroll flag clears with it.
void AdvanceViewScroll(float TicksPerFrame);
// The own character's footstep (sailing, ghosts, staff and the view decide the sound).
void PlayFootstep(int32_t CharIndex);

// ---- View helpers.

// Moves the view centre with the user's own step (heading 1..4 only).
void ScrollUserView(int32_t Heading);
bool CanUserStepTo(int32_t X, int32_t Y);
bool IsCharacterInView(int32_t CharIndex);
// The tile under a view pixel; nothing is stored while the own tile has a 0 or when a
// coordinate does not fit a byte.
void PixelToTile(int32_t MouseX, int32_t MouseY, uint8_t& TileX, uint8_t& TileY);
bool IsInsideMap(int32_t X, int32_t Y);
int32_t TileToScreenX(int32_t X);
int32_t TileToScreenY(int32_t Y);

// The delta of a heading: 1 (0,-1), 2 (1,0), 3 (0,1), 4 (-1,0), anything else (0,0).
TilePos HeadingDelta(int32_t Heading);

}  // namespace Mod_TileEngine

namespace ModAreas {

struct AreaState {
  int32_t AreaMinX = 0;
  int32_t AreaMaxX = 0;
  int32_t AreaMinY = 0;
  int32_t AreaMaxY = 0;

  void Reset() { *this = AreaState{}; }
  bool Contains(int32_t X, int32_t Y) const {
    return X >= AreaMinX && X <= AreaMaxX && Y >= AreaMinY && Y <= AreaMaxY;
  }
};
extern AreaState Area;

// The server's area change: the 27 x 27 window around the block of (X, Y); everything outside
// it loses its floor object and its characters (the user's own excepted).
void ChangeArea(int32_t X, int32_t Y);

}  // namespace ModAreas

namespace mod_CharManagement {

bool IsCharacterActive(int32_t CharIndex);
int32_t ResolveCharIndex(int32_t CharIndex);
// Heading 0..4 of an active character; anything else is ignored.
void ApplyHeading(int32_t CharIndex, int32_t Heading);
// Turns the user (heading 1..4) and sends the turn when the heading changes.
void TurnUser(int32_t Heading);
// A body outside the table copies the empty body and sets BodyNum 0, active or not.
void ApplyBody(int32_t CharIndex, int32_t Number);
void ApplyWeapon(int32_t CharIndex, int32_t Number);
void ApplyShield(int32_t CharIndex, int32_t Number);
void ApplyHelmet(int32_t CharIndex, int32_t Number);
void ApplySpecial(int32_t CharIndex);

}  // namespace mod_CharManagement

namespace Mod_General {

// Writes every active slot's number into the tile it stands on (slots off the map skipped).
void RelinkAllCharsToTiles();
// Layer 1 in 1505..1520, 5665..5680 or 13547..13562 with no layer 2; False off the map.
bool IsWaterTile(int32_t X, int32_t Y);

}  // namespace Mod_General
