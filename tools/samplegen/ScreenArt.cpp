// The pre-game screens' pictures: the start menu's background, sliding panel, title band and exit
// question, the login panel's look, and the creation screen's two pages with the race and class
// pictures, each face drawn where the screens' shared layout puts its control.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "platform/runtime/Cp1252.h"
#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

namespace L = ScreenLayout;
namespace P = palette;

// The client's own names (races, classes, skills, attributes) in Windows-1252.
std::vector<std::string> NameSlice(size_t from, size_t count) {
  const std::vector<std::string_view> texts = Mod_General::NameTableSourceTexts();
  // Home cities (5), races (5), classes (15), skills (21), attributes (5).
  if (texts.size() != 51) throw std::runtime_error("the client's name tables changed");
  std::vector<std::string> out;
  for (size_t i = from; i < from + count; ++i) out.push_back(cp1252::FromUtf8(texts[i]));
  return out;
}

}  // namespace

std::string RaceName(int race) {
  return NameSlice(5, 5).at(static_cast<size_t>(race - 1));
}
std::string ClassName(int cls) {
  return NameSlice(10, 15).at(static_cast<size_t>(cls - 1));
}

// ---- Start menu.

// Nothing here can be pressed: the menu's buttons are on the sliding panel, the login panel
// brings its own look, and the background shows behind both.
Canvas StartMenuBackground() {
  Canvas c(L::kScreenWidth, L::kScreenHeight, P::kMenuBackground);
  // Far hills and a keep on them, low on the screen, below every panel and button.
  const uint32_t far = Shade(P::kMenuBackground, -14);
  const uint32_t near = Shade(P::kMenuBackground, -26);
  c.Ellipse(140, 640, 260, 110, far);
  c.Ellipse(640, 650, 300, 120, far);
  c.Ellipse(400, 690, 420, 140, near);
  c.Fill({620, 500, 60, 60}, near);
  c.Fill({604, 470, 24, 90}, near);
  c.Fill({672, 480, 20, 80}, near);
  for (int i = 0; i < 3; ++i) c.Fill({604 + i * 9, 464, 6, 6}, near);
  c.Fill({640, 528, 8, 14}, Shade(P::kMenuLight, -60));
  // A few stars in the upper half, clear of the title band's edge.
  const std::array<std::pair<int, int>, 9> stars{{{40, 200},
                                                  {110, 260},
                                                  {190, 215},
                                                  {620, 205},
                                                  {700, 250},
                                                  {760, 190},
                                                  {560, 300},
                                                  {230, 320},
                                                  {735, 330}}};
  for (const auto& [x, y] : stars) {
    c.Fill({x, y, 2, 2}, Shade(P::kMenuLight, -30));
  }
  return c;
}

namespace {

// The menu panel's field ends on the row above this one (the panel's own frame starts below it).
constexpr int kMenuFieldBottom = L::kMenuPanelHeight - 5;
// The title band (9999) drawn over the top of the menu and its panel.
constexpr int kTopBandHeight = 170;

}  // namespace

namespace {

// The column's first plaque and the spacing down to the next.
struct PlaqueColumn {
  Rect first;
  int step = 0;
};

PlaqueColumn FindPlaqueColumn() {
  const std::array<Rect, 4> hits{L::kConectarse, L::kCrearPj, L::kOpciones, L::kSalir};
  int left = 0;
  int right = L::kScreenWidth;
  for (const Rect& hit : hits) {
    left = std::max(left, hit.x);
    right = std::min(right, hit.x + hit.w);
  }
  // The tallest plaques that fit each in its area at one spacing, the last with its one-row
  // shadow above the field's two-row frame.
  const int lowest = kMenuFieldBottom - 4;
  for (int h = hits[3].h; h > 0; --h) {
    for (int top = hits[0].y; top + h <= hits[0].y + hits[0].h; ++top) {
      for (int step = h + 1; top + 3 * step + h - 1 <= lowest; ++step) {
        bool fits = true;
        for (size_t i = 0; fits && i < hits.size(); ++i) {
          const int y = top + static_cast<int>(i) * step;
          fits = y >= hits[i].y && y + h <= hits[i].y + hits[i].h;
        }
        if (fits) return {{left, top, right - left, h}, step};
      }
    }
  }
  throw std::runtime_error("the menu's hit areas leave no room for a column of plaques");
}

}  // namespace

