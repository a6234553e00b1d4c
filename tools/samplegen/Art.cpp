// The graphics and interface archives' pictures and the loose button pictures: the characters'
// sheets and the items texture, the skins of the dialogs and of the item and social windows with
// their faces drawn at the windows' shared places, and the minimaps.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "client/core/ScreenLayout.h"
#include "client/windows/SocialLayout.h"
#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleClient.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleMap.h"
#include "tools/samplegen/SampleParts.h"
#include "updater/UpdaterLayout.h"

namespace samplegen {
namespace {

namespace L = ScreenLayout;
namespace S = SocialLayout;
namespace P = palette;

Canvas Labelled(int w, int h, uint32_t rgb, const std::string& text) {
  Canvas c(w, h, rgb);
  c.Frame({0, 0, w, h}, Shade(rgb, 40), 1);
  c.TextCentred({0, 0, w, h}, text, P::kCaption);
  return c;
}

// A body sheet: 3 frames across, the four headings down, 32 x 48 each with the top 16 rows
// empty. The middle of the lower 32 rows is always the body colour.
Canvas BodySheet(uint32_t rgb) {
  Canvas c(3 * 32, 4 * 48, P::kTransparent);
  for (int heading = 1; heading <= 4; ++heading) {
    for (int frame = 0; frame < 3; ++frame) {
      const int x = frame * 32;
      const int y = (heading - 1) * 48;
      c.Fill({x + 6, y + 16, 20, 32}, rgb);
      const Rect marks[] = {{x + 14, y + 17, 4, 4},
                            {x + 22, y + 30, 4, 4},
                            {x + 14, y + 42, 4, 4},
                            {x + 6, y + 30, 4, 4}};
      c.Fill(marks[heading - 1], P::kBodyMark);
      if (frame == 1) c.Fill({x + 8, y + 46, 5, 2}, P::kBodyMark);
      if (frame == 2) c.Fill({x + 19, y + 46, 5, 2}, P::kBodyMark);
    }
  }
  return c;
}

Canvas RedKeyed(int w, int h) {
  return Canvas(w, h, P::kKeyRed);
}

// The items texture: each object's picture whole in its colour but for a darker frame, so a
// cursor cut at the wrong place shows.
Canvas ItemSheet() {
  Canvas c(static_cast<int>(kSampleObjects.size()) * 32, 32, P::kTransparent);
  for (const SampleObject& o : kSampleObjects) {
    const Rect cell{ItemTexX(o.index), 0, 32, 32};
    c.Fill(cell, o.rgb);
    c.Frame(cell, Shade(o.rgb, -48), 2);
  }
  return c;
}

// Frames just outside each of the boxes a window draws grids or lists in.
void FrameBoxes(Canvas& c, std::initializer_list<L::Rect> boxes) {
  for (const L::Rect& r : boxes) c.Frame({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, P::kGridFrame);
}

Canvas NpcTradeSkin() {
  const L::Rect w = L::kNpcTradeWindow;
  Canvas c(w.w, w.h, P::kNpcTradeSkin);
  FrameBoxes(c, {L::kNpcTradeGoods, L::kNpcTradeUser, L::kNpcTradeAmount});
  c.Button(L::kNpcTradeBuy, P::kItemButton, "Comprar");
  c.Button(L::kNpcTradeSell, P::kItemButton, "Vender");
  c.Button(L::kNpcTradeClose, P::kItemButton, "Salir");
  return c;
}

Canvas BankSkin() {
  const L::Rect w = L::kBankWindow;
  Canvas c(w.w, w.h, P::kBankSkin);
  FrameBoxes(c, {L::kBankVault, L::kBankUser, L::kBankAmount});
  c.Text(L::kBankVault.x, 3, "B\xF3veda", P::kCaption, 11);
  c.TextCentred({L::kBankAmount.x - 12, L::kBankAmount.y - 17, L::kBankAmount.w + 24, 14},
                "Cantidad", P::kCaption, 10);
  c.Button(L::kBankDeposit, P::kItemButton, "+");
  c.Button(L::kBankWithdraw, P::kItemButton, "-");
  c.Button(L::kBankClose, P::kItemButton, "Cerrar");
  return c;
}

// Red-keyed outside its panel, like the login panel's picture.
Canvas UserTradeSkin() {
  const L::Rect w = L::kUserTradeWindow;
  Canvas c = RedKeyed(w.w, w.h);
  // The panel reaches close to the window's edges, where the cancel button lies; the red key
  // around it shapes the window.
  c.Fill({4, 4, w.w - 8, w.h - 8}, P::kUserTradeSkin);
  c.Frame({4, 4, w.w - 8, w.h - 8}, Shade(P::kUserTradeSkin, 40), 2);
  // Light plates for the gold figures (set to the right of their labels, clear of the gold
  // pictures that lie over the labels' left ends).
  const std::pair<L::Rect, L::Rect> gold[] = {
      {L::kUserTradeGoldLabel, L::kUserTradeOwnGold},
      {L::kUserTradeOfferedLabel, L::kUserTradeOfferedGold},
      {L::kUserTradeOtherGold, L::Rect{}}};
  for (const auto& [label, picture] : gold) {
    const int left = std::max(label.x, picture.x + picture.w + 2);
    c.Fill({left, label.y - 1, label.x + label.w - left, label.h + 2}, P::kPlate);
  }
  FrameBoxes(c, {L::kUserTradeOwn, L::kUserTradeOwnOffer, L::kUserTradeOtherOffer,
                 L::kUserTradeConsole, L::kUserTradeChat, L::kUserTradeAmount});
  const std::pair<L::Rect, const char*> captions[] = {{L::kUserTradeOwn, "Tu inventario"},
                                                      {L::kUserTradeOwnOffer, "Tu oferta"},
                                                      {L::kUserTradeOtherOffer, "Su oferta"}};
  for (const auto& [box, text] : captions) c.Text(box.x, box.y - 19, text, P::kCaption, 12);
  c.Button(L::kUserTradeAdd, P::kItemButton, "Agregar");
  c.Button(L::kUserTradeRemove, P::kItemButton, "Quitar");
  c.Button(L::kUserTradeConfirm, P::kItemButton, "Confirmar");
  c.Button(L::kUserTradeAccept, P::kItemButton, "Aceptar");
  c.Button(L::kUserTradeReject, P::kItemButton, "Rechazar");
  c.Button(L::kUserTradeCancel, P::kItemButton, "Cancelar");
  return c;
}

Canvas BlacksmithSkin() {
  const L::Rect w = L::kBlacksmithWindow;
  Canvas c(w.w, w.h, P::kCraftSkin);
  FrameBoxes(c, {L::kCraftList, L::kCraftQuantity});
  c.Button(L::kCraftTabWeapons, P::kItemButton, "Armas");
  c.Button(L::kCraftTabArmours, P::kItemButton, "Armaduras");
  c.Button(L::kCraftBuild, P::kItemButton, "Construir");
  c.Button(L::kCraftClose, P::kItemButton, "Salir");
  return c;
}

Canvas CarpenterSkin() {
  const L::Rect w = L::kCarpenterWindow;
  Canvas c(w.w, w.h, P::kCraftSkin);
  FrameBoxes(c, {L::kCarpenterList, L::kCarpenterQuantity});
  c.Button(L::kCarpenterBuild, P::kItemButton, "Construir");
  c.Button(L::kCarpenterClose, P::kItemButton, "Salir");
  return c;
}

Canvas TrainerSkin() {
  const L::Rect w = L::kTrainerWindow;
  Canvas c(w.w, w.h, P::kTrainerSkin);
  FrameBoxes(c, {L::kTrainerList});
  c.Button(L::kTrainerSummon, P::kItemButton, "Luchar");
  c.Button(L::kTrainerLeave, P::kItemButton, "Salir");
  return c;
}

// ---- The social windows. They are borderless, so a title is the skin's; their buttons are
// bare hit areas, so each face is the skin's too.

// A social skin: the window's size in one colour, the title centred in the band above the
// first control.
Canvas SocialSkin(const L::Rect& window, uint32_t rgb, const std::string& title = "", int band = 40,
                  int px = 15) {
  Canvas c(window.w, window.h, rgb);
  if (!title.empty()) c.TextCentred({0, 0, window.w, band}, title, P::kCaption, px);
  return c;
}

// A button face with its caption; a caption with a line break is two lines, one in each half.
void Face(Canvas& c, const L::Rect& r, const std::string& caption, int px = 12) {
  c.Button(r, P::kSocialButton, "");
  const size_t cut = caption.find('\n');
  if (cut == std::string::npos) {
    c.TextCentred(r, caption, P::kCaption, px);
    return;
  }
  const int half = r.h / 2;
  c.TextCentred({r.x, r.y + 1, r.w, half}, caption.substr(0, cut), P::kCaption, px);
  c.TextCentred({r.x, r.y + half - 1, r.w, r.h - half}, caption.substr(cut + 1), P::kCaption, px);
}

// A caption for a box that has no label of its own, left-aligned just above it.
void BoxCaption(Canvas& c, const L::Rect& box, const char* text) {
  c.Text(box.x, box.y - 17, text, P::kCaption, 11);
}

Canvas GuildAdmSkin() {
  Canvas c = SocialSkin(S::kGuildAdmWindow, P::kGuildSkin, "Lista de Clanes Registrados");
  FrameBoxes(c, {S::kGuildAdmList});
  Face(c, S::kGuildAdmDetalles, "Detalles");
  Face(c, S::kGuildAdmCerrar, "Cerrar");
  return c;
}

Canvas GuildFoundationSkin() {
  Canvas c = SocialSkin(S::kGuildFoundationWindow, P::kGuildSkin, "Creaci\xF3n de un Clan", 30);
  BoxCaption(c, S::kGuildFoundationName, "Nombre del clan");
  BoxCaption(c, S::kGuildFoundationWeb, "Sitio web");
  Face(c, S::kGuildFoundationSiguiente, "Siguiente");
  Face(c, S::kGuildFoundationCancelar, "Cancelar");
  return c;
}

Canvas GuildDetailsSkin() {
  Canvas c = SocialSkin(S::kGuildDetailsWindow, P::kGuildSkin, "Detalles del Clan");
  FrameBoxes(c, {S::kGuildDetailsDesc});
  Face(c, S::kGuildDetailsConfirmar, "Confirmar");
  Face(c, S::kGuildDetailsSalir, "Salir");
  return c;
}

// The title is small: the lists' own captions sit between it and the lists.
Canvas GuildLeaderSkin() {
  Canvas c = SocialSkin(S::kGuildLeaderWindow, P::kGuildSkin, "Administraci\xF3n del Clan", 22, 14);
  const std::pair<L::Rect, const char*> lists[] = {{S::kGuildLeaderGuilds, "Clanes"},
                                                   {S::kGuildLeaderMembers, "Miembros"},
                                                   {S::kGuildLeaderRequests, "Solicitudes"}};
  for (const auto& [list, caption] : lists) BoxCaption(c, list, caption);
  FrameBoxes(c, {S::kGuildLeaderGuilds, S::kGuildLeaderMembers, S::kGuildLeaderRequests,
                 S::kGuildLeaderNews});
  Face(c, S::kGuildLeaderDetallesClan, "Detalles");
  Face(c, S::kGuildLeaderDetallesMiembros, "Detalles");
  Face(c, S::kGuildLeaderDetallesSolicitudes, "Detalles");
  Face(c, S::kGuildLeaderActualizar, "Actualizar");
  Face(c, S::kGuildLeaderEditarCodex, "Editar codex");
  Face(c, S::kGuildLeaderEditarURL, "Editar web");
  Face(c, S::kGuildLeaderPropuestasPaz, "Ofertas de paz");
  Face(c, S::kGuildLeaderAbrirElecciones, "Abrir elecciones");
  Face(c, S::kGuildLeaderCerrar, "Cerrar");
  return c;
}

Canvas GuildNewsSkin() {
  Canvas c = SocialSkin(S::kGuildNewsWindow, P::kGuildSkin, "Noticias del clan");
  BoxCaption(c, S::kGuildNewsWars, "Clanes en guerra");
  BoxCaption(c, S::kGuildNewsAllies, "Clanes aliados");
  FrameBoxes(c, {S::kGuildNewsNews, S::kGuildNewsWars, S::kGuildNewsAllies});
  Face(c, S::kGuildNewsAceptar, "Aceptar");
  return c;
}

Canvas GuildURLSkin() {
  Canvas c = SocialSkin(S::kGuildURLWindow, P::kGuildSkin, "Oficial Web Site");
  Face(c, S::kGuildURLAceptar, "Aceptar");
  return c;
}

// The window's own label starts 20 pixels down: the title fits above it, small.
Canvas GuildSolSkin() {
  Canvas c = SocialSkin(S::kGuildSolWindow, P::kGuildSkin, "Ingreso", 20, 12);
  FrameBoxes(c, {S::kGuildSolText});
  Face(c, S::kGuildSolEnviar, "Enviar");
  Face(c, S::kGuildSolCerrar, "Cerrar");
  return c;
}

// The sheet shows a subset of its buttons; the skin carries every face.
Canvas GuildBriefSkin() {
  Canvas c = SocialSkin(S::kGuildBriefWindow, P::kGuildSkin, "Detalles del Clan");
  FrameBoxes(c, {S::kGuildBriefDesc});
  Face(c, S::kGuildBriefSolicitarIngreso, "Ingresar");
  Face(c, S::kGuildBriefDeclararGuerra, "Guerra");
  Face(c, S::kGuildBriefOfrecerAlianza, "Alianza");
  Face(c, S::kGuildBriefOfrecerPaz, "Paz");
  Face(c, S::kGuildBriefCerrar, "Cerrar");
  return c;
}

// A member's expel button and an applicant's request button share one face.
Canvas CharInfoSkin() {
  Canvas c = SocialSkin(S::kCharInfoWindow, P::kMemberSheetSkin);
  // A light plate under the status line, whose red or blue would not read on the dark skin.
  c.Fill({S::kCharInfoLabelX - 4,
          S::kCharInfoLabelTop + S::kCharInfoStatusRow * S::kCharInfoLabelStep - 2,
          S::kCharInfoLabelWidth + 8, S::kCharInfoLabelHeight + 3},
         P::kPlate);
  Face(c, S::kCharInfoEchar, "Echar\nPetici\xF3n", 11);
  Face(c, S::kCharInfoAceptar, "Aceptar");
  Face(c, S::kCharInfoRechazar, "Rechazar");
  Face(c, S::kCharInfoCerrar, "Cerrar");
  return c;
}

Canvas CommetSkin(const char* title) {
  Canvas c = SocialSkin(S::kCommetWindow, P::kDiplomacySkin, title);
  FrameBoxes(c, {S::kCommetText});
  Face(c, S::kCommetEnviar, "Enviar");
  Face(c, S::kCommetCerrar, "Cerrar");
  return c;
}

Canvas UserRequestSkin() {
  Canvas c = SocialSkin(S::kUserRequestWindow, P::kMemberSheetSkin);
  FrameBoxes(c, {S::kUserRequestText});
  Face(c, S::kUserRequestCerrar, "Cerrar");
  return c;
}

Canvas PeacePropSkin(const char* title) {
  Canvas c = SocialSkin(S::kPeacePropWindow, P::kDiplomacySkin, title);
  FrameBoxes(c, {S::kPeacePropLista});
  Face(c, S::kPeacePropDetalle, "Detalle");
  Face(c, S::kPeacePropAceptar, "Aceptar");
  Face(c, S::kPeacePropRechazar, "Rechazar");
  Face(c, S::kPeacePropCerrar, "Cerrar");
  return c;
}

// The statistics window: the close button's face (its hover picture is a file of its own) and
// the captions of its columns.
Canvas StatsSkin() {
  const L::Rect w = L::kStatsWindow;
  Canvas c(w.w, w.h, P::kStatsSkin);
  c.Frame({0, 0, w.w, w.h}, Shade(P::kStatsSkin, 40), 2);
  c.Text(L::kStatsAttribute.x, L::kStatsAttribute.y - 18, "Atributos", P::kCaption, 12);
  c.Text(L::kStatsReputation.x, L::kStatsReputation.y - 17, "Reputaci\xF3n", P::kCaption, 12);
  c.Text(L::kStatsKills.x, L::kStatsKills.y - 17, "Combate", P::kCaption, 12);
  c.Text(L::kStatsSkillName.x, L::kStatsSkillName.y - 18, "Skills", P::kCaption, 12);
  c.Fill({L::kStatsSkillName.x - 8, 8, 1, w.h - 70}, Shade(P::kStatsSkin, 30));
  c.Button(L::kStatsClose, P::kItemButton, "Cerrar");
  return c;
}

// The face dialog: the two arrows beside the preview, confirm and close.
Canvas FaceDialogSkin() {
  const L::Rect w = L::kFaceDialog;
  Canvas c(w.w, w.h, P::kOptionsScreen);
  c.Frame({0, 0, w.w, w.h}, Shade(P::kOptionsScreen, 40), 2);
  c.TextCentred({0, 12, w.w, 24}, "Cambiar rostro", P::kCaption, 14);
  const L::Rect& face = L::kFacePicture;
  c.Frame({face.x - 2, face.y - 2, face.w + 4, face.h + 4}, P::kGridFrame);
  c.Button(L::kFaceArrows[0], P::kItemButton, "<");
  c.Button(L::kFaceArrows[1], P::kItemButton, ">");
  for (const auto& [r, text] : {std::pair{L::kFaceConfirm, "Cambiar"}, {L::kFaceClose, "Cerrar"}}) {
    c.Button(r, P::kItemButton, "");
    c.TextCentred(r, text, P::kCaption, 11);
  }
  return c;
}

// The new password dialog: its title and the faces of its two buttons (the boxes and their
// captions are the window's own).
Canvas PasswordDialogSkin() {
  const L::Rect w = L::kPasswordDialog;
  Canvas c(w.w, w.h, P::kOptionsScreen);
  c.Frame({0, 0, w.w, w.h}, Shade(P::kOptionsScreen, 40), 2);
  c.TextCentred({0, 6, w.w, 20},
                "Cambiar contrase\xF1"
                "a",
                P::kCaption, 13);
  c.Button(L::kPasswordCancelar, P::kItemButton, "Cancelar");
  c.Button(L::kPasswordAceptar, P::kItemButton, "Aceptar");
  return c;
}

// The options screen, red-keyed outside its panel: the title and the faces of its three tabs and
// of the accept button.
Canvas OptionsSkin() {
  const L::Rect w = L::kOptionsScreen;
  Canvas c = RedKeyed(w.w, w.h);
  // The panel reaches below the accept button, which the layout puts near the window's edge.
  const L::Rect accept = L::kOptionsAccept;
  const L::Rect panel{8, 8, w.w - 16, std::max(w.h - 16, accept.y + accept.h + 3 - 8)};
  c.Fill(panel, P::kOptionsScreen);
  c.Frame(panel, Shade(P::kOptionsScreen, 40), 2);
  c.TextCentred({8, 12, w.w - 16, 24}, "Opciones", P::kCaption, 16);
  const std::pair<L::Rect, const char*> faces[] = {{L::kOptionsAudioTab, "Audio"},
                                                   {L::kOptionsVideoTab, "Video"},
                                                   {L::kOptionsGeneralTab, "General"},
                                                   {L::kOptionsAccept, "Aceptar"}};
  for (const auto& [r, text] : faces) {
    c.Button(r, P::kItemButton, "");
    c.TextCentred(r, text, P::kCaption, 14);
  }
  return c;
}

// Rain: thin slanted streaks, four frames that shift down and aside. The world view stretches a
// frame over the whole view, so a frame is half the view's size and a streak stays thin.
inline constexpr int kRainWidth = 272;
inline constexpr int kRainHeight = 208;
Canvas RainFrame(int frame) {
  Canvas rain(kRainWidth, kRainHeight, P::kTransparent);
  for (int i = 0; i < 90; ++i) {
    const int x = (i * 53 + frame * 3) % kRainWidth;
    const int y = (i * 37 + (i / 7) * 11 + frame * 13) % kRainHeight;
    for (int k = 0; k < 6; ++k) {
      rain.Set((x + k / 3) % kRainWidth, (y + k) % kRainHeight,
               k == 0 ? Shade(P::kRain, 40) : P::kRain);
    }
  }
  return rain;
}

}  // namespace

// The lit pictures (10334, 10335) show the gender chosen.
Canvas GenderPicture(int number) {
  const bool lit = number == 10334 || number == 10335;
  const char* name = number == 10334 || number == 10336 ? "Mujer" : "Hombre";
  return Labelled(L::kGenderLower.w, L::kGenderLower.h,
                  lit ? Shade(P::kGenderButton, 50) : P::kGenderButton, name);
}

Entries GraphicsEntries() {
  Entries e;
  auto add = [&](int number, const Canvas& c) { e[std::to_string(number) + ".bmp"] = c.Bmp24(); };
  for (const auto& [number, texture] : World().textures) add(number, texture);
  add(kTexBodyA, BodySheet(P::kBodyA));
  add(kTexBodyB, BodySheet(P::kBodyB));
  add(kTexHeads, HeadSheet());
  add(kTexClassBodies, ClassBodySheet(1));
  add(kTexWomanClassBodies, ClassBodySheet(2));
  add(kTexPreviewBodies, PreviewBodySheet());
  add(9995, [] {
    Canvas c(32, 32, P::kTransparent);
    c.Frame({0, 0, 32, 32}, P::kSelection);
    return c;
  }());
  add(9997, StartMenuBackground());
  add(9998, MenuPanel());
  add(9999, TopBand());
  add(10006, ExitQuestion());
  add(10007, CreationBackground());
  add(10009, DataPanel());
  add(10010, BottomBar(P::kBottomBarData));
  add(10011, BottomBar(P::kBottomBarFirst));
  for (int race = 1; race <= 5; ++race) {
    add(10011 + race, RacePicture(race));
    add(10328 + race, RaceTitle(race));
  }
  for (int cls = 1; cls <= 15; ++cls) {
    add(10294 + cls, ClassPicture(cls));
    add(10311 + cls, ClassTitle(cls));
  }
  for (int number = 10334; number <= 10337; ++number) add(number, GenderPicture(number));
  add(kTexItems, ItemSheet());
  add(12173, Canvas(2, 2, P::kMenuLight));
  for (int frame = 0; frame < 4; ++frame) add(12165 + frame, RainFrame(frame));
  return e;
}

// The key editor's skin: each action's name left of its box, and the three buttons.
Canvas KeyEditorSkin() {
  Canvas c(L::kKeyEditor.w, L::kKeyEditor.h, P::kOptionsScreen);
  static constexpr std::array<const char*, 30> kActions = {
      "",         "Arriba",  "Abajo",   "Izquierda", "Derecha", "Agarrar", "Equipar", "Domar",
      "Robar",    "Ocultar", "Tirar",   "Usar",      "Atacar",  "Hablar",  "Clan",    "Musica",
      "Posicion", "Nombres", "Sonidos", "",          "Foto",    "Macro",   "Salir",   "Seguro",
      "",         "Meditar", "Vista",   "Consola",   "Combate", ""};
  for (int i = 1; i < static_cast<int>(kActions.size()); ++i) {
    const L::Rect& box = L::kKeyBoxes.at(i);
    const std::string name = kActions.at(i);
    if (box.w == 0 || name.empty()) continue;
    // Measured, so the caption ends clear of its box.
    const int width = Canvas::TextWidth(name, 11);
    c.Text(std::max(2, box.x - width - 5), box.y + 3, name, P::kCaption, 11);
  }
  // The three faces in one row inside their areas, and off the window's edge, which the close
  // button's area reaches; a frame marks that edge.
  const L::Rect areas[] = {L::kKeySave, L::kKeyDefault, L::kKeyClose};
  int top = 0, bottom = L::kKeyEditor.h;
  for (const L::Rect& r : areas) {
    top = std::max(top, r.y + 1);
    bottom = std::min(bottom, r.y + r.h - 2);
  }
  auto button = [&](const L::Rect& r, const char* text) {
    const int right = std::min(r.x + r.w - 2, L::kKeyEditor.w - 6);
    const L::Rect face{r.x + 2, top, right - r.x - 2, bottom - top};
    c.Fill(face, P::kButtonRollOver);
    c.Frame(face, Shade(P::kButtonRollOver, 40), 1);
    c.TextCentred(face, text, P::kCaption, 12);
  };
  button(L::kKeySave, "Guardar");
  button(L::kKeyDefault, "Por defecto");
  button(L::kKeyClose, "Cerrar");
  c.Frame({0, 0, L::kKeyEditor.w, L::kKeyEditor.h}, Shade(P::kOptionsScreen, 70), 2);
  return c;
}

Entries InterfaceEntries() {
  Entries e;
  e["12176.bmp"] = Labelled(800, 533, P::kLoadingScreen, "Cargando...").Bmp24();
  e["990.bmp"] = Labelled(151, 56, P::kButtonDown, "Volver").Bmp24();
  e["991.bmp"] = Labelled(151, 56, P::kButtonRollOver, "Volver").Bmp24();
  e["992.bmp"] = Labelled(176, 51, P::kButtonRollOver, "Conectar").Bmp24();
  e["993.bmp"] = Labelled(176, 51, P::kButtonDown, "Conectar").Bmp24();
  e["12174.png"] = LoginPanel().Png();
  e["10007.bmp"] = CreationBackground().Bmp24();
  e["980.bmp"] = MainSkin().Bmp24();
  e["979.bmp"] = InventoryPanel().Bmp24();
  e["978.bmp"] = SpellsPanel().Bmp24();
  e["12175.png"] = OptionsSkin().Png();
  e["963.bmp"] = KeyEditorSkin().Bmp24();
  e["12177.bmp"] = FaceDialogSkin().Bmp24();
  e["976.bmp"] = PasswordDialogSkin().Bmp24();
  e["968.bmp"] = NpcTradeSkin().Bmp24();
  e["981.bmp"] = BankSkin().Bmp24();
  e["977.png"] = UserTradeSkin().Png();
  e["970.bmp"] = BlacksmithSkin().Bmp24();
  e["999.bmp"] = CarpenterSkin().Bmp24();
  e["987.bmp"] = TrainerSkin().Bmp24();
  e["988.bmp"] = StatsSkin().Bmp24();
  e["975.bmp"] = GuildAdmSkin().Bmp24();
  e["973.bmp"] = GuildFoundationSkin().Bmp24();
  e["969.bmp"] = GuildDetailsSkin().Bmp24();
  e["974.bmp"] = GuildLeaderSkin().Bmp24();
  e["972.bmp"] = GuildNewsSkin().Bmp24();
  e["971.bmp"] = GuildURLSkin().Bmp24();
  e["966.bmp"] = GuildSolSkin().Bmp24();
  e["989.bmp"] = GuildBriefSkin().Bmp24();
  e["986.bmp"] = CharInfoSkin().Bmp24();
  e["997.bmp"] = CommetSkin("Oferta de alianza").Bmp24();
  e["998.bmp"] = CommetSkin("Oferta de paz").Bmp24();
  e["964.bmp"] = CommetSkin("Rechazar peticion").Bmp24();
  e["996.bmp"] = UserRequestSkin().Bmp24();
  e["982.bmp"] = PeacePropSkin("Ofertas de alianza").Bmp24();
  e["995.bmp"] = PeacePropSkin("Ofertas de paz").Bmp24();
  e["f.bmp"] = FontPicture(false);
  e["f_b.bmp"] = FontPicture(true);
  return e;
}

std::map<std::string, std::string> ButtonPictures() {
  std::map<std::string, std::string> files;
  const std::string selected = "GRAFICOS/Button/Selected/";
  const std::string plain = "GRAFICOS/Button/NonSelected/";
  // The close buttons' hover pictures, at their controls' sizes (an image takes its picture's).
  files[selected + "bOkBanco.jpg"] =
      Labelled(L::kBankClose.w, L::kBankClose.h, P::kPictureButtonHover, "Cerrar").Jpeg();
  files[selected + "bExitEstadisticas.jpg"] =
      Labelled(L::kStatsClose.w, L::kStatsClose.h, P::kPictureButtonHover, "Cerrar").Jpeg();
  // The statistics window's plus and minus, plain and hovered (UTF-8 names on disk).
  const std::pair<const char*, const char*> signs[] = {{"Bot\xC3\xB3nM\xC3\xA1s.jpg", "+"},
                                                       {"Bot\xC3\xB3nMenos.jpg", "-"}};
  for (const auto& [name, sign] : signs) {
    files[plain + name] =
        Labelled(L::kStatsPlus.w, L::kStatsPlus.h, P::kPictureButton, sign).Jpeg();
    files[selected + name] =
        Labelled(L::kStatsPlus.w, L::kStatsPlus.h, P::kPictureButtonHover, sign).Jpeg();
  }
  // The main window's chat buttons while party or clan chat is on (96 x 24 places).
  files[selected + "PMSG.jpg"] = Labelled(96, 24, P::kPictureButtonHover, "Party").Jpeg();
  files[selected + "CMSG.jpg"] = Labelled(96, 24, P::kPictureButtonHover, "Clan").Jpeg();
  // The party window's buttons: plain, hovered and, for the leader's, disabled.
  // Each at its button's size (an image takes its picture's).
  const struct {
    const char* stem;
    const char* caption;
    bool leader;
    L::Rect place;
  } party[] = {{"bCreateParty", "Crear", false, S::kPartyCrear},
               {"bQuitParty", "Salir", false, S::kPartySalir},
               {"bRejectParty", "Rechazar", true, S::kPartyRechazar},
               {"bChangePorc", "Porcentajes", true, S::kPartyPorcentajes},
               {"bRemoveParty", "Expulsar", true, S::kPartyExpulsar},
               {"bAcceptParty", "Aceptar", true, S::kPartyAceptar}};
  for (const auto& b : party) {
    const std::string at = std::string("GRAFICOS/Button/Party/") + b.stem;
    const int w = b.place.w, h = b.place.h;
    files[at + ".jpg"] = Labelled(w, h, P::kPictureButton, b.caption).Jpeg();
    files[at + "S.jpg"] = Labelled(w, h, P::kPictureButtonHover, b.caption).Jpeg();
    if (b.leader) files[at + "N.jpg"] = Labelled(w, h, P::kPictureButtonOff, b.caption).Jpeg();
  }
  return files;
}

Canvas UpdaterBackground() {
  namespace U = UpdaterLayout;
  Canvas c(U::kClientWidth, U::kClientHeight, P::kUpdaterSky);
  // The title band.
  c.Fill({0, 0, U::kClientWidth, 66}, P::kUpdaterBand);
  c.Fill({0, 66, U::kClientWidth, 2}, Shade(P::kUpdaterBand, -20));
  c.TextCentred({0, 6, U::kClientWidth, 40}, "Brannoch", P::kCaption, 28);
  c.TextCentred({0, 44, U::kClientWidth, 18}, "Actualizador", Shade(P::kCaption, -70), 12);
  // Hills and a keep between the title and the status, below every text.
  const uint32_t far = Shade(P::kUpdaterSky, -14);
  const uint32_t near = Shade(P::kUpdaterSky, -26);
  c.Ellipse(70, 178, 120, 50, far);
  c.Ellipse(320, 182, 130, 56, far);
  c.Fill({286, 118, 34, 40}, near);
  c.Fill({280, 104, 12, 54}, near);
  c.Fill({314, 110, 10, 48}, near);
  c.Fill({298, 140, 6, 9}, Shade(P::kMenuLight, -60));
  c.Ellipse(190, 212, 220, 50, near);
  // The sill: a band across the window's foot, as the title band runs across its head, under
  // a brass rule from edge to edge. The bar lies on the window's lower edge, so its trough is a
  // well sunk into the sill, open to that edge as the sill is; the status label has a well of its
  // own above it, so its white letters read.
  const UpdaterLayout::Rect s = U::kStatus;
  const UpdaterLayout::Rect b = U::kBar;
  const int sill = s.y - 9;
  c.Fill({0, sill, U::kClientWidth, U::kClientHeight - sill}, P::kUpdaterBand);
  c.Fill({0, sill, U::kClientWidth, 2}, P::kUpdaterFrame);
  c.Fill({0, sill + 2, U::kClientWidth, 1}, Shade(P::kUpdaterFrame, -70));
  // A well: shadowed along its top and left, lit along its right and bottom.
  auto well = [&](const UpdaterLayout::Rect& r) {
    c.Fill({r.x - 1, r.y - 1, r.w + 2, r.h + 2}, Shade(P::kUpdaterBand, 30));
    c.Fill({r.x - 1, r.y - 1, r.w + 1, 1}, Shade(P::kUpdaterBand, -24));
    c.Fill({r.x - 1, r.y - 1, 1, r.h + 1}, Shade(P::kUpdaterBand, -24));
    c.Fill({r.x, r.y, r.w, r.h}, P::kUpdaterTrough);
  };
  well({s.x - 8, s.y - 3, s.w + 16, s.h + 3});
  well(b);
  return c;
}

std::string EquipIcon(int variant) {
  Canvas c(16, 16, P::kEquipIcon);
  c.Fill({4 + variant, 4, 4, 8}, P::kBodyMark);
  return c.Bmp24();
}

std::string MinimapPicture(const SampleMapData& map) {
  Canvas c(kMapSize, kMapSize, P::kGroundA);
  for (int y = 1; y <= kMapSize; ++y) {
    for (int x = 1; x <= kMapSize; ++x) c.Set(x - 1, y - 1, MinimapColour(map.At(x, y)));
  }
  return c.Bmp24();
}

}  // namespace samplegen
