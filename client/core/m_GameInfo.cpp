// The game's object definitions: the one instance and its reset.
#include "client/core/m_GameInfo.h"

namespace m_GameInfo {

GameInfoTables Tables;

void GameInfoTables::Reset() {
  ObjTable.Erase();
  ObjCount = 0;
}

}  // namespace m_GameInfo