Rect MenuPlaque(int button) {
  static const PlaqueColumn column = FindPlaqueColumn();
  return Offset(column.first, 0, button * column.step);
}

// The panel that drops in. Its four plaques are alike, one column at one width and one spacing,
// each inside its button's hit area: the column is as wide as the narrowest area and starts
// where that one does, so every pixel of a plaque presses its button, and the plaques are as
// tall as the room the lowest area leaves above the panel's foot. The plaques hang one from
// another inside a framed field centred on them; a carved post fills the strip beside it.
Canvas MenuPanel() {
  const Rect panel{L::kMenuPanelX, 0, L::kMenuPanelWidth, L::kMenuPanelHeight};
  Canvas c(panel.w, panel.h, P::kMenuPanel);
  c.Frame({0, 0, panel.w, panel.h}, Shade(P::kMenuPanel, -30), 4);
  c.Frame({4, 4, panel.w - 8, panel.h - 8}, Shade(P::kMenuPanel, 24), 1);
  const std::array<const char*, 4> captions{"Conectarse", "Crear personaje", "Opciones", "Salir"};
  const Rect column = MenuPlaque(0);
  const int left = column.x - panel.x;
  const int right = left + column.w;
  // The field: as far beyond the plaques on the left as on the right, inside the panel's frame.
  const int margin = std::min(left - 40, panel.w - 8 - right);
  const Rect field{left - margin, 8, column.w + 2 * margin, kMenuFieldBottom - 8};
  c.Fill(field, Shade(P::kMenuPanel, -10));
  c.Frame(field, Shade(P::kMenuPanel, -34), 1);
  c.Frame(Grow(field, -1), Shade(P::kMenuPanel, 14), 1);
  // The post: a darker inlay with iron studs down it.
  const Rect post{10, 8, field.x - 16, field.h};
  c.Fill(post, Shade(P::kMenuPanel, -22));
  c.Frame(post, Shade(P::kMenuPanel, 12), 1);
  c.Fill({post.x + post.w / 2 - 1, post.y + 4, 2, post.h - 8}, Shade(P::kMenuPanel, -34));
  for (int y = post.y + 180; y < post.y + post.h - 8; y += 40) {
    c.Disc(post.x + post.w / 2, y, 3, P::kIron);
    c.Set(post.x + post.w / 2 - 1, y - 1, Shade(P::kIron, 50));
  }
  // A medallion with the keep of the menu's far hills, above the plaques, below the title band.
  const int centre = (left + right) / 2;
  const int medallion = (kTopBandHeight + MenuPlaque(0).y) / 2;
  c.Disc(centre, medallion, 30, Shade(P::kMenuPanel, -34));
  c.Disc(centre, medallion, 28, Shade(P::kMenuButton, -10));
  c.Disc(centre, medallion, 24, Shade(P::kMenuBackground, 10));
  const uint32_t keep = Shade(P::kMenuBackground, -26);
  c.Fill({centre - 10, medallion - 4, 20, 18}, keep);
  c.Fill({centre - 15, medallion - 12, 8, 26}, keep);
  c.Fill({centre + 7, medallion - 9, 7, 23}, keep);
  for (int i = 0; i < 3; ++i) c.Fill({centre - 15 + i * 3, medallion - 14, 2, 2}, keep);
  c.Fill({centre - 2, medallion + 4, 3, 5}, Shade(P::kMenuLight, -60));
  // Chains from the top to the first plaque and between the plaques, near each plaque's ends,
  // each ending on the plaque it holds.
  auto chain = [&](int from, int to) {
    for (int x : {left + 14, right - 20}) {
      for (int y = to - 10; y >= from; y -= 10) c.Frame({x, y, 6, 10}, P::kIron, 2);
    }
  };
  int above = field.y + 2;
  for (size_t i = 0; i < captions.size(); ++i) {
    const Rect plaque = Offset(MenuPlaque(static_cast<int>(i)), -panel.x, -panel.y);
    chain(above, plaque.y);
    above = plaque.y + plaque.h;
    c.Fill(Offset(plaque, 1, 1), Shade(P::kMenuPanel, -40));  // its shadow on the field
    c.Button(plaque, P::kMenuButton, "");
    c.TextCentred(plaque, captions[i], P::kCaption, 12);
    c.Frame(Grow(plaque, -2), Shade(P::kMenuButton, -22), 1);
    for (int x : {plaque.x + 4, plaque.x + plaque.w - 6}) {
      c.Fill({x, plaque.y + plaque.h / 2 - 1, 2, 2}, P::kIron);  // its nails
    }
  }
  return c;
}

