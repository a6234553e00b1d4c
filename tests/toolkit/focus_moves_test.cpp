// The focus leaves what cannot hold it: a focused control hidden or disabled, itself or through
// its frame, hands the focus to the next tab stop or to the form; and which kinds stop Tab.
#include "platform/ui/Frame.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using V = std::vector<std::string>;

class Nicks : public ui::Form {
 public:
  Nicks() : Form("Nicks") {
    Move(0, 0, 400, 300);
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    // The cases below rely on this order as the tab order: txtA, txtB, txtC, then txtIn. The frame
    // in between does not take the focus itself.
    Build({
        {"txtA", K::TextBox, -1, {10, 10, 100, 20}, {}},
        {"txtB", K::TextBox, -1, {10, 40, 100, 20}, {}},
        {"txtC", K::TextBox, -1, {10, 70, 100, 20}, {}},
        {"fra", K::Frame, -1, {150, 10, 200, 100}, P().Caption("Marco")},
        {"txtIn", K::TextBox, -1, {10, 20, 100, 20}, P().In("fra")},
    });
  }
};

class FocusMovesTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Nicks>();
    form->Show();
    ui::DoEvents();
    // The handlers are attached after the form has been shown and its events delivered, so the
    // first focus it gives out is not logged.
    for (ui::Control* c : form->Controls()) {
      // The name is copied into each handler, which outlives this pass of the loop.
      const std::string n = c->Name();
      c->GotFocus.On([this, n] { log.push_back(n + ".GotFocus"); });
      c->LostFocus.On([this, n] { log.push_back(n + ".LostFocus"); });
    }
    form->GotFocus.On([this] { log.push_back("Nicks.GotFocus"); });
  }
  ui::Form* form = nullptr;
};

TEST_F(FocusMovesTest, AHiddenOrDisabledFocusedControlHandsTheFocusOn) {
  struct Case {
    const char* what;
    const char* focus;
    std::function<void(ui::Form&)> action;
    V events;
    const char* after;  // "" for the form itself
  } cases[] = {
      {"hidden", "txtB", [](ui::Form& f) { f.Ctl("txtB").SetVisible(false); },
       V{"txtB.LostFocus", "txtC.GotFocus"}, "txtC"},
      {"disabled", "txtB", [](ui::Form& f) { f.Ctl("txtB").SetEnabled(false); },
       V{"txtB.LostFocus", "txtC.GotFocus"}, "txtC"},
      {"the last in TabIndex order wraps", "txtIn",
       [](ui::Form& f) { f.Ctl("txtIn").SetVisible(false); },
       V{"txtIn.LostFocus", "txtA.GotFocus"}, "txtA"},
      {"its frame disabled", "txtIn", [](ui::Form& f) { f.Ctl("fra").SetEnabled(false); },
       V{"txtIn.LostFocus", "txtA.GotFocus"}, "txtA"},
      {"its frame hidden", "txtIn", [](ui::Form& f) { f.Ctl("fra").SetVisible(false); },
       V{"txtIn.LostFocus", "txtA.GotFocus"}, "txtA"},
      {"another control hidden", "txtB", [](ui::Form& f) { f.Ctl("txtC").SetVisible(false); },
       V{}, "txtB"},
      {"the last focusable one", "txtA",
       [](ui::Form& f) {
         // Hiding the frame takes txtIn out with it, which leaves txtA as the only candidate. Once
         // that is disabled too, the form itself gets the focus.
         for (const char* n : {"txtB", "txtC", "fra"}) f.Ctl(n).SetVisible(false);
         f.Ctl("txtA").SetEnabled(false);
       },
       V{"txtA.LostFocus", "Nicks.GotFocus"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one form, so what the previous one hid or disabled is undone before the
    // focus is set.
    for (ui::Control* ctl : form->Controls()) ctl->SetVisible(true), ctl->SetEnabled(true);
    form->Ctl(c.focus).SetFocus();
    ui::DoEvents();
    // Setting up the case moves the focus as well; those events are dropped, so only the effect of
    // the action is compared.
    log.clear();
    c.action(*form);
    // There is no DoEvents between the action and this check, so the focus has to move within the
    // setter itself.
    EXPECT_EQ(log, c.events);
    // Focused() reports a control; when the form holds the focus it is null, which the empty name
    // in the table stands for.
    ui::Control* now = ui::App::Get().Focused();
    if (*c.after)
      EXPECT_EQ(now, &form->Ctl(c.after));
    else
      EXPECT_EQ(now, nullptr);
  }
}

TEST_F(FocusMovesTest, WhichKindsStopTab) {
  using K = ui::ControlKind;
  struct Case {
    K kind;
    bool stops;
  } cases[] = {{K::ListBox, true},      {K::ComboBox, true}, {K::OptionButton, true},
               {K::HScrollBar, true},   {K::TextBox, true},  {K::Frame, false},
               {K::ProgressBar, false}, {K::Label, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::KindName(c.kind));
    ui::Control& made = form->AddControl(c.kind, std::string("new") + ui::KindName(c.kind),
                                         {200, 200, 50, 20});
    // Tab needs both: a control that is a tab stop but cannot take the focus does not count as
    // stopping it. For the kinds expected to be passed over, either one being false is enough.
    EXPECT_EQ(made.TabStop() && made.CanFocus(), c.stops);
    // The control is removed again, so each kind is tried on the same form as the one before.
    form->RemoveControl(made);
  }
}

}  // namespace
}  // namespace toolkit_test
