// The world state: tile table, view, areas and the character routines that keep characters,
// tiles, emitters and dialogs consistent.
#include "client/engine/WorldState.h"

#include <cmath>
#include <map>

#include "client/core/Application.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Mod_General.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/Protocol_Writes.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/VbError.h"

VbArray2<MapCell> MapCells(1, kMapSize, 1, kMapSize);
UserStatusState UserStatus;
UserStatsState UserStats;

namespace {

// The engine emitters behind the slots' numbers; each handle lets its emitter go when dropped.
struct EngineEmitters {
  // Keyed by the number a character slot stores. Numbers start at 1 because 0 means no emitter in
  // CharacterSlot and in the hooks.
  std::map<int32_t, modEngine_Audio::EmitterHandle> handles;
  int32_t next = 1;
};

// The function-local static is built on first use, so the hooks can reach it whatever the
// initialisation order of the other globals.
EngineEmitters& Emitters() {
  static EngineEmitters emitters;
  return emitters;
}

// Turns a slot's number into its emitter. Number 0 or one already deleted gives the shared empty
// emitter, which the move hook tests with IsNothing and the effect hook passes on for a sound
// without position.
const Aveloth::SoundEmitter& EmitterOf(int32_t number) {
  static const Aveloth::SoundEmitter nothing;
  const auto it = Emitters().handles.find(number);
  return it == Emitters().handles.end() ? nothing : it->second.Get();
}

// Builds the hook table. The lambdas capture nothing and look up the emitters and the DirectX
// object when called, so building the table at start-up touches no audio.
WorldAudioHooks EngineWorldAudio() {
  WorldAudioHooks h;
  h.CreateEmitter = [](int32_t x, int32_t y) {
    Aveloth::SoundEmitter e =
        modEngine_Audio::CreateEmitter(static_cast<float>(x), static_cast<float>(y));
    // A failed creation returns before the counter moves. Numbers are not reused, so a stale
    // number finds nothing instead of another character's emitter.
    if (e.IsNothing()) return 0;
    const int32_t number = Emitters().next++;
    Emitters().handles.emplace(number, modEngine_Audio::EmitterHandle(std::move(e)));
    return number;
  };
  h.MoveEmitter = [](int32_t number, int32_t x, int32_t y) {
    const Aveloth::SoundEmitter& e = EmitterOf(number);
    if (!e.IsNothing()) {
      modEngine_Audio::MoveEmitter(e, static_cast<float>(x), static_cast<float>(y));
    }
  };
  h.DeleteEmitter = [](int32_t number, bool stopSounds) {
    const auto it = Emitters().handles.find(number);
    if (it == Emitters().handles.end()) return;
    // Stopping must come before the erase below, since the handle is the way to the emitter.
    // Without stopSounds the handle is simply dropped and the sounds play on.
    if (stopSounds) {
      Aveloth::SoundEmitter e = it->second.Get();
      modEngine_Audio::DeleteEmitter(e, true);
    }
    Emitters().handles.erase(it);
  };
  h.PlayEffect = [](const std::string& name, int32_t number, bool loop) {
    modEngine_Audio::PlayEffect(name, EmitterOf(number), loop);
  };
  h.StopAll = [] { modEngine_Audio::StopAll(); };
  h.StopDxAudio = [] {
    if (!DxAudioExists()) return;
    DxAudio().StopMidi();
    DxAudio().StopWave(0);
  };
  h.DxMusicActivated = [](bool on) {
    if (DxAudioExists()) DxAudio().MusicActivated(on);
  };
  h.PlayDxMidi = [](const std::string& name, bool loop) {
    if (DxAudioExists()) DxAudio().PlayMIDI(name, loop ? -1 : 0);
  };
  h.PlayEngineMusic = [](const std::string& name, bool loop) {
    modEngine_Audio::PlayMusic(name, loop);
  };
  h.EngineMusicActivated = [](bool on) { modEngine_Audio::SetMusicEnabled(on); };
  return h;
}

}  // namespace

WorldAudioHooks WorldAudio = EngineWorldAudio();

// Replaces every hook, including recorders a test installed. The numbered emitters live outside
// the hooks, so they and their counter survive.
void WorldAudioHooks::Reset() {
  *this = EngineWorldAudio();
}

// Maps the 1-based layer number to the 0-based array: Layer(4) reads Layers[3], while Layer(0) and
// Layer(5) raise the subscript error.
Mod_TileEngine::GrhAnim& MapCell::Layer(int64_t n) {
  if (n < 1 || n > 4) vb::Raise(vb::kErrSubscript);
  return Layers[static_cast<size_t>(n - 1)];
}