Canvas TopBand() {
  Canvas c(L::kScreenWidth, kTopBandHeight, P::kMenuTopBand);
  c.TextCentred({0, 36, L::kScreenWidth, 70}, "Brannoch", P::kCaption, 40);
  c.TextCentred({0, 104, L::kScreenWidth, 24}, "Cliente de muestra", Shade(P::kCaption, -60), 14);
  c.Fill({0, kTopBandHeight - 4, L::kScreenWidth, 4}, Shade(P::kMenuTopBand, -12));
  return c;
}

Canvas ExitQuestion() {
  const Rect q = L::kExitQuestion;
  Canvas c(q.w, q.h, P::kExitQuestion);
  c.Frame({0, 0, q.w, q.h}, Shade(P::kExitQuestion, 40), 2);
  c.TextCentred({0, 20, q.w, 40}, "\xBFSalir del juego?", P::kCaption, 16);
  c.Button(Offset(L::kSalirSi, -q.x, -q.y), P::kExitButton, "S\xED");
  c.Button(Offset(L::kSalirNo, -q.x, -q.y), P::kExitButton, "No");
  return c;
}

// The login panel's own picture, red where the start menu shows through: its title, the
// captions and frames of its two boxes and the faces of its two buttons. The accept button's
// face starts below the "Recordar Clave" caption, which takes the presses where they meet.
Canvas LoginPanel() {
  const Rect w = L::kLoginPanel;
  Canvas c(w.w, w.h, P::kKeyRed);
  const Rect body{8, 10, w.w - 16, w.h - 14};
  c.Fill(body, P::kMenuPanel);
  c.Frame(body, Shade(P::kMenuPanel, -30), 3);
  c.TextCentred({body.x, body.y + 8, body.w, 24}, "Ingresar al juego", P::kCaption, 15);
  const std::pair<Rect, const char*> boxes[] = {{L::kLoginNameBox, "Nombre"},
                                                {L::kLoginPasswordBox,
                                                 "Contrase\xF1"
                                                 "a"}};
  // The boxes' wells end above the remember mark and its caption, which start inside the
  // password box's rectangle: a light frame behind their light letters would swallow them.
  const int wellHeight = L::kLoginRememberLabel.y - 3 - L::kLoginPasswordBox.y;
  for (const auto& [box, caption] : boxes) {
    const Rect well{box.x, box.y, box.w, std::min(box.h, wellHeight)};
    c.Fill({well.x - 2, well.y - 2, well.w + 4, well.h + 4}, P::kLoginFieldFrame);
    c.Fill(well, P::kLoginFieldInside);
    c.TextRight(box.x - 10, box.y + 4, caption, P::kCaption, 13);
  }
  c.Button(L::kLoginVolver, P::kMenuButton, "Volver");
  const Rect label = L::kLoginRememberLabel;
  const Rect accept = L::kLoginAceptar;
  const int top = std::max(accept.y, label.y + label.h);
  c.Button({accept.x, top, accept.w, accept.y + accept.h - top}, P::kMenuButton, "Conectar");
  return c;
}

// ---- Creation screen, first page.

