// The places where the windows' layouts put two controls that take presses over each other, or
// a control past its window's edge, on purpose, each with its reason. Every other control keeps
// clear of the others and inside its window; the form layout test holds each form to that.
#pragma once

namespace LayoutOverlaps {

// Two controls of one form ("name", or "name(index)" in a control array) that overlap.
struct Overlap {
  const char* form;
  const char* first;
  const char* second;
  const char* reason;
};

inline constexpr Overlap kOverlaps[] = {
    {"frmConnect", "imgConectarse", "imgSalirSi",
     "the menu's buttons act only without the exit question, Yes only with it"},
    {"frmConnect", "imgConectarse", "imgSalirNo",
     "the menu's buttons act only without the exit question, No only with it"},
    {"frmConnect", "imgCrearPj", "imgSalirSi",
     "the menu's buttons act only without the exit question, Yes only with it"},
    {"frmConnect", "imgCrearPj", "imgSalirNo",
     "the menu's buttons act only without the exit question, No only with it"},
    {"frmConnect", "imgCrearPj", "imgAceptar",
     "the inert accept area acts only while the menu panel is not down, Crear only while it is"},
    {"frmCrearPersonaje", "imgCambiaSexo(0)", "imgCambiaSexo(1)",
     "the two gender buttons are drawn 30 pixels apart and 33 high"},
    {"frmMain", "MainViewPic", "imgWZKAdd",
     "the strip left of the world view is clicked as the view itself"},
    {"frmMain", "lblName(0)", "lblLvl(0)", "the level stands one pixel into the name's box"},
    {"frmMain", "lblDropGold", "imgPMSG",
     "the drop-gold label's box reaches two pixels into the party chat button"},
    {"frmComerciarUsu", "picInvOroProp", "lblOroCurrent",
     "the gold still available is written on its own picture; both select the gold"},
    {"frmComerciarUsu", "picInvOroOfertaProp", "lblOroOffered",
     "the gold offered is written on its own picture; both select the gold"},
    {"frmOldPersonaje", "PasswordTxt", "Gpassword",
     "the remember mark starts three pixels above the password box's bottom"},
    {"frmOldPersonaje", "PasswordTxt", "Label2",
     "the remember caption starts three pixels above the password box's bottom"},
    {"frmOldPersonaje", "imgAceptar", "Gpassword",
     "the remember mark's box reaches one pixel into the accept button"},
    {"frmOldPersonaje", "imgAceptar", "Label2",
     "the remember caption's box reaches into the accept button's top"},
};

// A control lying wholly or partly outside its form's client area.
struct Overhang {
  const char* form;
  const char* control;
  const char* reason;
};

inline constexpr Overhang kOverhangs[] = {
    {"frmCrearPersonaje", "command1(40)", "skills 21 and 22 and their buttons lie beyond the view"},
    {"frmCrearPersonaje", "command1(41)", "skills 21 and 22 and their buttons lie beyond the view"},
    {"frmCrearPersonaje", "command1(42)", "skills 21 and 22 and their buttons lie beyond the view"},
    {"frmCrearPersonaje", "command1(43)", "skills 21 and 22 and their buttons lie beyond the view"},
    {"frmOldPersonaje", "Label2",
     "the remember caption's box runs past the panel's right edge; its text ends inside"},
};

// Hit rectangles that take presses through the control under them, whose click handler tests
// the pointer against them.
struct HitArea {
  const char* form;
  const char* control;
  const char* host;
};

inline constexpr HitArea kHitAreas[] = {
    {"frmConnect", "imgConectarse", "MainViewPic"}, {"frmConnect", "imgCrearPj", "MainViewPic"},
    {"frmConnect", "imgOpciones", "MainViewPic"},   {"frmConnect", "imgSalir", "MainViewPic"},
    {"frmConnect", "imgAceptar", "MainViewPic"},    {"frmConnect", "imgSalirSi", "MainViewPic"},
    {"frmConnect", "imgSalirNo", "MainViewPic"},
};

// The drawn pre-game screens show one page at a time: the start menu with its panel down ("menu")
// or with the exit question ("exit question"), and the creation screen's first page ("first
// page") and data page ("data page"). On each page the picture's captions, the values the client
// draws and the hit areas that act there keep apart; these hit areas do nothing on that page (a
// name without an index stands for every member of its array).
struct InertOnPage {
  const char* form;
  const char* page;
  const char* control;
  const char* reason;
};

inline constexpr InertOnPage kInertOnPage[] = {
    {"frmConnect", "menu", "imgAceptar", "the accept area acts only while the panel is not down"},
    {"frmConnect", "menu", "imgSalirSi", "Yes acts only while the exit question shows"},
    {"frmConnect", "menu", "imgSalirNo", "No acts only while the exit question shows"},
    {"frmConnect", "exit question", "imgConectarse", "the menu's buttons act only on the panel"},
    {"frmConnect", "exit question", "imgCrearPj", "the menu's buttons act only on the panel"},
    {"frmConnect", "exit question", "imgOpciones", "the menu's buttons act only on the panel"},
    {"frmConnect", "exit question", "imgSalir", "the menu's buttons act only on the panel"},
    {"frmConnect", "exit question", "imgAceptar",
     "the accept area marks the press and does nothing"},
    {"frmCrearPersonaje", "data page", "imgCambiaRaza", "the arrows only click on the data page"},
    {"frmCrearPersonaje", "data page", "imgCambiaClase", "the arrows only click on the data page"},
    {"frmCrearPersonaje", "data page", "imgCambiaSexo", "the gender buttons only click there"},
    {"frmCrearPersonaje", "data page", "imgTirarDados", "the dice is ignored on the data page"},
    {"frmCrearPersonaje", "data page", "command1",
     "under the data panel a press on a skill button is a press on the view's fields"},
};

}  // namespace LayoutOverlaps