const Mod_TileEngine::GrhAnim& MapCell::Layer(int64_t n) const {
  if (n < 1 || n > 4) vb::Raise(vb::kErrSubscript);
  return Layers[static_cast<size_t>(n - 1)];
}

namespace {

// Character 0 means none, so the valid numbers start at 1. The routines below test this before
// they call Slot, which does no check of its own.
bool ValidChar(int64_t c) {
  return c >= 1 && c <= kMaxCharacters;
}
bool InMap(int64_t x, int64_t y) {
  return x >= 1 && x <= kMapSize && y >= 1 && y <= kMapSize;
}

CharacterSlot& Slot(int32_t c) {
  return World.CharacterTable(c);
}

int32_t NewEmitter(int32_t x, int32_t y) {
  return WorldAudio.CreateEmitter ? WorldAudio.CreateEmitter(x, y) : 0;
}

// Lets go of the slot's emitter; sounds it started play on.
void ReleaseEmitter(CharacterSlot& slot) {
  if (slot.Emitter != 0 && WorldAudio.DeleteEmitter) WorldAudio.DeleteEmitter(slot.Emitter, false);
  // Zeroing the number makes a second release do nothing, which matters because several removal
  // paths can reach the same slot.
  slot.Emitter = 0;
}

// Reads the position from the slot, so callers must store the new X and Y first.
void MoveSlotEmitter(const CharacterSlot& slot) {
  if (slot.Emitter != 0 && WorldAudio.MoveEmitter) {
    WorldAudio.MoveEmitter(slot.Emitter, slot.X, slot.Y);
  }
}

// Lowers HighestCharSlot past slots that are no longer active.
void DropHighest(int32_t c) {
  // Removing any slot but the top one leaves the bound alone. The slot must already be inactive:
  // with 3 and 7 active, clearing 7 walks the bound down through 6, 5 and 4 to 3.
  if (c != World.HighestCharSlot) return;
  while (World.HighestCharSlot > 0 && Slot(World.HighestCharSlot).Active == 0) {
    --World.HighestCharSlot;
  }
}

// The tile's link to a character, cleared only when it names that character, so a ghost
// sharing the user's tile does not unlink the user.
void Unlink(int32_t c, int32_t x, int32_t y) {
  if (!InMap(x, y)) return;
  if (MapCells(x, y).Occupant == c) MapCells(x, y).Occupant = 0;
}

int Sign(int32_t v) {
  return (v > 0) - (v < 0);
}

}  // namespace

