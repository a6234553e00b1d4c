// The handlers of the messages that change the map, the user's position and the world's sounds
// and marks; the program binds them to their ids.
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandleAreaChanged(const ServerMsg::AreaChanged& message);                      // 3
void HandleBlockPosition(const ServerMsg::BlockPosition& message);                  // 12
void HandleChangeMap(const ServerMsg::ChangeMap& message);                          // 18
void HandleObjectCreate(const ServerMsg::ObjectCreate& message);                    // 64
void HandleObjectDelete(const ServerMsg::ObjectDelete& message);                    // 65
void HandleOwnForcedStep(const ServerMsg::OwnForcedStep& message);                  // 49
void HandlePlayMIDI(const ServerMsg::PlayMIDI& message);                            // 72
void HandleWaveSound(const ServerMsg::WaveSound& message);                          // 73
void HandlePosUpdate(const ServerMsg::PosUpdate& message);                          // 75
void HandleRainToggle(const ServerMsg::RainToggle& message);                        // 76
void HandleShowSignal(const ServerMsg::ShowSignal& message);                        // 89
void HandleUserCharIndexInServer(const ServerMsg::UserCharIndexInServer& message);  // 111
void HandleMiniMapMarks(const ServerMsg::MiniMapMarks& message);                    // 135
void HandleMiniMapHighlights(const ServerMsg::MiniMapHighlights& message);          // 136

}  // namespace Protocol
