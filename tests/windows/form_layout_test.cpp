// Every form the client can show, loaded and shown as the game does (and the main window's and
// the options screen's other panels): no visible control lies outside its form, and no two
// visible controls that take presses overlap, except where the layout table says so on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