namespace {

// The skills' captions: the client's names, shortened where the row's room is narrow (the
// attributes' column beside the first rows, the race picture beside the middle ones).
const std::array<const char*, L::kSkillsInView> kSkillCaptions{{"Magia",
                                                                "Robar",
                                                                "T\xE1"
                                                                "cticas",
                                                                "Combate",
                                                                "Meditar",
                                                                "Apu\xF1"
                                                                "alar",
                                                                "Ocultarse",
                                                                "Supervivencia",
                                                                "Talar \xE1rboles",
                                                                "Comercio",
                                                                "Escudos",
                                                                "Pesca",
                                                                "Miner\xED"
                                                                "a",
                                                                "Carpinter\xED"
                                                                "a",
                                                                "Herrer\xED"
                                                                "a",
                                                                "Liderazgo",
                                                                "Domar animales",
                                                                "Proyectiles",
                                                                "Lucha",
                                                                "Navegaci\xF3n"}};

// Where the skills' value texts show (the renderer draws them from the label's x).
Rect ValueWell(int skill) {
  const L::Point label = L::SkillLabel(skill);
  return {label.x - 11, label.y - 1, 22, L::kSkillButtonSize + 2};
}

}  // namespace

// The skill columns stand below the class, race and gender choices, clear of the dice and the
// race arrows, so each control takes its whole area and every caption has its own room; the
// skills beyond the view get no faces (they cannot be raised, so their minus never acts).
Canvas CreationBackground() {
  Canvas c(L::kScreenWidth, L::kScreenHeight, P::kCreationBackground);
  const uint32_t plate = Shade(P::kCreationBackground, -18);
  const uint32_t well = Shade(P::kCreationBackground, -34);
  // The class's corner, ending above the skills' heading, and the preview's pedestal.
  const int plateTop = L::kClassTitle.y - 6;
  c.Fill({L::kClassPicture.x - 6, plateTop, 180, L::kSkillHeadingTop - 10 - plateTop}, plate);
  c.Ellipse(300, 172, 30, 9, Shade(P::kCreationBackground, -40));
  c.Ellipse(300, 170, 26, 7, Shade(P::kCreationBackground, 20));
  c.Button(L::kCambiaClase[0], P::kCreationButton, "<");
  c.Button(L::kCambiaClase[1], P::kCreationButton, ">");
  c.Text(L::kGenderUpper.x, L::kGenderUpper.y - 20, "Sexo", P::kCaption, 12);
  c.Text(L::kRaceTitle.x, L::kRaceTitle.y - 20, "Raza", P::kCaption, 12);
  c.Text(L::kClassTitle.x, L::kClassTitle.y - 22, "Clase", P::kCaption, 12);

  // Race arrows.
  c.Button(L::kCambiaRaza[0], P::kCreationButton, "<");
  c.Button(L::kCambiaRaza[1], P::kCreationButton, ">");

  // Attributes: names, and a well for each value.
  const std::vector<std::string> attributes = NameSlice(46, 5);
  c.TextRight(L::kAttributeLabelX + 16, L::AttributeLabelTop(1) - 24, "Atributos", P::kCaption, 12);
  for (int i = 1; i <= 5; ++i) {
    const int top = L::AttributeLabelTop(i);
    c.Fill({L::kAttributeLabelX - 16, top - 2, 32, 20}, well);
    c.TextRight(L::kAttributeLabelX - 22, top + 2, attributes[static_cast<size_t>(i - 1)],
                P::kCaption, 11);
  }

  // The dice.
  const Rect dice = L::kTirarDados;
  c.Button(dice, P::kCreationButton, "");
  c.TextCentred({dice.x, dice.y + 1, dice.w, dice.h}, "Tirar dados", P::kCaption, 10);

  // The skill columns: heading, then per row caption, minus, value and plus.
  c.Text(L::SkillCaption(1).x, L::kSkillHeadingTop, "Skills", P::kCaption, 12);
  for (int skill = 1; skill <= L::kSkillsInView; ++skill) {
    const Rect plus = L::SkillButton(2 * skill - 2);
    const Rect minus = L::SkillButton(2 * skill - 1);
    c.Fill(ValueWell(skill), well);
    c.Button(plus, P::kCreationButton, "+");
    c.Button(minus, P::kCreationButton, "-");
    const std::string caption = kSkillCaptions[static_cast<size_t>(skill - 1)];
    const Rect room = L::SkillCaption(skill);
    if (Canvas::TextWidth(caption, 10) > room.w) {
      throw std::runtime_error("a skill's caption outgrows its room");
    }
    c.TextRight(room.x + room.w, room.y + 1, caption, P::kCaption, 10);
  }
  // The free points' plate under their text, as wide as the longest text it shows.
  const Rect points =
      BitmapTextBox(L::kPuntosLabel.x, L::kPuntosLabel.y, "Skillpoints libres: 10", true);
  c.Fill(Grow({points.x, points.y, points.w, points.h}, 4), well);
  return c;
}

