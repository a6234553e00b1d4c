// The character handlers: creation, looks, names and colours, steps, turns, relocations,
// removal, speech and spell words, effects, damage and projectiles; and the name grammar.
#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Mod_General.h"
#include "client/core/clsDialogs.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Overlays.h"
#include "client/engine/Protocol_Handlers_Characters.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"

namespace Protocol {

namespace {

constexpr int32_t kSpellWordsColour = 16776960;  // &HFFFF00: spell words, never a chat line
constexpr uint32_t kYellowArgb = 0xFFFFFF00;

bool Holds(const std::string& text, const char* mark) {
  return text.find(mark) != std::string::npos;
}

std::string RemoveAll(const std::string& text, char mark) {
  std::string out;
  for (char c : text)
    if (c != mark) out.push_back(c);
  return out;
}

// Position (from 1) of the first `mark`, 0 when none.
int32_t PositionOf(const std::string& text, char mark) {
  const size_t at = text.find(mark);
  return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// The name before the clan part at P (the blank before the clan mark dropped); a clan mark at
// the very start leaves an empty name instead of failing.
void SplitAt(const std::string& text, int32_t p, ParsedName& out) {
  if (p > 0) {
    out.HasClan = true;
    out.Clan = static_cast<size_t>(p - 1) < text.size() ? text.substr(p - 1) : std::string();
    const int32_t keep = p - 2 > 0 ? p - 2 : 0;
    out.DisplayName = text.substr(0, static_cast<size_t>(keep));
  } else {
    out.DisplayName = text;
    out.Clan.clear();
  }
}

// The "/" tag (row 10, tag 2) or else the "*" tag (row 9, tag 1), removed from the text; tag 0
// and the row left as it is without either.
void NameTags(std::string& text, ParsedName& out) {
  out.NameTag = 0;
  if (Holds(text, "/")) {
    text = RemoveAll(text, '/');
    out.NameTag = 2;
    out.SetsRow10 = true;
    out.ColorRow = 10;
  } else if (Holds(text, "*")) {
    text = RemoveAll(text, '*');
    out.NameTag = 1;
    out.ColorRow = 9;
  }
}

// Rows 7/8 by flag A, then the tags.
void PlainColour(std::string& text, bool flagA, ParsedName& out) {
  out.ColorRow = flagA ? 7 : 8;
  NameTags(text, out);
}

// The opaque ARGB of a name colour row; 9 when the table has no such row.
uint32_t RowColour(int32_t row) {
  if (row == ParsedName::kYellow) return kYellowArgb;
  const GameIni::NickColor* c = GameIni::NickColorAt(row);
  if (c == nullptr) vb::Raise(vb::kErrSubscript);
  return static_cast<uint32_t>(Mod_General::ColorToD3D(c->R | c->G << 8 | c->B << 16));
}

// A name text is the server's word on a character's clan. Once the user's own name comes
// without a clan part, clan chat has nobody to reach and would take every typed line: it ends.
void EndClanChatWithoutClan(int32_t index, const CharacterSlot& slot) {
  if (index != World.OwnCharIndex || !slot.Clan.empty() || !MainWindow.ClanChatMode) return;
  MainWindow.ClanChatMode = false;
  if (MainWindowLabels.ClanChatEnded) MainWindowLabels.ClanChatEnded();
}

// Writes a parsed name onto slot `index` (the colour first, so a bad row changes nothing).
void ApplyName(int32_t index, CharacterSlot& slot, const ParsedName& name) {
  if (name.SetsRow10) GameIni::Data.NickColors(10) = GameIni::NickColor{40, 190, 220};
  if (name.ColorRow) slot.NameColor = static_cast<int32_t>(RowColour(*name.ColorRow));
  if (name.RaisedDialog) slot.RaisedDialog = *name.RaisedDialog;
  if (name.Hidden) slot.Hidden = *name.Hidden;
  if (name.Invisible) slot.Invisible = *name.Invisible;
  if (name.MarkE) slot.MarkE = *name.MarkE;
  if (name.NameTag) slot.NameTag = *name.NameTag;
  slot.DisplayName = name.DisplayName;
  slot.Clan = name.Clan;
  EndClanChatWithoutClan(index, slot);
}

// The own name labels, when the main window is there to show them.
void ShowOwnName(const ParsedName& name) {
  if (!MainWindowLabels.SetNameCaptions) return;
  MainWindowLabels.SetNameCaptions(name.HasClan ? name.DisplayName + "\r\n" + name.Clan
                                                : name.DisplayName);
}

CharacterSlot& SlotOf(int32_t index) {
  RequireCharIndex(index);
  return World.CharacterTable(index);
}

// A resolved index: 0, which the caller leaves alone, for a slot never created and for a
// number outside the table alike. Most of these handlers trap nothing, so a failure here would
// throw away every later message of the block (steps, removals, texts).
int32_t Resolved(int32_t index) {
  return mod_CharManagement::ResolveCharIndex(index);
}

bool ValidHeading(int32_t heading) {
  return heading >= 1 && heading <= 4;
}

// A heading as stored: 1 to 4, or 0 for "no step", which the renderer draws facing south.
bool StorableHeading(int32_t heading) {
  return heading >= 0 && heading <= 4;
}

}  // namespace

// ---- The name grammar.

ParsedName ParseNameText(NameMessage Message, const std::string& Text, int32_t Flags,
                         int32_t StatusLevel, bool Staff, bool OwnStaff) {
  ParsedName out;
  std::string n = Text;
  const bool flagA = (Flags & 1) != 0;
  const bool flagB = (Flags & 4) != 0;
  switch (Message) {
    case NameMessage::Create: {
      out.RaisedDialog = Holds(n, "-");
      if (*out.RaisedDialog) n = vb::Trim(RemoveAll(n, '-'));
      out.Hidden = Holds(n, "#");
      n = vb::Trim(RemoveAll(n, '#'));
      out.MarkE = Holds(n, "_");
      n = vb::Trim(RemoveAll(n, '_'));
      int32_t p = PositionOf(n, '<');
      if (Holds(n, "1")) {
        out.Invisible = true;
        n = vb::Trim(RemoveAll(n, '1'));
      } else {
        out.Invisible = Holds(n, "|");
        n = vb::Trim(RemoveAll(n, '|'));
      }
      if (!*out.RaisedDialog && Staff) {
        out.ColorRow = (Flags & 8) != 0 ? ParsedName::kYellow : StatusLevel;
        out.NameTag = 0;
      } else if (flagB) {
        out.ColorRow = 1;
      } else {
        PlainColour(n, flagA, out);
      }
      n = vb::Trim(RemoveAll(RemoveAll(n, '*'), '/'));
      if (p == 0) p = PositionOf(n, '[');
      SplitAt(n, p, out);
      break;
    }
    case NameMessage::ChangeNick: {
      out.Hidden = Holds(n, "#");
      n = vb::Trim(RemoveAll(n, '#'));
      out.RaisedDialog = Holds(n, "-");
      n = vb::Trim(RemoveAll(n, '-'));
      out.MarkE = Holds(n, "_");
      n = vb::Trim(RemoveAll(n, '_'));
      out.Invisible = Holds(n, "|");
      n = vb::Trim(RemoveAll(n, '|'));
      NameTags(n, out);
      n = vb::Trim(n);
      int32_t p = PositionOf(n, '<');
      if (p == 0) p = PositionOf(n, '[');
      SplitAt(n, p, out);
      break;
    }
    case NameMessage::TagAndStatus: {
      out.RaisedDialog = Holds(n, "-");
      if (*out.RaisedDialog) n = RemoveAll(n, '-');
      int32_t p = PositionOf(n, '<');
      if (p == 0) p = PositionOf(n, '[');
      if (OwnStaff) {
        out.Invisible = Holds(n, "|");
        n = RemoveAll(n, '|');
      }
      if (!*out.RaisedDialog && Staff) {
        out.ColorRow = StatusLevel;
      } else if (flagB) {
        out.ColorRow = 1;
      } else {
        PlainColour(n, flagA, out);
      }
      if ((Flags & 8) != 0) out.ColorRow = ParsedName::kYellow;
      SplitAt(n, p, out);
      out.Clan = RemoveAll(RemoveAll(out.Clan, '*'), '/');
      break;
    }
  }
  return out;
}

std::string ConsoleTimeStamp() {
  const vb::DateTime t = sys::LocalNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                t.minute, t.second);
  return text;
}

// ---- Handlers.

// 22: every look at once, on the slot the number resolves to (active or not).
void HandleCharacterChange(const ServerMsg::CharacterChange& m) {
  RequireCharIndex(m.index);
  const int32_t c = mod_CharManagement::ResolveCharIndex(m.index);
  if (c == 0) vb::Raise(vb::kErrSubscript);
  const GameIni::AnimSet4* weapon = m.weapon != 0 ? GameIni::WeaponAt(m.weapon) : nullptr;
  const GameIni::AnimSet4* shield = m.shield != 0 ? GameIni::ShieldAt(m.shield) : nullptr;
  const GameIni::AnimSet4* helmet = m.helmet != 0 ? GameIni::HelmetAt(m.helmet) : nullptr;
  if ((m.weapon != 0 && weapon == nullptr) || (m.shield != 0 && shield == nullptr) ||
      (m.helmet != 0 && helmet == nullptr)) {
    vb::Raise(vb::kErrSubscript);
  }
  const int16_t helmetNum = AsInteger(m.helmet);
  CharacterSlot& slot = World.CharacterTable(c);
  if (const GameIni::BodyAnim* body = GameIni::BodyAt(m.body)) {
    slot.Body = *body;
    slot.BodyNum = static_cast<int16_t>(m.body);
  } else {
    slot.Body = GameIni::BodyAnim{};
    slot.BodyNum = 0;
  }
  if (const GameIni::AnimSet4* head = GameIni::HeadAt(m.head)) {
    slot.Head = *head;
    slot.HeadNum = static_cast<int16_t>(m.head);
  } else {
    slot.Head = GameIni::AnimSet4{};
    slot.HeadNum = 0;
  }
  slot.Ghost =
      (slot.HeadNum == 500 && slot.BodyNum == 8) || (slot.HeadNum == 501 && slot.BodyNum == 501);
  if (StorableHeading(m.heading)) slot.Heading = m.heading;
  if (weapon != nullptr) slot.Weapon = *weapon;
  if (shield != nullptr) slot.Shield = *shield;
  if (helmet != nullptr) slot.Helmet = *helmet;
  slot.HelmetNum = helmetNum;
  if (m.effect > 0) Mod_TileEngine::SetCharacterFx(c, m.effect, m.effectLoops);
  Mod_General::RelinkAllCharsToTiles();
}

void HandleCharacterChangeBody(const ServerMsg::CharacterChangeBody& m) {
  RequireCharIndex(m.index);
  mod_CharManagement::ApplyBody(m.index, m.body);
}

void HandleCharacterChangeHelmet(const ServerMsg::CharacterChangeHelmet& m) {
  RequireCharIndex(m.index);
  mod_CharManagement::ApplyHelmet(m.index, m.helmet);
}

// 25: the name text again (colour only for the tags).
void HandleCharacterChangeNick(const ServerMsg::CharacterChangeNick& m) {
  CharacterSlot& slot = SlotOf(m.index);
  const ParsedName name = ParseNameText(NameMessage::ChangeNick, m.name, 0, slot.StatusLevel,
                                        slot.StatusLevel > 1, false);
  ApplyName(m.index, slot, name);
}

void HandleCharacterChangeShield(const ServerMsg::CharacterChangeShield& m) {
  RequireCharIndex(m.index);
  mod_CharManagement::ApplyShield(m.index, m.shield);
}

void HandleCharacterChangeSpecial(const ServerMsg::CharacterChangeSpecial& m) {
  RequireCharIndex(m.index);
  (void)AsByte(m.value);
  mod_CharManagement::ApplySpecial(m.index);
}

void HandleCharacterChangeWeapon(const ServerMsg::CharacterChangeWeapon& m) {
  RequireCharIndex(m.index);
  mod_CharManagement::ApplyWeapon(m.index, m.weapon);
}

// 29: a character appears with its looks and its name text.
void HandleCharacterCreate(const ServerMsg::CharacterCreate& m) {
  RequireCharIndex(m.index);
  RequireTile(m.x, m.y);
  const int32_t weapon = m.weapon == 0 ? 2 : m.weapon;
  const int32_t shield = m.shield == 0 ? 2 : m.shield;
  const int32_t helmet = m.helmet == 0 ? 2 : m.helmet;
  if (GameIni::BodyAt(m.body) == nullptr || GameIni::HeadAt(m.head) == nullptr ||
      GameIni::WeaponAt(weapon) == nullptr || GameIni::ShieldAt(shield) == nullptr ||
      GameIni::HelmetAt(helmet) == nullptr || m.heading < 0 || m.heading > 4) {
    // A character the tables cannot show is not kept.
    Mod_TileEngine::RemoveCharacterIfActive(m.index);
    vb::Raise(vb::kErrSubscript);
  }
  const bool staff = m.statusLevel > 1;
  const ParsedName name = ParseNameText(NameMessage::Create, m.name, m.flags, m.statusLevel, staff,
                                        Mod_General::IsStaffCharacter(-1));
  // A bad colour row fails here, before the slot changes.
  if (name.ColorRow && *name.ColorRow != 10) (void)RowColour(*name.ColorRow);

  CharacterSlot& slot = World.CharacterTable(m.index);
  Mod_TileEngine::SetCharacterFx(m.index, m.effect, m.effectLoops);
  slot.CreateFlag = m.createFlag;
  slot.ColorFlagA = (m.flags & 1) != 0 ? 1 : 0;
  slot.ColorFlagB = (m.flags & 4) != 0;
  slot.StatusLevel = m.statusLevel;
  slot.Ghost = (m.head == 500 && m.body == 8) || (m.head == 501 && m.body == 501);
  ApplyName(m.index, slot, name);
  if (slot.Invisible) slot.InvisibleStep = static_cast<int16_t>(Mod_General::RandomInRange(1, 5));
  if (m.index == World.OwnCharIndex && !slot.DisplayName.empty() && !slot.RaisedDialog) {
    ShowOwnName(name);
  }
  Mod_TileEngine::CreateCharacter(m.index, m.body, m.head, m.heading, m.x, m.y, m.weapon, m.shield,
                                  m.helmet);
  Mod_General::RelinkAllCharsToTiles();
}

void HandleCharacterRelocate(const ServerMsg::CharacterRelocate& m) {
  const int32_t c = Resolved(m.index);
  RequireTile(m.x, m.y);
  if (mod_CharManagement::IsCharacterActive(c)) {
    CharacterSlot& slot = World.CharacterTable(c);
    if (slot.FxNumber >= 40 && slot.FxNumber <= 49) slot.FxNumber = 0;
    Mod_TileEngine::MoveCharacterTo(c, m.x, m.y);
    if (!Mod_General::IsStaffCharacter(static_cast<int16_t>(c))) Mod_TileEngine::PlayFootstep(c);
  }
  Mod_General::RelinkAllCharsToTiles();
}

void HandleCharacterGone(const ServerMsg::CharacterGone& m) {
  const int32_t c = Resolved(m.index);
  if (mod_CharManagement::IsCharacterActive(c)) Mod_TileEngine::RemoveCharacterIfActive(c);
}

// 33: a speech dialog over the speaker, and for staff a console line.
void HandleChatOverHead(const ServerMsg::ChatOverHead& m) {
  const CharacterSlot& slot = SlotOf(m.index);
  // The unnamed characters in view speak one at a time.
  if (slot.DisplayName.size() < 2 && !slot.RaisedDialog) CharDialogs.RemoveDialogsNPCArea();
  if (!mod_CharManagement::IsCharacterActive(m.index)) return;
  const std::string text = vb::Trim(m.text);
  if (World.OwnCharIndex != 0 && Mod_General::IsStaffCharacter(-1) &&
      m.colour != kSpellWordsColour && !text.empty() && MainWindow.ShowChatInConsole &&
      (!slot.DisplayName.empty() || slot.RaisedDialog)) {
    if (ui::RichTextBox* console = Mod_General::MainConsole()) {
      const GameIni::ConsoleFont& row = GameIni::Fonts.ConsoleFonts(3);
      Mod_General::AppendConsoleText(*console,
                                     ConsoleTimeStamp() + " " + slot.DisplayName + ": " + text,
                                     row.Red, row.Green, row.Blue, row.Bold, row.Italic, true);
    }
  }
  CharDialogs.CreateDialog(text, static_cast<int16_t>(m.index), m.colour);
}

// 40: a number rising over the character's tile.
void HandleCreateDamage(const ServerMsg::CreateDamage& m) {
  RequireCharIndex(m.index);
  const uint8_t red = AsByte(m.red);
  const uint8_t green = AsByte(m.green);
  const uint8_t blue = AsByte(m.blue);
  const CharacterSlot& slot = World.CharacterTable(m.index);
  mod_RenderDamages::AddDamageNumber(slot.X, slot.Y, m.amount, red, green, blue);
}

void HandleCreateFX(const ServerMsg::CreateFX& m) {
  RequireCharIndex(m.index);
  Mod_TileEngine::SetCharacterFx(m.index, m.effect, m.loops);
}

// 42: a projectile from the attacker to the target.
void HandleCreateProjectile(const ServerMsg::CreateProjectile& m) {
  RequireCharIndex(m.attacker);
  RequireCharIndex(m.target);
  mDx8_Proyectiles::LaunchProjectile(m.attacker, m.target, m.graphic);
}

// 61: the weapon and shield swing of the current heading.
void HandleMovimientSW(const ServerMsg::MovimientSW& m) {
  CharacterSlot& slot = SlotOf(m.index);
  if (!ClientOptions.EfectComb) return;
  const int32_t heading = ValidHeading(slot.Heading) ? slot.Heading : 3;
  slot.Weapon.Heading(heading).Running = 1;
  slot.Shield.Heading(heading).Running = 1;
  slot.AttackSwing = true;
}

void HandleRemoveCharDialog(const ServerMsg::RemoveCharDialog& m) {
  RequireCharIndex(m.index);
  CharDialogs.RemoveDialog(static_cast<int16_t>(m.index));
}

void HandleRemoveDialogs(const ServerMsg::RemoveDialogs& /*message*/) {
  CharDialogs.RemoveAllDialogs();
}

void HandleSetInvisible(const ServerMsg::SetInvisible& m) {
  if (m.index == 0) return;
  CharacterSlot& slot = SlotOf(m.index);
  slot.Invisible = m.invisible;
  slot.Hidden = m.hidden;
  if (!slot.Invisible) {
    slot.InvisibleStep = 0;
  } else if (slot.InvisibleStep == 0) {
    slot.InvisibleStep = static_cast<int16_t>(Mod_General::RandomInRange(1, 5));
  }
}

void HandleUpdateTagAndStatus(const ServerMsg::UpdateTagAndStatus& m) {
  CharacterSlot& slot = SlotOf(m.index);
  const bool ownStaff = World.OwnCharIndex != 0 && Mod_General::IsStaffCharacter(-1);
  const ParsedName name = ParseNameText(NameMessage::TagAndStatus, m.name, m.flags,
                                        slot.StatusLevel, slot.StatusLevel > 1, ownStaff);
  if (name.ColorRow && *name.ColorRow != 10) (void)RowColour(*name.ColorRow);
  slot.ColorFlagA = (m.flags & 1) != 0 ? 1 : 0;
  slot.ColorFlagB = (m.flags & 4) != 0;
  ApplyName(m.index, slot, name);
  if (m.index == World.OwnCharIndex && !slot.RaisedDialog) ShowOwnName(name);
}

void HandleCharacterStep(const ServerMsg::CharacterStep& m) {
  const int32_t c = Resolved(m.index);
  if (ValidHeading(m.heading) && mod_CharManagement::IsCharacterActive(c)) {
    Mod_TileEngine::StepCharacter(c, m.heading);
  }
  Mod_General::RelinkAllCharsToTiles();
}

void HandleCharacterTurn(const ServerMsg::CharacterTurn& m) {
  const int32_t c = Resolved(m.index);
  if (StorableHeading(m.heading)) mod_CharManagement::ApplyHeading(c, m.heading);
}

void HandleNameIconToggle(const ServerMsg::NameIconToggle& m) {
  Session.NameIconsEnabled = m.value == 1;
}

void HandleCharacterFlags(const ServerMsg::CharacterFlags& m) {
  const int32_t c = Resolved(m.index);
  const int16_t valueT = AsInteger(m.valueT);
  const int16_t minutes = AsInteger(m.minutesAway);
  if (!mod_CharManagement::IsCharacterActive(c)) return;
  CharacterSlot& slot = World.CharacterTable(c);
  slot.RaisedDialog = m.marked != 0;
  slot.MarkP = m.markP != 0;
  slot.MarkI = m.markI != 0;
  slot.MarkE = m.markE != 0;
  slot.StaffValueT = valueT;
  slot.AfkMinutes = minutes;
}

// 133: a spell's words over the caster.
void HandleIndexedChatOverHead(const ServerMsg::IndexedChatOverHead& m) {
  const int32_t c = Resolved(m.index);
  if (m.spell == 0 || m.spell > m_GameInfo::Tables.SpellCount) return;
  if (!mod_CharManagement::IsCharacterActive(c)) return;
  CharDialogs.CreateDialog(m_GameInfo::Tables.SpellTable(m.spell).PalabrasMagicas,
                           static_cast<int16_t>(c), kSpellWordsColour, 1);
}

}  // namespace Protocol
