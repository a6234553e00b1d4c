// Every form the client can show, loaded and shown as the game does (and the main window's and
// the options screen's other panels): no visible control lies outside its form, and no two
// visible controls that take presses overlap, except where the layout table says so on purpose.
// The drawn pre-game screens, page by page: the sample pictures' captions, the values the client
// draws over them and the hit areas that act there keep apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/engine/modEngine_Audio.h"
#include "client/windows/LayoutOverlaps.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmBorrarPersonaje.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmCambiarTeclas.h"
#include "client/windows/frmCambioRostro.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmCargando.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmCommet.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmEntrenador.h"
#include "client/windows/frmEstadisticas.h"
#include "client/windows/frmEvents.h"
#include "client/windows/frmGuildAdm.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildDetails.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmGuildNews.h"
#include "client/windows/frmGuildSol.h"
#include "client/windows/frmGuildURL.h"
#include "client/windows/frmHerrero.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmNewPassword.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/frmOpciones.h"
#include "client/windows/frmPanelGm.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPartyPorc.h"
#include "client/windows/frmPeaceProp.h"
#include "client/windows/frmPrepareCVC.h"
#include "client/windows/frmQuestInfo.h"
#include "client/windows/frmQuests.h"
#include "client/windows/frmRetos.h"
#include "client/windows/frmScreenshots.h"
#include "client/windows/frmSpawnList.h"
#include "client/windows/frmUserRequest.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"
#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleParts.h"

namespace {

// A control as the layout table names it.
std::string NameOf(const ui::Control& c) {
  return c.Index() >= 0 ? c.Name() + "(" + std::to_string(c.Index()) + ")" : c.Name();
}

bool IsHitArea(const std::string& form, const std::string& control) {
  return std::any_of(std::begin(LayoutOverlaps::kHitAreas), std::end(LayoutOverlaps::kHitAreas),
                     [&](const auto& h) { return form == h.form && control == h.control; });
}
bool IsHitAreaHost(const std::string& form, const std::string& a, const std::string& b) {
  return std::any_of(std::begin(LayoutOverlaps::kHitAreas), std::end(LayoutOverlaps::kHitAreas),
                     [&](const auto& h) {
                       return form == h.form &&
                              ((a == h.control && b == h.host) || (b == h.control && a == h.host));
                     });
}

// The kinds that act on a press by themselves; any other control takes presses when a handler
// listens for them, or when it is a hit rectangle of the table.
bool TakesPresses(const ui::Form& form, const ui::Control& c) {
  using K = ui::ControlKind;
  switch (c.Kind()) {
    case K::TextBox:
    case K::RichTextBox:
    case K::CheckBox:
    case K::CommandButton:
    case K::ListBox:
    case K::ComboBox:
    case K::OptionButton:
    case K::HScrollBar:
      return true;
    case K::Timer:
    case K::Shape:
      return false;
    default:
      return !c.Click.Empty() || !c.DblClick.Empty() || !c.MouseDown.Empty() ||
             !c.MouseUp.Empty() || IsHitArea(form.Name(), NameOf(c));
  }
}

bool Contains(const ui::Control& outer, const ui::Control& inner) {
  for (const ui::Control* p = inner.Container(); p != nullptr; p = p->Container())
    if (p == &outer) return true;
  return false;
}

// One finding: "form: a x b" for an overlap, "form: a" for an overhang.
std::string Key(const std::string& form, const std::string& a, const std::string& b = "") {
  if (b.empty()) return form + ": " + a;
  return form + ": " + std::min(a, b) + " x " + std::max(a, b);
}

struct Findings {
  std::set<std::string> overlaps;
  std::set<std::string> overhangs;
};

// Visible controls (their containers visible too) and their places in the form's client area;
// disabled ones count, as the game enables them as it goes.
void Inspect(const ui::Form& form, Findings& out) {
  const ui::Point origin = form.ClientOrigin();
  const int width = form.ScaleWidth(), height = form.ScaleHeight();
  std::vector<const ui::Control*> pressed;
  for (const ui::Control* c : form.Controls()) {
    if (c->Kind() == ui::ControlKind::Timer || !c->EffectivelyVisible()) continue;
    const ui::Rect r = c->WindowRect();
    if (r.w <= 0 || r.h <= 0) continue;
    const int x = r.x - origin.x, y = r.y - origin.y;
    if (x < 0 || y < 0 || x + r.w > width || y + r.h > height) {
      out.overhangs.insert(Key(form.Name(), NameOf(*c)));
    }
    if (TakesPresses(form, *c)) pressed.push_back(c);
  }
  for (size_t i = 0; i < pressed.size(); ++i) {
    for (size_t j = i + 1; j < pressed.size(); ++j) {
      const ui::Control& a = *pressed[i];
      const ui::Control& b = *pressed[j];
      if (Contains(a, b) || Contains(b, a)) continue;
      if (IsHitAreaHost(form.Name(), NameOf(a), NameOf(b))) continue;
      const ui::Rect ra = a.WindowRect(), rb = b.WindowRect();
      const bool apart =
          ra.x + ra.w <= rb.x || rb.x + rb.w <= ra.x || ra.y + ra.h <= rb.y || rb.y + rb.h <= ra.y;
      if (!apart) out.overlaps.insert(Key(form.Name(), NameOf(a), NameOf(b)));
    }
  }
}

class FormLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(200);
    modEngine_Audio::State.Effects = {};
    modEngine_Audio::State.Effects.Enabled = false;  // the effects getter needs the kernel
    folder.MakeDir("init");
  }
  void TearDown() override {
    ui::Forms::UnloadAll();
    ui::App::Get().Shutdown();
    modEngine_Audio::State.Effects = {};
  }

  // Loads and shows the form as the game shows it, lets `panel` switch it to another of its
  // panels, records what the layout holds, and unloads every form again.
  template <class T>
  void Screen(const std::function<void(T&)>& panel = {}) {
    SCOPED_TRACE(typeid(T).name());
    T& form = ui::Forms::Get<T>();
    form.Show();
    ui::DoEvents();
    if (panel) {
      panel(form);
      ui::DoEvents();
    }
    Inspect(form, found);
    ui::Forms::UnloadAll();
    ui::DoEvents();
  }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  testsupport::RecordingWriter writer;  // some forms ask the server for their contents on load
  Findings found;
};