// The race picture: an emblem and the race's name.
Canvas RacePicture(int race) {
  Canvas c(252, 108, P::kTransparent);
  const Rect card{0, 0, 252, 108};
  const uint32_t colour = Shade(P::kRacePicture, race * 12);
  c.Fill(card, colour);
  c.Frame(card, Shade(colour, 40), 2);
  c.Ellipse(52, 42, 24, 28, Shade(colour, -30));
  c.Ellipse(52, 34, 12, 13, Shade(P::kHeadA, race * 6 - 18));
  c.Ellipse(52, 62, 18, 11, Shade(colour, 30));
  c.TextCentred({0, 82, 104, 20}, RaceName(race), P::kCaption, 11);
  // Hills of the race's land on the right.
  c.Ellipse(170, 118, 70, 40, Shade(colour, -18));
  c.Ellipse(220, 124, 60, 34, Shade(colour, -30));
  return c;
}

// A framed plate of that size and colour with its name centred.
Canvas TitlePlate(int w, int h, uint32_t colour, const std::string& name, int px) {
  Canvas c(w, h, colour);
  c.Frame({0, 0, w, h}, Shade(colour, 40), 1);
  c.TextCentred({0, 0, w, h}, name, P::kCaption, px);
  return c;
}

Canvas ClassTitle(int cls) {
  return TitlePlate(150, 30, Shade(P::kTitle, cls * 4), ClassName(cls), 13);
}

Canvas RaceTitle(int race) {
  return TitlePlate(111, 31, Shade(P::kTitle, race * 8), RaceName(race), 12);
}

// ---- Creation screen, data page: five fields with their captions.
Canvas DataPanel() {
  Canvas c(L::kScreenWidth, L::kScreenHeight, P::kDataPanel);
  const int top = L::kDataFieldTops.front() - 60;
  const int bottom = L::kDataFieldTops.back() + L::kDataFieldHeight + 30;
  const Rect plate{L::kDataFieldLeft - 170, top, L::kDataFieldWidth + 200, bottom - top};
  c.Fill(plate, Shade(P::kDataPanel, 12));
  c.Frame(plate, Shade(P::kDataPanel, 40), 2);
  c.TextCentred({plate.x, top + 8, plate.w, 22}, "Datos del personaje", P::kCaption, 15);
  const char* captions[] = {"Nombre", "E-mail",
                            ("Contrase\xF1"
                             "a"),
                            "Repetir", "PIN"};
  for (size_t i = 0; i < L::kDataFieldTops.size(); ++i) {
    const int fieldTop = L::kDataFieldTops[i];
    c.Frame({L::kDataFieldLeft - 2, fieldTop - 2, L::kDataFieldWidth + 4, L::kDataFieldHeight + 4},
            P::kDataField);
    c.TextRight(L::kDataFieldLeft - 12, fieldTop + 3, captions[i], P::kCaption);
  }
  return c;
}

Canvas BottomBar(uint32_t rgb) {
  Canvas c(L::kBottomBar.w, L::kBottomBar.h, rgb);
  c.Fill({0, 0, L::kBottomBar.w, 2}, Shade(rgb, 30));
  c.Button(Offset(L::kVolver, 0, -L::kBottomBar.y), P::kCreationButton, "Volver");
  c.Button(Offset(L::kCrear, 0, -L::kBottomBar.y), P::kCreationButton, "Crear");
  return c;
}

}  // namespace samplegen
