// Places of the social windows (guilds, parties, quests, duels, the clan lobby), shared by the
// windows and the sample art generator, so that a drawn button and its hit area can never
// disagree. Constants only; rectangles are client pixels of their window.
#pragma once

#include "client/core/ScreenLayout.h"

namespace SocialLayout {

using Rect = ScreenLayout::Rect;

// ---- Registered guilds (frmGuildAdm, skin "975.bmp").
inline constexpr Rect kGuildAdmWindow{0, 0, 300, 380};
inline constexpr Rect kGuildAdmList{20, 40, 260, 260};
inline constexpr Rect kGuildAdmDetalles{20, 320, 120, 30};
inline constexpr Rect kGuildAdmCerrar{160, 320, 120, 30};

// ---- Founding (frmGuildFoundation, skin "973.bmp"): name, web address, the three alignments.
inline constexpr Rect kGuildFoundationWindow{0, 0, 360, 300};
inline constexpr Rect kGuildFoundationName{20, 50, 320, 22};
inline constexpr Rect kGuildFoundationWeb{20, 110, 320, 22};
inline constexpr Rect kGuildFoundationOption1{20, 150, 320, 20};  // "ArmadaReal"
inline constexpr Rect kGuildFoundationOption2{20, 175, 320, 20};  // "Neutral"
inline constexpr Rect kGuildFoundationOption3{20, 200, 320, 20};  // "Legión Oscura"
inline constexpr Rect kGuildFoundationSiguiente{220, 250, 120, 30};
inline constexpr Rect kGuildFoundationCancelar{20, 250, 120, 30};

// ---- Description and codex (frmGuildDetails, skin "969.bmp"): the codex lines one below the
// other from kGuildDetailsCodexTop.
inline constexpr Rect kGuildDetailsWindow{0, 0, 400, 460};
inline constexpr Rect kGuildDetailsDesc{20, 40, 360, 100};
inline constexpr Rect kGuildDetailsLabel{20, 148, 360, 32};
inline constexpr int kGuildDetailsCodexX = 20;
inline constexpr int kGuildDetailsCodexTop = 186;
inline constexpr int kGuildDetailsCodexWidth = 360;
inline constexpr int kGuildDetailsCodexHeight = 22;
inline constexpr int kGuildDetailsCodexStep = 26;
inline constexpr Rect kGuildDetailsConfirmar{260, 410, 120, 30};
inline constexpr Rect kGuildDetailsSalir{20, 410, 120, 30};

// ---- Leader panel (frmGuildLeader, skin "974.bmp"): three lists with their detail buttons
// under them, the member count, the news box and the panel's other buttons.
inline constexpr Rect kGuildLeaderWindow{0, 0, 520, 440};
inline constexpr Rect kGuildLeaderGuilds{20, 40, 150, 200};
inline constexpr Rect kGuildLeaderMembers{185, 40, 150, 200};
inline constexpr Rect kGuildLeaderRequests{350, 40, 150, 200};
inline constexpr Rect kGuildLeaderDetallesClan{20, 248, 150, 26};
inline constexpr Rect kGuildLeaderDetallesMiembros{185, 248, 150, 26};
inline constexpr Rect kGuildLeaderDetallesSolicitudes{350, 248, 150, 26};
inline constexpr Rect kGuildLeaderMiembros{20, 282, 480, 16};
inline constexpr Rect kGuildLeaderNews{20, 305, 330, 80};
inline constexpr Rect kGuildLeaderActualizar{20, 395, 100, 26};
inline constexpr Rect kGuildLeaderEditarCodex{125, 395, 100, 26};
inline constexpr Rect kGuildLeaderEditarURL{230, 395, 120, 26};
inline constexpr Rect kGuildLeaderPropuestasPaz{360, 305, 140, 26};
inline constexpr Rect kGuildLeaderAbrirElecciones{360, 337, 140, 26};
inline constexpr Rect kGuildLeaderCerrar{360, 395, 140, 26};

// ---- News (frmGuildNews, skin "972.bmp").
inline constexpr Rect kGuildNewsWindow{0, 0, 400, 420};
inline constexpr Rect kGuildNewsNews{20, 40, 360, 150};
inline constexpr Rect kGuildNewsWars{20, 220, 170, 130};
inline constexpr Rect kGuildNewsAllies{210, 220, 170, 130};
inline constexpr Rect kGuildNewsAceptar{140, 370, 120, 30};

// ---- Web address (frmGuildURL, skin "971.bmp").
inline constexpr Rect kGuildURLWindow{0, 0, 320, 140};
inline constexpr Rect kGuildURLText{20, 50, 280, 22};
inline constexpr Rect kGuildURLAceptar{100, 90, 120, 30};

// ---- Membership request (frmGuildSol, skin "966.bmp").
inline constexpr Rect kGuildSolWindow{0, 0, 360, 300};
inline constexpr Rect kGuildSolText{20, 70, 320, 160};
inline constexpr Rect kGuildSolLabel{20, 20, 320, 40};
inline constexpr Rect kGuildSolEnviar{220, 250, 120, 30};
inline constexpr Rect kGuildSolCerrar{20, 250, 120, 30};

// ---- Guild sheet (frmGuildBrief, skin "989.bmp", which carries the buttons' faces): eleven
// labels, then the eight codex lines, the description and a row of five buttons.
inline constexpr Rect kGuildBriefWindow{0, 0, 420, 560};
inline constexpr int kGuildBriefLabelX = 20;
inline constexpr int kGuildBriefLabelTop = 40;
inline constexpr int kGuildBriefLabelWidth = 380;
inline constexpr int kGuildBriefLabelHeight = 16;
inline constexpr int kGuildBriefLabelStep = 20;
inline constexpr int kGuildBriefCodexTop = 266;
inline constexpr int kGuildBriefCodexStep = 18;
inline constexpr Rect kGuildBriefDesc{20, 418, 380, 70};
inline constexpr Rect kGuildBriefSolicitarIngreso{20, 505, 72, 30};
inline constexpr Rect kGuildBriefDeclararGuerra{97, 505, 72, 30};
inline constexpr Rect kGuildBriefOfrecerAlianza{174, 505, 72, 30};
inline constexpr Rect kGuildBriefOfrecerPaz{251, 505, 72, 30};
inline constexpr Rect kGuildBriefCerrar{328, 505, 72, 30};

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
