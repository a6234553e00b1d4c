// The object, spell and NPC loaders, the spell name lookup and the search-text helpers.
#include "client/core/m_GameInfo.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "client/core/FileError.h"
#include "client/core/Mod_General.h"
#include "client/core/modCompression.h"
#include "platform/runtime/Vb.h"

namespace m_GameInfo {

GameInfoTables Tables;

void GameInfoTables::Reset() {
  *this = GameInfoTables{};
}

namespace {

// One key of a numbered section and the member it fills. The member's type decides the
// conversion: texts verbatim, numbers through their leading number, checked narrowing.
template <class Record>
struct Field {
  const char* Key;
  std::variant<std::string Record::*, uint8_t Record::*, int16_t Record::*, int32_t Record::*,
               float Record::*>
      Member;
};

constexpr Field<ObjectDef> kObjectFields[] = {
    {"Name", &ObjectDef::Name},
    {"GrhIndex", &ObjectDef::GrhIndex},
    {"ObjType", &ObjectDef::ObjType},
    {"MagiaSkill", &ObjectDef::MagiaSkill},
    {"RMSkill", &ObjectDef::RMSkill},
    {"WeaponSkill", &ObjectDef::WeaponSkill},
    {"EscudoSkill", &ObjectDef::EscudoSkill},
    {"ArmaduraSkill", &ObjectDef::ArmaduraSkill},
    {"ArcoSkill", &ObjectDef::ArcoSkill},
    {"DagaSkill", &ObjectDef::DagaSkill},
    {"MinHit", &ObjectDef::MinHit},
    {"MaxHit", &ObjectDef::MaxHit},
    {"MinDef", &ObjectDef::MinDef},
    {"MaxDef", &ObjectDef::MaxDef},
    {"DefensaMagicaMin", &ObjectDef::DefensaMagicaMin},
    {"DefensaMagicaMax", &ObjectDef::DefensaMagicaMax},
    {"NumRopaje", &ObjectDef::NumRopaje},
    {"HechizoIndex", &ObjectDef::HechizoIndex},
    {"Anim", &ObjectDef::Anim},
    {"AnimRazaEnana", &ObjectDef::AnimRazaEnana},
    {"RazaEnana", &ObjectDef::RazaEnana},
    {"Hombre", &ObjectDef::Hombre},
    {"Mujer", &ObjectDef::Mujer},
    {"Caos", &ObjectDef::Caos},
    {"Real", &ObjectDef::Real},
    {"LingH", &ObjectDef::LingH},
    {"LingP", &ObjectDef::LingP},
    {"LingO", &ObjectDef::LingO},
    {"Madera", &ObjectDef::Madera},
    {"MaderaElfica", &ObjectDef::MaderaElfica},
    {"Valor", &ObjectDef::Valor},
};

constexpr Field<SpellDef> kSpellFields[] = {
    {"Nombre", &SpellDef::Nombre},
    {"Desc", &SpellDef::Desc},
    {"PalabrasMagicas", &SpellDef::PalabrasMagicas},
    {"MinSkill", &SpellDef::MinSkill},
    {"WAV", &SpellDef::WAV},
    {"Fxgrh", &SpellDef::Fxgrh},
    {"Loops", &SpellDef::Loops},
};

// Spells 38 and 39 leave these at 0 and empty whatever their sections hold.
constexpr Field<SpellDef> kSpellCostFields[] = {
    {"ManaRequerido", &SpellDef::ManaRequerido}, {"StaRequerido", &SpellDef::StaRequerido},
    {"HechizeroMsg", &SpellDef::HechizeroMsg},   {"PropioMsg", &SpellDef::PropioMsg},
    {"TargetMsg", &SpellDef::TargetMsg},
};

constexpr Field<NpcDef> kNpcFields[] = {
    {"Name", &NpcDef::Name},       {"Desc", &NpcDef::Desc},       {"NROEXP", &NpcDef::NROEXP},
    {"Body", &NpcDef::Body},       {"NpcType", &NpcDef::NpcType}, {"Head", &NpcDef::Head},
    {"Heading", &NpcDef::Heading}, {"Weapon", &NpcDef::Weapon},   {"Shield", &NpcDef::Shield},
    {"Helmet", &NpcDef::Helmet},   {"GiveEXP", &NpcDef::GiveEXP}, {"Movement", &NpcDef::Movement},
};

constexpr int kClassCount = 15;

// Every key of the table from Section into Entry. A missing key reads as "", which is an empty
// text or the number 0.
template <class Record>
void ReadFields(const clsIniManager& ini, const std::string& section,
                std::span<const Field<Record>> fields, Record& entry) {
  for (const Field<Record>& field : fields) {
    const std::string value = ini.GetValue(section, field.Key);
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(entry.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            entry.*member = value;
          } else if constexpr (std::is_same_v<T, uint8_t>) {
            entry.*member = vb::CByte(vb::Val(value));
          } else if constexpr (std::is_same_v<T, int16_t>) {
            entry.*member = vb::CInt(vb::Val(value));
          } else if constexpr (std::is_same_v<T, int32_t>) {
            entry.*member = vb::CLng(vb::Val(value));
          } else {
            entry.*member = vb::CSng(vb::Val(value));
          }
        },
        field.Member);
  }
}

// The count of [INIT] CountKey: a whole number written exactly, missing or other text raising
// 13, beyond an Integer 6, below 0 9 (as sizing a table with it would).
int16_t ReadCount(const clsIniManager& ini, const char* countKey) {
  int64_t count = 0;
  try {
    count = vb::StrictWhole(ini.GetValue("INIT", countKey), -32768, 32767);
  } catch (const VbError& error) {
    throw VbError(error.number(), std::string("[INIT] ") + countKey + " no es una cantidad");
  }
  if (count < 0)
    throw VbError(vb::kErrSubscript, std::string("[INIT] ") + countKey + " es negativo");
  return static_cast<int16_t>(count);
}

