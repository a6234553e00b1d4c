// Places of the social windows (guilds, parties, quests, duels, the clan lobby), shared by the
// windows and the sample art generator, so that a drawn button and its hit area can never
// disagree. Constants only; rectangles are client pixels of their window.
#pragma once

#include "client/core/ScreenLayout.h"

namespace SocialLayout {

using Rect = ScreenLayout::Rect;

// ---- Member sheet (frmCharInfo, skin "986.bmp"): sixteen caption labels in one column, the
// leader's actions below them. The member's expel button and the applicant's request button
// share a place: the sheet never shows both.
inline constexpr Rect kCharInfoWindow{0, 0, 360, 440};
inline constexpr int kCharInfoLabelX = 20;
inline constexpr int kCharInfoLabelTop = 20;
inline constexpr int kCharInfoLabelWidth = 320;
inline constexpr int kCharInfoLabelHeight = 16;
inline constexpr int kCharInfoLabelStep = 20;
inline constexpr Rect kCharInfoEchar{20, 350, 100, 28};
inline constexpr Rect kCharInfoPeticion{20, 350, 100, 28};
inline constexpr Rect kCharInfoAceptar{130, 350, 100, 28};
inline constexpr Rect kCharInfoRechazar{240, 350, 100, 28};
inline constexpr Rect kCharInfoCerrar{240, 396, 100, 28};

// ---- Diplomacy texts (frmCommet, skins "997.bmp", "998.bmp", "964.bmp").
inline constexpr Rect kCommetWindow{0, 0, 360, 260};
inline constexpr Rect kCommetText{20, 40, 320, 150};
inline constexpr Rect kCommetEnviar{20, 210, 100, 30};
inline constexpr Rect kCommetCerrar{240, 210, 100, 30};

// ---- Request viewer (frmUserRequest, skin "996.bmp").
inline constexpr Rect kUserRequestWindow{0, 0, 360, 260};
inline constexpr Rect kUserRequestText{20, 20, 320, 180};
inline constexpr Rect kUserRequestCerrar{130, 215, 100, 30};

// ---- Proposals list (frmPeaceProp, skins "982.bmp" alliances, "995.bmp" peace).
inline constexpr Rect kPeacePropWindow{0, 0, 300, 300};
inline constexpr Rect kPeacePropLista{20, 40, 260, 170};
inline constexpr Rect kPeacePropDetalle{20, 225, 80, 28};
inline constexpr Rect kPeacePropAceptar{110, 225, 80, 28};
inline constexpr Rect kPeacePropRechazar{200, 225, 80, 28};
inline constexpr Rect kPeacePropCerrar{110, 262, 80, 28};

}  // namespace SocialLayout
