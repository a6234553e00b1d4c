// The game's object definitions as the client knows them (objects only, as far as used so far).
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/VbArray.h"

namespace m_GameInfo {

// One object of "obj.dat"; the loader fills the remaining fields.
struct ObjectDef {
  std::string Name;
  float Valor = 0;  // the object's value in gold
};

struct GameInfoTables {
  VbArray<ObjectDef> ObjTable;  // 1..ObjCount once loaded
  int16_t ObjCount = 0;

  // Back to the state before loading: no objects.
  void Reset();
};

extern GameInfoTables Tables;

}  // namespace m_GameInfo