// Sizes the table, then fills entries 1..count in place, so a failure keeps the entries before.
// A failing entry is named by its section.
template <class Record, class ReadEntry>
void ReadTable(const clsIniManager& ini, const char* countKey, const char* prefix,
               VbArray<Record>& table, int16_t& count, ReadEntry readEntry) {
  const int16_t n = ReadCount(ini, countKey);
  table.ReDim(1, n);
  count = n;
  for (int16_t i = 1; i <= n; ++i) {
    try {
      readEntry(i, table(i));
    } catch (const VbError& error) {
      throw VbError(error.number(), VbError::DescriptionFor(error.number()) + " en [" + prefix +
                                        std::to_string(i) + "]");
    }
  }
}

// The first class whose upper-cased name equals the upper-cased value; 0 for none or empty.
int ClassNamed(const std::string& value) {
  const std::string wanted = vb::UCase(value);
  if (wanted.empty()) return 0;
  const VbArray<std::string>& names = Mod_General::Names.ClassNames;
  for (int c = 1; c <= kClassCount; ++c) {
    if (names.InBounds(c) && vb::UCase(names(c)) == wanted) return c;
  }
  return 0;
}

// Extracts, parses and reads one file; every failure raises a FileError naming it.
void LoadFile(const char* name, void (*read)(const clsIniManager&)) {
  const std::string path = modCompression::ExtractToTemp(modCompression::kInits, name);
  const modCompression::TempFileWipe wipe(path);
  if (path.empty() ||
      modCompression::LastReadFailure().Problem != modCompression::ReadProblem::kNone) {
    modCompression::RaiseReadFailure(name);
  }
  try {
    clsIniManager ini;
    ini.Initialize(path);
    read(ini);
  } catch (const FileError&) {
    throw;
  } catch (const VbError& error) {
    throw FileError(error.number(), FileError::Kind::kDamaged, name,
                    modCompression::ArchiveInClientFolder(modCompression::kInits),
                    error.description());
  }
}

}  // namespace

void ReadObjects(const clsIniManager& Ini) {
  ReadTable(Ini, "NumOBJs", "OBJ", Tables.ObjTable, Tables.ObjCount,
            [&](int16_t n, ObjectDef& obj) {
              const std::string section = "OBJ" + std::to_string(n);
              ReadFields<ObjectDef>(Ini, section, kObjectFields, obj);
              for (int cp = 1; cp <= kClassCount; ++cp) {
                const int c = ClassNamed(Ini.GetValue(section, "CP" + std::to_string(cp)));
                if (c != 0) obj.ClaseProhibida(c) = 1;
              }
            });
}

void ReadSpells(const clsIniManager& Ini) {
  ReadTable(Ini, "NumeroHechizos", "HECHIZO", Tables.SpellTable, Tables.SpellCount,
            [&](int16_t n, SpellDef& spell) {
              const std::string section = "HECHIZO" + std::to_string(n);
              ReadFields<SpellDef>(Ini, section, kSpellFields, spell);
              if (n != 38 && n != 39) ReadFields<SpellDef>(Ini, section, kSpellCostFields, spell);
            });
}

void ReadNpcs(const clsIniManager& Ini) {
  ReadTable(Ini, "NumNpcs", "NPC", Tables.NpcTable, Tables.NpcCount, [&](int16_t n, NpcDef& npc) {
    const std::string section = "NPC" + std::to_string(n);
    ReadFields<NpcDef>(Ini, section, kNpcFields, npc);
    if (npc.NROEXP == 0) return;
    npc.EXP.ReDim(1, npc.NROEXP);
    for (int e = 1; e <= npc.NROEXP; ++e) {
      npc.EXP(e) = Ini.GetValue(section, "EXP" + std::to_string(e));
    }
  });
}

void LoadGameInfo() {
  LoadFile("obj.dat", ReadObjects);
  LoadFile("hechizos.dat", ReadSpells);
  LoadFile("npcs.dat", ReadNpcs);
}

std::string SpellName(int16_t Index) {
  if (Index <= 0 || Index > Tables.SpellCount || !Tables.SpellTable.InBounds(Index)) {
    return "(Vacio)";
  }
  return Tables.SpellTable(Index).Nombre;
}

std::string NormalizeSearchText(const std::string& Text) {
  std::string out = vb::UCase(Text);
  for (char& c : out) {
    switch (static_cast<unsigned char>(c)) {
      case 0xC1:  // Á
        c = 'A';
        break;
      case 0xC9:  // É
        c = 'E';
        break;
      case 0xCD:  // Í
        c = 'I';
        break;
      case 0xD3:  // Ó
        c = 'O';
        break;
      case 0xDA:  // Ú
        c = 'U';
        break;
      default:
        break;
    }
  }
  return out;
}

std::string ReplaceEveryMatch(const std::string& Text, const std::string& Find,
                              const std::string& Replacement) {
  if (Find.empty()) return Text;
  if (Replacement.find(Find) != std::string::npos) {
    // Searching again from the start would find the replacement itself for ever.
    return vb::Replace(Text, Find, Replacement);
  }
  std::string out = Text;
  for (size_t at = out.find(Find); at != std::string::npos;) {
    out.replace(at, Find.size(), Replacement);
    // Nothing matched before `at`, so a new match must overlap the replacement: searching from
    // there finds the same first match as searching from the start.
    at = out.find(Find, at >= Find.size() - 1 ? at - (Find.size() - 1) : 0);
  }
  return out;
}

}  // namespace m_GameInfo
