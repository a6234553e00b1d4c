// libFuzzer target: the object, spell and NPC readers on arbitrary INI text. The first byte
// chooses the reader; the rest is the file. A reader may raise only 6, 9 or 13 (a value or
// count that does not fit, a negative count, a count that is not a whole number), and the
// table always holds exactly the count it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/core/Mod_General.h"
#include "client/core/clsIniManager.h"
#include "client/core/m_GameInfo.h"
#include "platform/runtime/VbError.h"

namespace {

template <class Record>
void CheckCount(const VbArray<Record>& table, int16_t count) {
  if (count != 0 && table.Count() != count) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool names = (Mod_General::InitTables(), true);
  (void)names;
  if (size < 1) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  m_GameInfo::Tables.Reset();
  try {
    clsIniManager ini;
    ini.InitializeFromBytes(file);
    switch (data[0] % 3) {
      case 0:
        m_GameInfo::ReadObjects(ini);
        break;
      case 1:
        m_GameInfo::ReadSpells(ini);
        break;
      default:
        m_GameInfo::ReadNpcs(ini);
        break;
    }
  } catch (const VbError& e) {
    if (e.number() != 6 && e.number() != 9 && e.number() != 13) abort();
  }
  const m_GameInfo::GameInfoTables& t = m_GameInfo::Tables;
  CheckCount(t.ObjTable, t.ObjCount);
  CheckCount(t.SpellTable, t.SpellCount);
  CheckCount(t.NpcTable, t.NpcCount);
  for (int16_t i = 1; i <= t.NpcCount; ++i) {
    const m_GameInfo::NpcDef& npc = t.NpcTable(i);
    if (npc.EXP.Count() != 0 && npc.EXP.Count() != npc.NROEXP) abort();
  }
  m_GameInfo::SpellName(static_cast<int16_t>(t.SpellCount + 1));
  return 0;
}
