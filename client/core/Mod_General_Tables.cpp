// The name tables of Mod_General: home cities, races, classes, skills and attributes.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/Mod_General.h"
#include "platform/runtime/Cp1252.h"

namespace Mod_General {

NameTables Names;

namespace {

constexpr std::string_view kRaceNames[] = {"Humano", "Elfo", "Elfo Oscuro", "Gnomo", "Enano"};

// The object file's class restrictions name these (compared upper-cased), so the spelling,
// accents missing or not, is part of the data.
constexpr std::string_view kClassNames[] = {
    "Mago",    "Clerigo",  "Guerrero", "Asesino", "Ladron", "Bardo",      "Druida", "Paladin",
    "Cazador", "Pescador", "Herrero",  "Leñador", "Minero", "Carpintero", "Pirata"};

constexpr std::string_view kSkillNames[] = {"Magia",
                                            "Robar",
                                            "Tacticas de combate",
                                            "Combate con armas",
                                            "Meditar",
                                            "Apuñalar",
                                            "Ocultarse",
                                            "Supervivencia",
                                            "Talar arboles",
                                            "Comercio",
                                            "Defensa con escudos",
                                            "Pesca",
                                            "Mineria",
                                            "Carpinteria",
                                            "Herreria",
                                            "Liderazgo",
                                            "Domar animales",
                                            "Armas de proyectiles",
                                            "Wresterling",
                                            "Navegacion",
                                            "Resistencia Mágica"};

constexpr std::string_view kAttributeNames[] = {"Fuerza", "Agilidad", "Inteligencia", "Carisma",
                                                "Constitucion"};

// The world's five home towns. The creation screen leaves a new character's home at 1: row 1 is
// Ormeda, the village of map 1.
constexpr std::string_view kHomeCityNames[] = {"Ormeda", "Velgora", "Puerto Grisalma", "Hondaroca",
                                               "Quemasol"};

constexpr std::span<const std::string_view> kAllTables[] = {kHomeCityNames, kRaceNames, kClassNames,
                                                            kSkillNames, kAttributeNames};

// Sizes the table to 1..count and fills it in order.
void Fill(VbArray<std::string>& table, std::span<const std::string_view> texts) {
  table.ReDim(1, static_cast<int64_t>(texts.size()));
  int64_t row = 1;
  for (std::string_view text : texts) table(row++) = cp1252::FromUtf8(text);
}

}  // namespace

void InitTables() {
  Fill(Names.HomeCityNames, kHomeCityNames);
  Fill(Names.RaceNames, kRaceNames);
  Fill(Names.ClassNames, kClassNames);
  Fill(Names.SkillNames, kSkillNames);
  Fill(Names.AttributeNames, kAttributeNames);
}

std::vector<std::string_view> NameTableSourceTexts() {
  std::vector<std::string_view> texts;
  for (std::span<const std::string_view> table : kAllTables) {
    texts.insert(texts.end(), table.begin(), table.end());
  }
  return texts;
}

}  // namespace Mod_General
