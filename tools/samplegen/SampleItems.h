// The objects and spells of the sample client folder and the items texture that pictures them:
// "obj.dat", "hechizos.dat", the item graphics of "graficos.ind" and the texture all come from
// these tables, so the tests that fill the item windows name the same objects and colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace samplegen {

// The items texture: one 32 x 32 picture per object of kSampleObjects, side by side in table
// order, each graphic kGrhItemFirst + its position.
inline constexpr int kTexItems = 5;
inline constexpr int16_t kGrhItemFirst = 60;

// Object numbers of "obj.dat" (OBJn). The numbers between the last one and the tool are
// empty records; the tool keeps its number from the client's fixed list of tools, and has a
// type the use key sends (the work macro uses the selected tool with it).
inline constexpr int16_t kObjGold = 1;
inline constexpr int16_t kObjApple = 2;
inline constexpr int16_t kObjSword = 3;
inline constexpr int16_t kObjBow = 4;
inline constexpr int16_t kObjArmour = 5;
inline constexpr int16_t kObjShield = 6;
inline constexpr int16_t kObjHelmet = 7;
inline constexpr int16_t kObjRedPotion = 8;
inline constexpr int16_t kObjOre = 9;
inline constexpr int16_t kObjScroll = 10;
inline constexpr int16_t kObjSealedChest = 11;
inline constexpr int16_t kObjTool = 127;

struct SampleObject {
  int16_t index = 0;
  const char* name = "";  // Windows-1252
  int16_t objType = 0;
  uint32_t rgb = 0;  // the picture's colour, whole but for its frame (0xRRGGBB)
  int16_t minHit = 0, maxHit = 0, minDef = 0, maxDef = 0;
  int16_t spell = 0;       // HechizoIndex of a scroll
  const char* valor = "";  // the price field as written
};

inline constexpr std::array<SampleObject, 12> kSampleObjects{{
    {kObjGold, "Monedas de oro", 5, 0xE0B830, 0, 0, 0, 0, 0, "1"},
    {kObjApple, "Manzana", 1, 0x9CCC3C, 0, 0, 0, 0, 0, "2"},
    {kObjSword, "Espada corta", 2, 0xA8B4C8, 2, 5, 0, 0, 0, "10.2"},
    {kObjBow, "Arco simple", 2, 0x8C5A2C, 1, 4, 0, 0, 0, "30"},
    {kObjArmour, "Armadura de cuero", 3, 0xB07840, 0, 0, 3, 6, 0, "45"},
    {kObjShield, "Escudo de tortuga", 16, 0x3C8C6C, 0, 0, 1, 3, 0, "25"},
    {kObjHelmet, "Casco de hierro", 17, 0x707CA0, 0, 0, 2, 4, 0, "40"},
    {kObjRedPotion, "Poci\xF3n roja", 11, 0xD02840, 0, 0, 0, 0, 0, "5"},
    {kObjOre, "Mineral de hierro", 23, 0x5A5050, 0, 0, 0, 0, 0, "8"},
    {kObjScroll, "Pergamino de dardo m\xE1gico", 24, 0xE8DCB0, 0, 0, 0, 0, 1, "60"},
    {kObjSealedChest, "Cofre sellado", 31, 0x7A3C8C, 0, 0, 0, 0, 0, "100"},
    {kObjTool, "Piquete de minero", 12, 0x4C78B4, 1, 3, 0, 0, 0, "20"},
}};

// The sample object of that number; nullptr for an empty record or one outside the table.
constexpr const SampleObject* SampleObjectOf(int16_t index) {
  for (const SampleObject& o : kSampleObjects) {
    if (o.index == index) return &o;
  }
  return nullptr;
}

// The object's graphic (0 for none) and its rectangle's left edge in the items texture.
constexpr int16_t ItemGraphic(int16_t index) {
  for (size_t i = 0; i < kSampleObjects.size(); ++i) {
    if (kSampleObjects[i].index == index) return static_cast<int16_t>(kGrhItemFirst + i);
  }
  return 0;
}
constexpr int ItemTexX(int16_t index) {
  const int16_t grh = ItemGraphic(index);
  return grh == 0 ? -1 : (grh - kGrhItemFirst) * 32;
}

// "hechizos.dat": spell numbers 1..3.
struct SampleSpell {
  const char* name = "";  // Windows-1252
  const char* desc = "";
  const char* words = "";
  int minSkill = 0, mana = 0, stamina = 0;
};
inline constexpr std::array<SampleSpell, 3> kSampleSpells{{
    {"Dardo m\xE1gico",
     "Un dardo de energ\xED"
     "a.",
     "OHL VOR PEK", 1, 10, 5},
    {"Curar heridas leves",
     "Cierra heridas peque\xF1"
     "as.",
     "CORP SANC", 5, 15, 10},
    {"Tormenta de fuego", "Una lluvia de llamas.", "KAL VAS FLAM", 50, 60, 30},
}};

}  // namespace samplegen