TEST_F(FormLayout, ControlsStayInsideTheirFormsAndApartExceptWhereTheTableSays) {
  Screen<frmCargando>();
  Screen<frmConnect>();
  Screen<frmOldPersonaje>();
  Screen<frmCrearPersonaje>();
  Screen<frmMensaje>();
  Screen<frmYesOrNo>();
  Screen<frmOpciones>();
  Screen<frmOpciones>([](frmOpciones& f) { f.ShowVideoTab(true, true); });
  Screen<frmOpciones>([](frmOpciones& f) { f.ShowGeneralTab(true, true); });
  Screen<frmCambiarTeclas>();
  Screen<frmMain>();
  Screen<frmMain>([](frmMain& f) { f.Label7_Click(); });  // the spells panel
  Screen<frmScreenshots>();
  Screen<frmCantidad>();
  Screen<frmComerciar>();
  Screen<frmBancoObj>();
  Screen<frmComerciarUsu>();
  Screen<frmHerrero>();
  Screen<frmCarp>();
  Screen<frmEntrenador>();
  Screen<frmEstadisticas>();
  Screen<frmBorrarPersonaje>();
  Screen<frmNewPassword>();
  Screen<frmCambioRostro>();
  Screen<frmPanelGm>();
  Screen<frmBuscar>();
  Screen<frmSpawnList>();
  Screen<frmRetos>();
  Screen<frmEvents>();
  Screen<frmPrepareCVC>();
  Screen<frmParty>();
  Screen<frmPartyPorc>();
  Screen<frmQuests>();
  Screen<frmQuestInfo>();
  Screen<frmGuildAdm>();
  Screen<frmGuildBrief>();
  Screen<frmGuildDetails>();
  Screen<frmGuildFoundation>();
  Screen<frmGuildLeader>();
  Screen<frmGuildNews>();
  Screen<frmGuildSol>();
  Screen<frmGuildURL>();
  Screen<frmCharInfo>();
  Screen<frmCommet>();
  Screen<frmPeaceProp>();
  Screen<frmUserRequest>();

  std::set<std::string> allowedOverlaps, allowedOverhangs;
  for (const auto& o : LayoutOverlaps::kOverlaps) {
    EXPECT_NE(std::string(o.reason), "");
    allowedOverlaps.insert(Key(o.form, o.first, o.second));
  }
  for (const auto& o : LayoutOverlaps::kOverhangs) {
    EXPECT_NE(std::string(o.reason), "");
    allowedOverhangs.insert(Key(o.form, o.control));
  }
  auto minus = [](const std::set<std::string>& a, const std::set<std::string>& b) {
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
  };
  EXPECT_EQ(minus(found.overlaps, allowedOverlaps), std::vector<std::string>{})
      << "controls that take presses overlap";
  EXPECT_EQ(minus(found.overhangs, allowedOverhangs), std::vector<std::string>{})
      << "controls lie outside their forms";
  // The table names only what the layouts still hold.
  EXPECT_EQ(minus(allowedOverlaps, found.overlaps), std::vector<std::string>{});
  EXPECT_EQ(minus(allowedOverhangs, found.overhangs), std::vector<std::string>{});
}

