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
// The status line's row: the only label drawn in red or blue rather than white.
inline constexpr int kCharInfoStatusRow = 7;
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

// ---- Party (frmParty, no skin): the members' table in its frame (kPartyTable; the headers and
// rows are relative to it, one row of name, experience and share per member, each
// kPartyRowStep below the one before), the lists view over the same place, the views toggle,
// the close mark and the buttons' pictures. Create and leave both show at design, so each has
// its own place: on one place the one on top would take every click.
inline constexpr Rect kPartyWindow{0, 0, 330, 300};
inline constexpr Rect kPartyTable{10, 24, 310, 180};
inline constexpr Rect kPartyNameHeader{6, 6, 120, 16};
inline constexpr Rect kPartyExperienceHeader{130, 6, 90, 16};
inline constexpr Rect kPartyShareHeader{226, 6, 80, 16};
inline constexpr Rect kPartyName{6, 30, 120, 16};
inline constexpr Rect kPartyExperience{130, 30, 90, 16};
inline constexpr Rect kPartyShare{226, 30, 80, 16};
inline constexpr int kPartyRowStep = 20;
inline constexpr Rect kPartyTotalLabel{6, 150, 120, 16};
inline constexpr Rect kPartyTotal{130, 150, 120, 16};
inline constexpr Rect kPartyMembersLabel{10, 24, 150, 16};
inline constexpr Rect kPartyMembers{10, 42, 150, 160};
inline constexpr Rect kPartyRequestsLabel{170, 24, 150, 16};
inline constexpr Rect kPartyRequests{170, 42, 150, 160};
inline constexpr Rect kPartyViews{280, 4, 24, 16};
inline constexpr Rect kPartyClose{310, 4, 16, 16};
inline constexpr Rect kPartyBlank{0, 0, 1, 1};  // button 0, the image with no role
inline constexpr Rect kPartyCrear{10, 215, 100, 30};
inline constexpr Rect kPartySalir{10, 255, 100, 30};
inline constexpr Rect kPartyRechazar{115, 215, 100, 30};
inline constexpr Rect kPartyPorcentajes{220, 215, 100, 30};
inline constexpr Rect kPartyExpulsar{115, 255, 100, 30};
inline constexpr Rect kPartyAceptar{220, 255, 100, 30};

// ---- Experience shares (frmPartyPorc, no skin): one name and one box per party row, each row
// kPartyPorcRowStep below the one before, and the two buttons' pictures.
inline constexpr Rect kPartyPorcWindow{0, 0, 220, 200};
inline constexpr Rect kPartyPorcNameHeader{10, 8, 120, 16};
inline constexpr Rect kPartyPorcShareHeader{140, 8, 50, 16};
inline constexpr Rect kPartyPorcName{10, 32, 120, 16};
inline constexpr Rect kPartyPorcShare{140, 30, 50, 20};
inline constexpr int kPartyPorcRowStep = 24;
inline constexpr Rect kPartyPorcCancelar{10, 160, 90, 30};  // Boton(0)
inline constexpr Rect kPartyPorcAceptar{120, 160, 90, 30};  // Boton(1), sends the shares

// ---- Quest list (frmQuests, no skin).
inline constexpr Rect kQuestsWindow{0, 0, 420, 330};
inline constexpr Rect kQuestsTitle{12, 10, 150, 18};
inline constexpr Rect kQuestsList{12, 36, 150, 240};
inline constexpr Rect kQuestsInfo{172, 36, 236, 240};
inline constexpr Rect kQuestsAbandonar{60, 292, 120, 22};
inline constexpr Rect kQuestsVolver{240, 292, 120, 22};

// ---- Quest offer (frmQuestInfo, no skin).
inline constexpr Rect kQuestInfoWindow{0, 0, 320, 300};
inline constexpr Rect kQuestInfoText{12, 12, 296, 240};
inline constexpr Rect kQuestInfoAceptar{30, 264, 110, 22};
inline constexpr Rect kQuestInfoRechazar{180, 264, 110, 22};