namespace Mod_TileEngine {

WorldViewState View;

// Y grows down the screen, so headings 1, 2, 3 and 4 are up, right, down and left.
TilePos HeadingDelta(int32_t Heading) {
  switch (Heading) {
    case 1:
      return {0, -1};
    case 2:
      return {1, 0};
    case 3:
      return {0, 1};
    case 4:
      return {-1, 0};
    default:
      return {0, 0};
  }
}

bool SetupWorldView(uint64_t /*hWnd*/, int32_t MainViewTop, int32_t MainViewLeft,
                    int32_t WindowTileHeight, int32_t WindowTileWidth, int32_t TileBufferSize,
                    int32_t ScrollX, int32_t ScrollY, float BaseSpeed) {
  if (View.SetupDone) return View.SetupResult;
  View.SetupDone = true;
  View.MainViewTop = MainViewTop;
  View.MainViewLeft = MainViewLeft;
  View.WindowTileHeight = WindowTileHeight;
  View.WindowTileWidth = WindowTileWidth;
  View.HalfWindowTileHeight = WindowTileHeight / 2;
  View.HalfWindowTileWidth = WindowTileWidth / 2;
  View.TileBufferSize = TileBufferSize;
  // One tile less than the buffer, in pixels: a buffer of 8 gives 7 * 32 = 224.
  View.TileBufferPixelOffset = (TileBufferSize - 1) * 32;
  // The borders keep the whole window on the map. A window 17 tiles wide has a half of 8, so the
  // centre may run from 9, showing columns 1 to 17, to 92, showing 84 to 100. For a height of 13
  // the limits are 7 and 94.
  View.MinXBorder = View.HalfWindowTileWidth + 1;
  View.MaxXBorder = kMapSize - View.HalfWindowTileWidth;
  View.MinYBorder = View.HalfWindowTileHeight + 1;
  View.MaxYBorder = kMapSize - View.HalfWindowTileHeight;
  View.ScrollPixelsPerFrameX = ScrollX;
  View.ScrollPixelsPerFrameY = ScrollY;
  View.BaseSpeed = BaseSpeed;
  View.InitPath = App::Path() + "\\Init\\";
  Frame.CurrentFps = 101;
  Frame.FramesThisSecond = 100;
  View.OwnTilePos = {View.MinXBorder, View.MinYBorder};
  // A damaged or missing graphic table is reported by its loader: the world lacks those
  // graphics (every number is checked before it is drawn) and the other tables still load.
  LoadGraphicIndex();
  GameIni::LoadBodies();
  GameIni::LoadHeads();
  GameIni::LoadHelmets();
  GameIni::LoadFxs();
  SetColorArray(View.SeeThroughColors, 0x96FFFFFFu);
  AnimSpeedFactor = 1;
  View.SetupResult = true;
  return true;
}

// Looks up every table entry and checks the tile before writing, so a bad number cannot leave a
// half-filled slot. On success the slot gets its own copies of the animations, a new emitter and
// the tile link.
void CreateCharacter(int32_t CharIndex, int32_t Body, int32_t Head, int32_t Heading, int32_t X,
                     int32_t Y, int32_t Weapon, int32_t Shield, int32_t Helmet) {
  if (!ValidChar(CharIndex)) return;
  const int32_t weapon = Weapon == 0 ? 2 : Weapon;
  const int32_t shield = Shield == 0 ? 2 : Shield;
  const int32_t helmet = Helmet == 0 ? 2 : Helmet;
  const GameIni::BodyAnim* body = GameIni::BodyAt(Body);
  const GameIni::AnimSet4* head = GameIni::HeadAt(Head);
  const GameIni::AnimSet4* weaponSet = GameIni::WeaponAt(weapon);
  const GameIni::AnimSet4* shieldSet = GameIni::ShieldAt(shield);
  const GameIni::AnimSet4* helmetSet = GameIni::HelmetAt(helmet);
  if (body == nullptr || head == nullptr || weaponSet == nullptr || shieldSet == nullptr ||
      helmetSet == nullptr || Heading < 0 || Heading > 4 || !InMap(X, Y)) {
    // A refused creation also takes away the character that held this number, and the own
    // character number if it was the same.
    RemoveCharacterIfActive(CharIndex);
    return;
  }
  CharacterSlot& slot = Slot(CharIndex);
  if (slot.Active != 0) {
    // Re-created over itself: the old tile and the old emitter go first.
    Unlink(CharIndex, slot.X, slot.Y);
    ReleaseEmitter(slot);
  } else {
    // Counted only when the slot was inactive, so re-creating a character leaves the total
    // unchanged.
    ++World.ActiveCharCount;
  }
  if (CharIndex > World.HighestCharSlot) World.HighestCharSlot = static_cast<int16_t>(CharIndex);
  slot.HeadNum = static_cast<int16_t>(Head);
  slot.BodyNum = static_cast<int16_t>(Body);
  slot.Head = *head;
  slot.Body = *body;
  slot.Weapon = *weaponSet;
  slot.Shield = *shieldSet;
  slot.Helmet = *helmetSet;
  slot.HelmetNum = static_cast<int16_t>(helmet);
  slot.Heading = Heading;
  slot.CharIndex = static_cast<int16_t>(CharIndex);
  slot.X = X;
  slot.Y = Y;
  slot.Stepping = 0;
  slot.StepOffsetX = 0;
  slot.StepOffsetY = 0;
  slot.Active = 1;
  // The old emitter must be released before this assignment, or its number would be lost and its
  // handle would stay in the map.
  slot.Emitter = NewEmitter(X, Y);
  MapCells(X, Y).Occupant = static_cast<int16_t>(CharIndex);
}

void RemoveCharacterIfActive(int32_t CharIndex) {
  if (!ValidChar(CharIndex)) return;
  if (Slot(CharIndex).Active != 0) ClearCharacterSlot(CharIndex);
  // Runs for an inactive slot too, so the own number is forgotten even when there was nothing left
  // to clear.
  if (CharIndex == World.OwnCharIndex) World.OwnCharIndex = 0;
}

void ClearCharacterSlot(int32_t CharIndex) {
  if (!ValidChar(CharIndex)) return;
  CharacterSlot& slot = Slot(CharIndex);
  // The tile link and the emitter are found through the slot's own fields, so both must go before
  // the slot is overwritten below.
  Unlink(CharIndex, slot.X, slot.Y);
  ReleaseEmitter(slot);
  if (slot.Active != 0) --World.ActiveCharCount;
  const int16_t number = slot.CharIndex;
  slot = CharacterSlot{};
  slot.CharIndex = number;
  // Needs the wiped slot: DropHighest stops at the first slot that is still active.
  DropHighest(CharIndex);
  CharDialogs.RemoveDialog(static_cast<int16_t>(CharIndex));
}

// Unlike ClearCharacterSlot, this keeps the body, head, equipment and heading in the slot and
// resets the fields ClearCharacterState names.
void UnloadCharacter(int32_t CharIndex) {
  if (!ValidChar(CharIndex)) return;
  CharacterSlot& slot = Slot(CharIndex);
  // Remembered because Active is zeroed at once. ClearCharacterState then finds the slot inactive
  // and does not lower the count, so the last line lowers it exactly once.
  const bool wasActive = slot.Active != 0;
  slot.Active = 0;
  DropHighest(CharIndex);
  // Must precede ClearCharacterState, which sets X and Y to 0 and would leave the tile pointing at
  // a character that is gone.
  Unlink(CharIndex, slot.X, slot.Y);
  CharDialogs.RemoveDialog(static_cast<int16_t>(CharIndex));
  ClearCharacterState(CharIndex);
  ReleaseEmitter(slot);
  if (wasActive) --World.ActiveCharCount;
}

// Leaves the tile link and the emitter alone. Since X and Y become 0, a caller that needs the tile
// unlinked has to do it first.
void ClearCharacterState(int32_t CharIndex) {
  if (!ValidChar(CharIndex)) return;
  CharacterSlot& slot = Slot(CharIndex);
  if (slot.Active != 0) --World.ActiveCharCount;
  slot.Active = 0;
  slot.ColorFlagA = 0;
  slot.ColorFlagB = false;
  slot.FxNumber = 0;
  slot.Invisible = false;
  slot.Hidden = false;
  slot.Stepping = 0;
  slot.Ghost = false;
  slot.RaisedDialog = false;
  slot.NameTag = 0;
  slot.FootToggle = 0;
  slot.X = 0;
  slot.Y = 0;
  slot.NameColor = 0;
  slot.DisplayName.clear();
  slot.Clan.clear();
  DropHighest(CharIndex);
}

// Moves the character to the new tile at once and lets the drawing catch up. From (50, 50) with
// heading 2 the slot goes to (51, 50) with StepOffsetX -32, so it is still drawn on the old tile,
// and AdvanceCharacterStep brings the offset to 0.
void StepCharacter(int32_t CharIndex, int32_t Heading) {
  if (!ValidChar(CharIndex) || Heading < 0 || Heading > 4) return;
  CharacterSlot& slot = Slot(CharIndex);
  // A slot emptied by ClearCharacterState stands at (0, 0) and stops here, so it is not linked to
  // a tile again.
  if (!InMap(slot.X, slot.Y)) return;
  const TilePos d = HeadingDelta(Heading);
  const int32_t nx = slot.X + d.X;
  const int32_t ny = slot.Y + d.Y;
  // The lower limit is 2, not 1: a step from (2, 50) with heading 4 is dropped, while column and
  // row 100 can be entered.
  if (nx < 2 || ny < 2 || nx > kMapSize || ny > kMapSize) return;
  // The old tile first, so a step in place keeps the character linked.
  Unlink(CharIndex, slot.X, slot.Y);
  MapCells(nx, ny).Occupant = static_cast<int16_t>(CharIndex);
  slot.X = nx;
  slot.Y = ny;
  MoveSlotEmitter(slot);
  slot.StepOffsetX = static_cast<float>(d.X * -32);
  slot.StepOffsetY = static_cast<float>(d.Y * -32);
  slot.Stepping = 1;
  slot.Heading = Heading;
  slot.StepDirX = static_cast<int16_t>(d.X);
  slot.StepDirY = static_cast<int16_t>(d.Y);
  // Comes before the area test because unloading releases the emitter the footstep plays from.
  // While the user is dead, no character's step is heard.
  if (!UserStatus.UserDead) PlayFootstep(CharIndex);
  // A character that walks out of the area is forgotten after its step; the user's own is kept, as
  // the area follows it by the server's message.
  if (!ModAreas::Area.Contains(nx, ny) && CharIndex != World.OwnCharIndex) {
    UnloadCharacter(CharIndex);
  }
}

void MoveCharacterTo(int32_t CharIndex, int32_t X, int32_t Y) {
  if (!ValidChar(CharIndex) || !InMap(X, Y)) return;
  CharacterSlot& slot = Slot(CharIndex);
  Unlink(CharIndex, slot.X, slot.Y);
  const int32_t dx = X - slot.X;
  const int32_t dy = Y - slot.Y;
  // The horizontal axis wins on a diagonal jump. From (50, 50) to (53, 48), dx is 3 and dy is -2,
  // which gives heading 2, offsets -96 and 64, and directions 1 and -1. A jump onto the same tile
  // gives heading 0.
  slot.Heading = dx > 0 ? 2 : dx < 0 ? 4 : dy < 0 ? 1 : dy > 0 ? 3 : 0;
  MapCells(X, Y).Occupant = static_cast<int16_t>(CharIndex);
  slot.X = X;
  slot.Y = Y;
  slot.StepOffsetX = static_cast<float>(dx * -32);
  slot.StepOffsetY = static_cast<float>(dy * -32);
  slot.Stepping = 1;
  slot.StepDirX = static_cast<int16_t>(Sign(dx));
  slot.StepDirY = static_cast<int16_t>(Sign(dy));
  // These effects end when the character is moved; any other effect number stays on it.
  switch (slot.FxNumber) {
    case 4:
    case 5:
    case 6:
    case 16:
    case 34:
      slot.FxNumber = 0;
      break;
    default:
      break;
  }
  MoveSlotEmitter(slot);
  // Done while the slot still holds its new position, which the view test reads; unloading would
  // zero it.
  if (!IsCharacterInView(CharIndex)) CharDialogs.RemoveDialog(static_cast<int16_t>(CharIndex));
  if (!ModAreas::Area.Contains(X, Y)) UnloadCharacter(CharIndex);
}

void SetCharacterFx(int32_t CharIndex, int32_t Fx, int32_t Loops) {
  if (!ValidChar(CharIndex)) return;
  if (Fx == 26 || Fx < 1) {
    // Zero and negative numbers need no table entry. One too small for 16 bits is stored as 0, so
    // it cannot wrap round to a positive effect.
    Slot(CharIndex).FxNumber = static_cast<int16_t>(Fx < -32768 ? 0 : Fx);
    return;
  }
  const GameIni::FxEntry* entry = GameIni::FxAt(Fx);
  // The slot keeps only the effect number. The animation and its loop count are written into the
  // table's entry, so setting the same effect on another character restarts that one entry.
  Mod_TileEngine::GrhAnim* shared = GameIni::FxAnimationAt(Fx);
  if (entry == nullptr || shared == nullptr) {
    // The error is reported and the character keeps the effect it had.
    Application::RegistrarError(vb::kErrSubscript, "Subscript out of range", "SetCharacterFx", 0);
    return;
  }
  Slot(CharIndex).FxNumber = static_cast<int16_t>(Fx);
  SetGrhAnimation(*shared, entry->Animation, 2);
  shared->LoopsLeft = static_cast<int16_t>(Loops);
}

void ResetCharacters() {
  // Has to run before World.Reset, because the emitter numbers are kept in the slots it empties.
  for (CharacterSlot& slot : World.CharacterTable.storage()) ReleaseEmitter(slot);
  World.Reset();
  // Only the character links are cleared; the layers, floor objects and blocking of the map stay
  // as they are.
  for (MapCell& cell : MapCells.storage()) cell.Occupant = 0;
}

// Each axis runs on its own and snaps to 0 when it reaches or passes it. At one tick per frame an
// offset of -32 goes to -25, -18, -11, -4 and then 0 instead of 3. Inside, the parameter Slot
// hides the helper function of that name.
bool AdvanceCharacterStep(CharacterSlot& Slot, float TicksPerFrame) {
  bool moved = false;
  if (Slot.StepDirX != 0) {
    Slot.StepOffsetX += Slot.StepDirX * 7 * TicksPerFrame;
    if ((Slot.StepDirX > 0 && Slot.StepOffsetX >= 0) ||
        (Slot.StepDirX < 0 && Slot.StepOffsetX <= 0)) {
      Slot.StepOffsetX = 0;
      Slot.StepDirX = 0;
    }
    moved = true;
  }
  if (Slot.StepDirY != 0) {
    Slot.StepOffsetY += Slot.StepDirY * 7 * TicksPerFrame;
    if ((Slot.StepDirY > 0 && Slot.StepOffsetY >= 0) ||
        (Slot.StepDirY < 0 && Slot.StepOffsetY <= 0)) {
      Slot.StepOffsetY = 0;
      Slot.StepDirY = 0;
    }
    moved = true;
  }
  // The frame in which the last axis arrives still returns true. The next call finds both
  // directions 0 and ends the step here.
  if (!moved) Slot.Stepping = 0;
  return moved;
}

// The offset runs against the direction of travel. With direction 1, speed 7 and one tick per
// frame it goes -7, -14, -21, -28, then -35, which passes 32 and returns to 0. Dropping the
// surplus leaves the view exactly on the new tile, since OwnTilePos moved when the step began.
void AdvanceViewScroll(float TicksPerFrame) {
  if (View.ViewScrollDir.X != 0) {
    View.ViewScrollOffset.X -=
        static_cast<float>(View.ViewScrollDir.X * View.ScrollPixelsPerFrameX) * TicksPerFrame;
    if (std::fabs(View.ViewScrollOffset.X) >= 32) {
      View.ViewScrollOffset.X = 0;
      View.ViewScrollDir.X = 0;
      View.ViewScrolling = false;
    }
  }
  if (View.ViewScrollDir.Y != 0) {
    View.ViewScrollOffset.Y -=
        static_cast<float>(View.ViewScrollDir.Y * View.ScrollPixelsPerFrameY) * TicksPerFrame;
    if (std::fabs(View.ViewScrollOffset.Y) >= 32) {
      View.ViewScrollOffset.Y = 0;
      View.ViewScrollDir.Y = 0;
      View.ViewScrolling = false;
    }
  }
}

void PlayFootstep(int32_t CharIndex) {
  if (!ValidChar(CharIndex) || !WorldAudio.PlayEffect) return;
  CharacterSlot& slot = Slot(CharIndex);
  const bool own = CharIndex == World.OwnCharIndex;
  // Ghosts make no sound, nor does the user's own character while it is invisible and
  // PrivilegedView is on.
  if (slot.Ghost || (own && slot.Invisible && View.PrivilegedView)) return;
  // Tested before the staff and view checks, so neither of them silences this sound.
  if (UserStatus.UserSailing) {
    WorldAudio.PlayEffect("50.wav", slot.Emitter, false);
    return;
  }
  if ((!own && Mod_General::IsStaffCharacter(static_cast<int16_t>(CharIndex))) ||
      !IsCharacterInView(CharIndex)) {
    return;
  }
  // Alternates the two step sounds: from 0 the first step sets 1 and plays 23.wav, the next sets 0
  // and plays 24.wav. The user's own steps use emitter 0, without position.
  slot.FootToggle = slot.FootToggle == 0 ? 1 : 0;
  WorldAudio.PlayEffect(slot.FootToggle != 0 ? "23.wav" : "24.wav", own ? 0 : slot.Emitter, false);
}

void ScrollUserView(int32_t Heading) {
  if (Heading < 1 || Heading > 4) return;
  const TilePos d = HeadingDelta(Heading);
  const int32_t x = View.OwnTilePos.X + d.X;
  const int32_t y = View.OwnTilePos.Y + d.Y;
  // Past a border nothing changes, neither the centre nor the scroll. With a 17-tile window, a
  // step right from column 92 asks for 93 and is refused.
  if (x < View.MinXBorder || x > View.MaxXBorder || y < View.MinYBorder || y > View.MaxYBorder) {
    return;
  }
  View.ViewScrollDir = d;
  // The centre tile jumps at once, while AdvanceViewScroll moves the picture over the following
  // frames.
  View.OwnTilePos = {x, y};
  View.ViewScrolling = true;
  // The roof state belongs to the tile being entered, so it changes at the start of the step. The
  // map test guards the table index.
  View.UnderRoof = InMap(x, y) && IsRoofTrigger(MapCells(x, y).Trigger);
}

// Decides a step from local data alone: the view borders, blocking, the occupant and water. It
// changes nothing.
bool CanUserStepTo(int32_t X, int32_t Y) {
  if (X < View.MinXBorder || X > View.MaxXBorder || Y < View.MinYBorder || Y > View.MaxYBorder) {
    return false;
  }
  if (!InMap(X, Y)) return false;
  const MapCell& cell = MapCells(X, Y);
  if (cell.Blocked == 1) return false;
  const bool staff = Mod_General::IsStaffCharacter(-1);
  const bool targetWater = Mod_General::IsWaterTile(X, Y);
  const int32_t ox = View.OwnTilePos.X;
  const int32_t oy = View.OwnTilePos.Y;
  // An occupied tile can be entered only when a ghost stands there, told by head 500 or 501 or
  // body 87. The user's own tile must not be blocked, and both tiles must be water or both land.
  // Staff are refused here even for a ghost.
  if (cell.Occupant > 0) {
    if (InMap(ox, oy) && MapCells(ox, oy).Blocked == 1) return false;
    if (!ValidChar(cell.Occupant)) return false;
    const CharacterSlot& other = Slot(cell.Occupant);
    const bool ghost = other.HeadNum == 500 || other.HeadNum == 501 || other.BodyNum == 87;
    // Head 99 is refused even with body 87, which would otherwise count as a ghost.
    if (!ghost || other.HeadNum == 99) return false;
    if (Mod_General::IsWaterTile(ox, oy) != targetWater) return false;
    if (staff) return false;
  }
  // On foot only land is open and while sailing only water: a sailing user facing land compares
  // false with true and is refused. Staff skip this rule.
  if (!staff && targetWater != UserStatus.UserSailing) return false;
  return true;
}

bool IsCharacterInView(int32_t CharIndex) {
  if (!ValidChar(CharIndex)) return false;
  const CharacterSlot& slot = Slot(CharIndex);
  const TilePos& own = View.OwnTilePos;
  // Strict on both sides, which matches the window width. With MinXBorder 9 and the user at column
  // 50, columns 42 to 58 are in view, 17 in all.
  return own.X - View.MinXBorder < slot.X && slot.X < own.X + View.MinXBorder &&
         own.Y - View.MinYBorder < slot.Y && slot.Y < own.Y + View.MinYBorder;
}

void PixelToTile(int32_t MouseX, int32_t MouseY, uint8_t& TileX, uint8_t& TileY) {
  if (View.OwnTilePos.X == 0 || View.OwnTilePos.Y == 0) return;
  // The user's tile is the window's centre. With a 17-tile window and the user at column 50, pixel
  // 272 is window column 8, giving 50 + 8 - 8 = 50.
  const int32_t x = View.OwnTilePos.X + MouseX / 32 - View.WindowTileWidth / 2;
  const int32_t y = View.OwnTilePos.Y + MouseY / 32 - View.WindowTileHeight / 2;
  // Byte results: a value that does not fit leaves the previous tile.
  if (x < 0 || x > 255 || y < 0 || y > 255) return;
  TileX = static_cast<uint8_t>(x);
  TileY = static_cast<uint8_t>(y);
}

bool IsInsideMap(int32_t X, int32_t Y) {
  return InMap(X, Y);
}

int32_t TileToScreenX(int32_t X) {
  // Tile distance from the first drawn column in pixels, plus the scroll, less half a tile. With
  // ScreenMinX 42 and an offset of -7, tile 50 gives 256 - 7 - 16 = 233.
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(X * 32 - View.ScreenMinX * 32) +
                                             View.ViewScrollOffset.X - 16));
}