// ---- The drawn pre-game screens.

namespace L = ScreenLayout;
using Box = L::Rect;

// A thing a page shows: a hit area, a caption of a picture, a value the client draws, or a
// skill's row (its caption's room, minus, value and plus), by name and place in the window.
struct Item {
  std::string name;
  Box box;
  std::set<std::string> members;  // a row: the hit areas and values that belong to it
};

bool Meet(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const Box& inner, const Box& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
Box BoxOf(const ui::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

struct Page {
  std::string form;
  std::string name;
  std::vector<Item> hits;
  std::vector<Item> captions;
  std::vector<Item> values;
  std::vector<Item> rows;
  // Pictures of which one shows at a time in the same place (the races', the classes'): each
  // choice is checked against everything else on the page.
  std::vector<std::vector<std::vector<Item>>> choices;
};

// The texts of a picture drawn with its top-left at (x, y).
std::vector<Item> Captions(const samplegen::Canvas& picture, int x, int y, const std::string& of) {
  std::vector<Item> out;
  for (const samplegen::DrawnText& t : picture.Texts()) {
    out.push_back({of + " \"" + t.text + "\"", samplegen::Offset(t.box, x, y), {}});
  }
  return out;
}
void Add(std::vector<Item>& to, const std::vector<Item>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

bool Inert(const std::string& form, const std::string& page, const std::string& control) {
  const std::string base = control.substr(0, control.find('('));
  return std::any_of(std::begin(LayoutOverlaps::kInertOnPage),
                     std::end(LayoutOverlaps::kInertOnPage), [&](const auto& e) {
                       return form == e.form && page == e.page &&
                              (control == e.control || base == e.control);
                     });
}
bool DesignedOverlap(const std::string& form, const std::string& a, const std::string& b) {
  return std::any_of(std::begin(LayoutOverlaps::kOverlaps), std::end(LayoutOverlaps::kOverlaps),
                     [&](const auto& o) {
                       return form == o.form && Key(form, a, b) == Key(o.form, o.first, o.second);
                     });
}

// The image hit areas of the loaded form that act on the page.
std::vector<Item> HitAreas(const ui::Form& form, const std::string& page) {
  std::vector<Item> out;
  for (const ui::Control* c : form.Controls()) {
    if (c->Kind() != ui::ControlKind::Image || !c->EffectivelyVisible()) continue;
    if (!TakesPresses(form, *c) || Inert(form.Name(), page, NameOf(*c))) continue;
    out.push_back({NameOf(*c), BoxOf(c->WindowRect()), {}});
  }
  return out;
}

// A value the client draws with font 2 at (x, y), at its widest.
Item Value(const std::string& name, int x, int y, const std::string& widest) {
  return {name, samplegen::BitmapTextBox(x, y, widest, true), {}};
}

std::vector<std::string> Findings(const Page& p) {
  std::set<std::string> out;
  auto note = [&](const Item& a, const Item& b) {
    out.insert(p.name + ": " + a.name + " x " + b.name);
  };
  // A caption wholly inside a hit area is that area's face; it meets no other area, but one the
  // layout table lays over its own on purpose.
  auto againstHits = [&](const Item& t, bool caption) {
    const Item* own = nullptr;
    if (caption) {
      for (const Item& h : p.hits)
        if (Inside(t.box, h.box)) {
          own = &h;
          break;
        }
    }
    for (const Item& h : p.hits) {
      if (&h == own || !Meet(t.box, h.box)) continue;
      if (own != nullptr && DesignedOverlap(p.form, own->name, h.name)) continue;
      note(t, h);
    }
  };
  // Within one list each pair once; across two lists every pair.
  auto apart = [&](const std::vector<Item>& a, const std::vector<Item>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = &a == &b ? i + 1 : 0; j < b.size(); ++j)
        if (Meet(a[i].box, b[j].box)) note(a[i], b[j]);
  };
  for (const Item& t : p.captions) againstHits(t, true);
  for (const Item& t : p.values) againstHits(t, false);
  apart(p.captions, p.captions);
  apart(p.values, p.values);
  apart(p.captions, p.values);
  for (size_t g = 0; g < p.choices.size(); ++g) {
    for (const std::vector<Item>& choice : p.choices[g]) {
      for (const Item& t : choice) againstHits(t, true);
      apart(choice, choice);
      apart(choice, p.captions);
      apart(choice, p.values);
      for (size_t h = g + 1; h < p.choices.size(); ++h)
        for (const std::vector<Item>& other : p.choices[h]) apart(choice, other);
    }
  }
  // A row holds its own caption, buttons and value, and nothing else that takes presses or
  // shows a value: a control standing in it would part the caption from its buttons.
  for (const Item& row : p.rows) {
    for (const std::vector<Item>* items : {&p.hits, &p.values}) {
      for (const Item& t : *items)
        if (!row.members.count(t.name) && Meet(row.box, t.box)) note(row, t);
    }
  }
  return {out.begin(), out.end()};
}

TEST_F(FormLayout, DrawnPreGameScreensKeepCaptionsValuesAndHitAreasApart) {
  namespace P = samplegen::palette;
  std::vector<Page> pages;

  // The start menu: its panel down, or raised behind the exit question.
  {
    frmConnect& menu = ui::Forms::Get<frmConnect>();
    menu.Show();
    ui::DoEvents();
    const std::vector<Item> band = Captions(samplegen::TopBand(), 0, 0, "title band");
    Page down{"frmConnect", "menu", HitAreas(menu, "menu"), band, {}, {}, {}};
    Add(down.captions, Captions(samplegen::StartMenuBackground(), 0, 0, "menu picture"));
    Add(down.captions, Captions(samplegen::MenuPanel(), L::kMenuPanelX, 0, "menu panel"));
    Page exit{"frmConnect", "exit question", HitAreas(menu, "exit question"), band, {}, {}, {}};
    Add(exit.captions, Captions(samplegen::StartMenuBackground(), 0, 0, "menu picture"));
    Add(exit.captions, Captions(samplegen::ExitQuestion(), L::kExitQuestion.x, L::kExitQuestion.y,
                                "exit question"));
    pages.push_back(down);
    pages.push_back(exit);
    ui::Forms::UnloadAll();
    ui::DoEvents();
  }

  // The creation screen, as the creation message opens it.
  mod_Gui::InitGui();
  frmCrearPersonaje& screen = ui::Forms::Get<frmCrearPersonaje>();
  screen.Show();
  ui::DoEvents();
  auto label = [](int i) -> const mod_Gui::GuiControl& { return mod_Gui::Drawn.GuiLabels(i); };
  const mod_Gui::GuiControl& points = label(mod_Gui::kFreePointsLabel);
  const Item pointsValue = Value("free points", points.Left, points.Top, "Skillpoints libres: 10");
  {
    Page first{"frmCrearPersonaje", "first page", HitAreas(screen, "first page"), {}, {}, {}, {}};
    Add(first.captions, Captions(samplegen::CreationBackground(), 0, 0, "creation picture"));
    Add(first.captions, Captions(samplegen::BottomBar(P::kBottomBarFirst), L::kBottomBar.x,
                                 L::kBottomBar.y, "bottom bar"));
    for (int i = 1; i <= 5; ++i) {
      first.values.push_back(
          Value("attribute " + std::to_string(i), label(i).Left, label(i).Top, "18"));
    }
    for (int skill = 1; skill <= L::kSkillsInView; ++skill) {
      // "10", the widest value, is drawn three pixels left of the label's place.
      const mod_Gui::GuiControl& value = label(mod_Gui::SkillLabelIndex(skill));
      const std::string name = "skill " + std::to_string(skill);
      first.values.push_back(Value(name, value.Left - 3, value.Top, "10"));
      const Box room = L::SkillCaption(skill);
      const Box plus = L::SkillButton(2 * skill - 2);
      first.rows.push_back({name + "'s row",
                            {room.x, room.y, plus.x + plus.w - room.x, room.h},
                            {name, "command1(" + std::to_string(2 * skill - 2) + ")",
                             "command1(" + std::to_string(2 * skill - 1) + ")"}});
    }
    first.values.push_back(pointsValue);
    std::vector<std::vector<Item>> races, raceTitles, classes, classTitles, genders;
    for (int race = 1; race <= 5; ++race) {
      races.push_back(Captions(samplegen::RacePicture(race), L::kRacePicture.x, L::kRacePicture.y,
                               "race picture"));
      raceTitles.push_back(
          Captions(samplegen::RaceTitle(race), L::kRaceTitle.x, L::kRaceTitle.y, "race title"));
    }
    for (int cls = 1; cls <= 15; ++cls) {
      classes.push_back(Captions(samplegen::ClassPicture(cls), L::kClassPicture.x,
                                 L::kClassPicture.y, "class picture"));
      classTitles.push_back(
          Captions(samplegen::ClassTitle(cls), L::kClassTitle.x, L::kClassTitle.y, "class title"));
    }
    // Gender 1 shows 10336 below and 10335 above, gender 2 10334 below and 10337 above.
    for (const auto& [lower, upper] : {std::pair{10336, 10335}, std::pair{10334, 10337}}) {
      std::vector<Item> pair = Captions(samplegen::GenderPicture(lower), L::kGenderLower.x,
                                        L::kGenderLower.y, "lower gender");
      Add(pair, Captions(samplegen::GenderPicture(upper), L::kGenderUpper.x, L::kGenderUpper.y,
                         "upper gender"));
      genders.push_back(pair);
    }
    first.choices = {races, raceTitles, classes, classTitles, genders};
    pages.push_back(first);
  }
  {
    Page data{"frmCrearPersonaje", "data page", HitAreas(screen, "data page"), {}, {}, {}, {}};
    for (int box = mod_Gui::kNameBox; box <= mod_Gui::kPinBox; ++box) {
      const mod_Gui::GuiControl& c = mod_Gui::Drawn.GuiControls(box);
      data.hits.push_back({"field " + std::to_string(box),
                           {c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top},
                           {}});
    }
    Add(data.captions, Captions(samplegen::DataPanel(), 0, 0, "data panel"));
    Add(data.captions, Captions(samplegen::BottomBar(P::kBottomBarData), L::kBottomBar.x,
                                L::kBottomBar.y, "bottom bar"));
    data.values.push_back(pointsValue);
    // The Caps Lock warning is drawn at its own fixed place while the panel is down.
    data.values.push_back(
        Value("caps lock warning", 230, 221, label(mod_Gui::kCapsLockLabel).Text));
    pages.push_back(data);
  }

  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    // Each page has something to keep apart: hit areas, and captions or values.
    EXPECT_FALSE(page.hits.empty());
    EXPECT_FALSE(page.captions.empty());
    EXPECT_EQ(Findings(page), std::vector<std::string>{});
  }
}

// The check itself: a caption, a value or a control that crosses another, or stands in a row,
// is found; a face's caption inside its own area and one over a designed overlap are not.
TEST(DrawnPageCheck, FindsWhatCrossesAndLetsFacesBe) {
  Page p{"frmConnect", "test", {}, {}, {}, {}, {}};
  p.hits = {{"imgCrearPj", {100, 100, 100, 40}, {}},
            {"imgAceptar", {150, 120, 100, 40}, {}},
            {"imgSalir", {300, 100, 50, 20}, {}}};
  p.captions = {{"face", {110, 125, 60, 10}, {}},   // inside imgCrearPj, over imgAceptar
                {"stray", {340, 105, 30, 10}, {}},  // half over imgSalir
                {"clear", {400, 400, 30, 10}, {}}};
  p.values = {{"value", {405, 405, 10, 10}, {}}};  // over the caption "clear"
  p.rows = {{"row", {0, 300, 200, 16}, {"own"}}};
  p.hits.push_back({"own", {150, 300, 16, 16}, {}});
  p.hits.push_back({"intruder", {60, 290, 30, 30}, {}});
  EXPECT_EQ(Findings(p), (std::vector<std::string>{"test: clear x value", "test: row x intruder",
                                                   "test: stray x imgSalir"}));
}

}  // namespace