// ---- Duels (frmRetos, no skin): the five modes in a row; five name rows, each a caption and
// its box, kRetosNameStep apart; the stake and potion rows and the options under them. The bot's
// and the clan's controls lie over the name rows, which those modes hide. Each button face has
// a transparent label of its place over it that takes the clicks.
inline constexpr Rect kRetosWindow{0, 0, 360, 372};
inline constexpr Rect kRetosMode1vs1{10, 10, 56, 18};
inline constexpr Rect kRetosMode2vs2{70, 10, 56, 18};
inline constexpr Rect kRetosMode3vs3{130, 10, 56, 18};
inline constexpr Rect kRetosModeBot{190, 10, 50, 18};
inline constexpr Rect kRetosModeClan{244, 10, 110, 18};
inline constexpr Rect kRetosNameLabel{10, 44, 160, 16};
inline constexpr Rect kRetosNick{176, 42, 170, 20};
inline constexpr int kRetosNameStep = 24;
inline constexpr Rect kRetosAmountLabel{10, 168, 160, 16};
inline constexpr Rect kRetosAmount{176, 166, 170, 20};
inline constexpr Rect kRetosRojas{10, 192, 160, 18};
inline constexpr Rect kRetosPotas{176, 192, 60, 20};
inline constexpr Rect kRetosSumarPotas{240, 192, 24, 20};
inline constexpr Rect kRetosRestarPotas{268, 192, 24, 20};
inline constexpr Rect kRetosDrop{10, 216, 200, 18};
inline constexpr Rect kRetosResu{10, 240, 200, 18};
inline constexpr Rect kRetosMasOpciones{10, 242, 160, 16};
inline constexpr Rect kRetosPlante{10, 262, 200, 18};
inline constexpr Rect kRetosCascoEscu{10, 284, 340, 18};
inline constexpr Rect kRetosBotClass{10, 42, 150, 60};
inline constexpr Rect kRetosDificultad{176, 42, 120, 18};
inline constexpr Rect kRetosDificultadLabel{302, 44, 44, 16};
inline constexpr Rect kRetosClanLabel{10, 44, 160, 16};
inline constexpr Rect kRetosClanName{176, 42, 170, 20};
inline constexpr Rect kRetosClanMaxUsersLabel{10, 68, 160, 16};
inline constexpr Rect kRetosClanMaxUsers{176, 66, 60, 20};
inline constexpr Rect kRetosRetar{20, 320, 140, 36};
inline constexpr Rect kRetosCancelar{200, 320, 140, 36};

// ---- Tournaments (frmEvents, no skin, a tool window's frame): the four kinds in a row
// kEventsKindStep apart; six field rows, each a label, a box and a check box, kEventsFieldStep
// apart; the excluded classes as check boxes in the kEventsClasses frame, kEventsClassColumns to
// a row (relative to the frame).
inline constexpr Rect kEventsWindow{0, 0, 440, 430};
inline constexpr Rect kEventsKind{8, 8, 100, 26};
inline constexpr int kEventsKindStep = 106;
inline constexpr Rect kEventsFieldLabel{8, 48, 170, 16};
inline constexpr Rect kEventsFieldBox{184, 46, 100, 20};
inline constexpr Rect kEventsFieldOption{292, 46, 140, 20};
inline constexpr int kEventsFieldStep = 28;
inline constexpr Rect kEventsClasses{8, 218, 424, 130};
inline constexpr Rect kEventsClass{8, 20, 100, 20};
inline constexpr int kEventsClassColumns = 4;
inline constexpr int kEventsClassStepX = 104;
inline constexpr int kEventsClassStepY = 32;
inline constexpr Rect kEventsCreate{40, 360, 160, 30};
inline constexpr Rect kEventsCancel{240, 360, 160, 30};

// ---- Clan against clan lobby (frmPrepareCVC, no skin): the own side on the left, the enemy on
// the right, each with its clan, honour, members and counter; the buttons under them.
inline constexpr Rect kPrepareCVCWindow{0, 0, 460, 330};
inline constexpr Rect kPrepareCVCClan{12, 10, 180, 18};
inline constexpr Rect kPrepareCVCHonor{12, 30, 180, 18};
inline constexpr Rect kPrepareCVCParticipantes{12, 56, 180, 170};
inline constexpr Rect kPrepareCVCInfo{12, 232, 180, 18};
inline constexpr Rect kPrepareCVCVs{200, 20, 60, 18};
inline constexpr Rect kPrepareCVCClanEnemigo{268, 10, 180, 18};
inline constexpr Rect kPrepareCVCHonorEnemigo{268, 30, 180, 18};
inline constexpr Rect kPrepareCVCParticipantesE{268, 56, 180, 170};
inline constexpr Rect kPrepareCVCInfoE{268, 232, 180, 18};
inline constexpr Rect kPrepareCVCActualizarSel{12, 256, 140, 26};
inline constexpr Rect kPrepareCVCConfirmarSel{160, 256, 140, 26};
inline constexpr Rect kPrepareCVCStart{308, 256, 140, 26};
inline constexpr Rect kPrepareCVCCancelar{160, 292, 140, 26};

}  // namespace SocialLayout