int32_t TileToScreenY(int32_t Y) {
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(Y * 32 - View.ScreenMinY * 32) +
                                             View.ViewScrollOffset.Y - 16));
}

}  // namespace Mod_TileEngine

namespace ModAreas {

AreaState Area;

void ChangeArea(int32_t X, int32_t Y) {
  if (!InMap(X, Y)) return;
  // Integer division finds the 9-tile block, and the window adds one block on each side. X = 50
  // gives 50 / 9 = 5, so the area runs from 36 to 62 around block 45 to 53. Near an edge the
  // bounds may leave the map, as X = 5 gives -9 to 17; the loop visits map tiles only.
  Area.AreaMinX = (X / 9) * 9 - 9;
  Area.AreaMaxX = Area.AreaMinX + 26;
  Area.AreaMinY = (Y / 9) * 9 - 9;
  Area.AreaMaxY = Area.AreaMinY + 26;
  for (int32_t y = 1; y <= kMapSize; ++y) {
    for (int32_t x = 1; x <= kMapSize; ++x) {
      if (Area.Contains(x, y)) continue;
      MapCell& cell = MapCells(x, y);
      cell.FloorObject.GrhIndex = 0;
      if (cell.Occupant > 0 && cell.Occupant != World.OwnCharIndex) {
        Mod_TileEngine::UnloadCharacter(cell.Occupant);
      }
    }
  }
  // Two characters can share a tile that links only one of them. After the links are cleared, this
  // gives the tile back to a character that is still active.
  Mod_General::RelinkAllCharsToTiles();
}

}  // namespace ModAreas

namespace mod_CharManagement {

bool IsCharacterActive(int32_t CharIndex) {
  // The bound at HighestCharSlot keeps the index inside the table before the slot is read.
  return CharIndex >= 1 && CharIndex <= World.HighestCharSlot && Slot(CharIndex).Active != 0;
}

// Returns the number stored in the slot without asking whether it is active; ClearCharacterSlot
// keeps that number. With no characters at all the result is 0.
int32_t ResolveCharIndex(int32_t CharIndex) {
  if (CharIndex <= 0 || World.HighestCharSlot == 0 || !ValidChar(CharIndex)) return 0;
  return Slot(CharIndex).CharIndex;
}

void ApplyHeading(int32_t CharIndex, int32_t Heading) {
  if (Heading < 0 || Heading > 4 || !IsCharacterActive(CharIndex)) return;
  Slot(CharIndex).Heading = Heading;
}

void TurnUser(int32_t Heading) {
  if (Heading < 1 || Heading > 4) return;
  const int32_t own = World.OwnCharIndex;
  if (!IsCharacterActive(own)) return;
  CharacterSlot& slot = Slot(own);
  // Facing the same way already sends nothing, so repeated key presses cause no traffic. A real
  // turn shows locally before the message goes out.
  if (slot.Heading == Heading) return;
  slot.Heading = Heading;
  Protocol_Writes::WriteOwnTurn(Heading);
}

void ApplyBody(int32_t CharIndex, int32_t Number) {
  const GameIni::BodyAnim* body = GameIni::BodyAt(Number);
  if (body == nullptr) {
    if (!ValidChar(CharIndex)) return;
    Slot(CharIndex).Body = GameIni::BodyAnim{};
    Slot(CharIndex).BodyNum = 0;
    return;
  }
  // A valid body needs an active character, while the empty body above needs only a valid slot
  // number.
  if (!IsCharacterActive(CharIndex)) return;
  Slot(CharIndex).Body = *body;
  Slot(CharIndex).BodyNum = static_cast<int16_t>(Number);
}

void ApplyWeapon(int32_t CharIndex, int32_t Number) {
  const GameIni::AnimSet4* set = GameIni::WeaponAt(Number);
  // A number without a table entry keeps the weapon already shown. Here 0 goes to the table as it
  // is, not replaced by entry 2 as in CreateCharacter; shields and helmets work the same way.
  if (set != nullptr && IsCharacterActive(CharIndex)) Slot(CharIndex).Weapon = *set;
}

void ApplyShield(int32_t CharIndex, int32_t Number) {
  const GameIni::AnimSet4* set = GameIni::ShieldAt(Number);
  if (set != nullptr && IsCharacterActive(CharIndex)) Slot(CharIndex).Shield = *set;
}

void ApplyHelmet(int32_t CharIndex, int32_t Number) {
  const GameIni::AnimSet4* set = GameIni::HelmetAt(Number);
  if (set != nullptr && IsCharacterActive(CharIndex)) Slot(CharIndex).Helmet = *set;
}

void ApplySpecial(int32_t CharIndex) {
  (void)IsCharacterActive(CharIndex);
}

}  // namespace mod_CharManagement

namespace Mod_General {

void RelinkAllCharsToTiles() {
  // Slots are written in rising order, so when two active characters share a tile, the higher
  // number ends up linked.
  for (int32_t c = 1; c <= World.HighestCharSlot; ++c) {
    const CharacterSlot& slot = Slot(c);
    if (slot.Active == 0 || !InMap(slot.X, slot.Y)) continue;
    MapCells(slot.X, slot.Y).Occupant = static_cast<int16_t>(c);
  }
}

bool IsWaterTile(int32_t X, int32_t Y) {
  if (!InMap(X, Y)) return false;
  const MapCell& cell = MapCells(X, Y);
  const int32_t g = cell.Layer(1).GrhIndex;
  const bool water =
      (g >= 1505 && g <= 1520) || (g >= 5665 && g <= 5680) || (g >= 13547 && g <= 13562);
  // A graphic on layer 2 covers the water: ground 1510 with anything there counts as land, so
  // CanUserStepTo lets a user on foot enter it.
  return water && cell.Layer(2).GrhIndex == 0;
}

}  // namespace Mod_General
