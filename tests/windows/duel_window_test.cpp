// The duel window: what each mode shows, the entry rules of the gold and potion boxes, every
// challenge it sends (on the recording writer), and every refusal with its console line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/windows/frmRetos.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MsgBox.h"
#include "tests/windows/ChatLineFixture.h"

namespace chatline_test {
namespace {

// Shown() walks this table, so the expected lists in the tests must keep its order. A control
// missing from it is never looked at.
const std::vector<std::string> kModeControls{
    "Label2",    "amount",          "lblUno",         "lblDos",        "lblTres",
    "lblCuatro", "lblCinco",        "txtNick0",       "txtNick1",      "txtNick2",
    "txtNick3",  "txtNick4",        "txtPotas",       "cmdSumarPotas", "cmdRestarPotas",
    "chkDrop",   "chkRojas",        "lblMasOpciones", "chkPlante",     "chkCascoEscu",
    "chkResu",   "lblDificultad",   "lstBotClass",    "HScroll",       "lblClan",
    "txtClan",   "lblClanMaxUsers", "txtClanMaxUsers"};

// Drives the duel window on top of the chat line fixture, which brings the recording writer, the
// console and the audio log. Tests fill the form, press the challenge label through Challenge(),
// then compare what was sent, printed and played.
class DuelWindowTest : public ChatLineTest {
 protected:
  void SetUp() override {
    ChatLineTest::SetUp();
    ui::App::Get().InitHeadless(800, 600);
  }

  // Window() loads the form when it is not loaded, while Loaded() only looks for it and may return
  // null. A check that the window has closed must use Loaded(), or it would open a new one.
  static frmRetos& Window() { return ui::Forms::Get<frmRetos>(); }
  static frmRetos* Loaded() { return ui::Forms::Find<frmRetos>(); }

  // The mode controls that are visible, in table order.
  static std::vector<std::string> Shown(const frmRetos& w) {
    std::vector<std::string> shown;
    for (const std::string& name : kModeControls) {
      // The nick boxes are reached by index, not by name, so the last character becomes the
      // number: "txtNick3" gives '3' - '0' = 3. This works for one digit only.
      const bool nick = name.rfind("txtNick", 0) == 0;
      const ui::Control& c =
          nick ? static_cast<const ui::Control&>(w.txtNick(name.back() - '0')) : w.Ctl(name);
      if (c.Visible()) shown.push_back(name);
    }
    return shown;
  }
  // Reads the labels whether or not they are visible, so captions left on hidden ones are seen
  // too.
  static std::vector<std::string> Captions(const frmRetos& w) {
    std::vector<std::string> captions;
    for (const char* name : {"lblUno", "lblDos", "lblTres", "lblCuatro", "lblCinco"}) {
      captions.push_back(w.Caption(name).Caption());
    }
    return captions;
  }
  // Empties the writer and the console first, so both hold the outcome of this one press. The
  // audio log is not cleared; tests that count sounds do it themselves.
  void Challenge() {
    writer_.Clear();
    console_.Clear();
    Window().Caption("lblRetar").Click.Emit();
  }
};

TEST_F(DuelWindowTest, TheWindowOpensInItsDesignState) {
  frmRetos& w = Window();
  EXPECT_TRUE(w.Mode("ucu").Value());
  // The potion box and its two buttons are missing here although this is the 1vs1 mode; they
  // appear once a mode is clicked or chkRojas is used.
  EXPECT_EQ(Shown(w),
            (std::vector<std::string>{"Label2", "amount", "lblUno", "txtNick0", "chkDrop",
                                      "chkRojas", "lblMasOpciones", "chkPlante", "chkCascoEscu"}));
  // The list index counts from 0, so the second class is the one preselected.
  EXPECT_EQ(w.lstBotClass().ListIndex(), 1);
  EXPECT_EQ(w.lstBotClass().List(0), "Cl\xE9rigo");
  EXPECT_EQ(w.HScroll().Min(), 1);
  EXPECT_EQ(w.HScroll().Max(), 5);
  EXPECT_EQ(w.HScroll().Value(), 1);
  EXPECT_EQ(w.Caption("lblDificultad").Caption(), "(1)");
  w.HScroll().SetValue(4);
  EXPECT_EQ(w.Caption("lblDificultad").Caption(), "(4)");
  // F5 opens it over the main window.
  w.Unload();
  // Puts the opener into MainLinks, a global, which is why the test resets it at the end. The
  // window was unloaded before, so the opener has to load it anew.
  frmRetos::InstallOpener();
  ASSERT_TRUE(MainLinks.ShowDuel);
  MainLinks.ShowDuel();
  ASSERT_NE(Loaded(), nullptr);
  EXPECT_TRUE(Loaded()->IsVisible());
  EXPECT_EQ(Loaded()->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_TRUE(Loaded()->Mode("ucu").Value());
  MainLinks.Reset();
}

TEST_F(DuelWindowTest, EachModeShowsItsControlsAndCaptions) {
  const std::string ene = "Personaje enemigo:";
  const std::string mate =
      "Tu compa\xF1"
      "ero:";
  struct Case {
    const char* mode;
    std::vector<std::string> shown;
    std::vector<std::string> captions;  // lblUno..lblCinco; "?" is not looked at
    bool click;
  };
  // The ucu row lists the potion controls that the design state hides. The bot and clan modes
  // empty the first four captions but leave ":" in the fifth.
  const std::vector<Case> cases{
      {"doco",
       {"Label2", "amount", "lblUno", "lblDos", "lblTres", "txtNick0", "txtNick1", "txtNick2",
        "txtPotas", "cmdSumarPotas", "cmdRestarPotas", "chkDrop", "chkRojas", "chkResu"},
       {mate, ene, "Personaje enemigo 2:", "?", "?"},
       true},
      {"treco",
       {"Label2", "amount", "lblUno", "lblDos", "lblTres", "lblCuatro", "lblCinco", "txtNick0",
        "txtNick1", "txtNick2", "txtNick3", "txtNick4", "txtPotas", "cmdSumarPotas",
        "cmdRestarPotas", "chkDrop", "chkRojas"},
       {mate,
        "Tu compa\xF1"
        "ero 2:",
        ene, "Personaje enemigo 2:", "Personaje enemigo 3:"},
       true},
      {"ucu",
       {"Label2", "amount", "lblUno", "txtNick0", "txtPotas", "cmdSumarPotas", "cmdRestarPotas",
        "chkDrop", "chkRojas", "lblMasOpciones", "chkPlante", "chkCascoEscu"},
       {ene, "?", "?", "?", "?"},
       true},
      {"boto", {"lblDificultad", "lstBotClass", "HScroll"}, {"", "", "", "", ":"}, false},
      {"optclanVsClan",
       {"lblClan", "txtClan", "lblClanMaxUsers", "txtClanMaxUsers"},
       {"", "", "", "", ":"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    frmRetos& w = Window();
    // Going through doco first makes the later click on ucu a real change of mode.
    if (std::string(c.mode) == "ucu") w.Mode("doco").UserClick();  // ucu is already selected
    // Every nick gets a text so that the clearing can be seen: after the mode change only the
    // first one is kept.
    for (int i = 0; i < 5; ++i) w.txtNick(i).SetText("N" + std::to_string(i));
    w.Box("txtClan").SetText("x");
    w.Box("txtClanMaxUsers").SetText("9");
    // Cleared after the detour through doco, so that click is not counted with the one under test.
    audio_.Clear();
    w.Mode(c.mode).UserClick();
    EXPECT_EQ(Shown(w), c.shown);
    const std::vector<std::string> captions = Captions(w);
    for (size_t i = 0; i < 5; ++i) {
      if (c.captions[i] != "?") {
        EXPECT_EQ(captions[i], c.captions[i]) << i;
      }
    }
    // Choosing the bot mode is silent; the other modes play one click.
    EXPECT_EQ(audio_.Of("effect").size(), c.click ? 1u : 0u);
    if (c.click) {
      EXPECT_EQ(audio_.Of("effect")[0].name, "Click.wav");
    }
    EXPECT_EQ(w.txtNick(0).Text(), "N0");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(w.txtNick(i).Text(), "") << i;
    const bool clan = std::string(c.mode) == "optclanVsClan";
    // Only entering the clan mode empties the clan name; the other modes leave the "x" alone.
    EXPECT_EQ(w.Box("txtClan").Text(), clan ? "" : "x");
    // The modes exclude one another: exactly the clicked one is on.
    for (const char* other : {"ucu", "doco", "treco", "boto", "optclanVsClan"}) {
      EXPECT_EQ(w.Mode(other).Value(), std::string(other) == c.mode) << other;
    }
    w.Unload();
  }
}

TEST_F(DuelWindowTest, TheBoxesKeepTheirBoundsWhileTyping) {
  struct Case {
    const char* box;
    std::string typed, shown;
  };
  // The gold is held between 0 and 2000000, yet a lone "-" is left standing. The potions are held
  // between 1 and 10000, and an empty or non-numeric text turns into 1.
  const std::vector<Case> cases{
      {"amount", "2500000", "2000000"}, {"amount", "-5", "0"},
      {"amount", "-5000", "0"},         {"amount", "-", "-"},
      {"amount", "1500", "1500"},       {"txtPotas", "10001", "10000"},
      {"txtPotas", "0", "1"},           {"txtPotas", "", "1"},
      {"txtPotas", "1a", "1"},          {"txtPotas", "20", "20"},
  };
  frmRetos& w = Window();
  for (const Case& c : cases) {
    // Starts from 7, which is valid in both boxes, so that each typed text is a change and none
    // carries over from the case before.
    w.Box(c.box).SetText("7");
    w.Box(c.box).SetText(c.typed);
    EXPECT_EQ(w.Box(c.box).Text(), c.shown) << c.box << " " << c.typed;
  }
  struct Step {
    const char* button;
    std::string from, to;
  };
  // The plus button stops at the upper limit, so 10000 stays 10000, while 5 becomes 6 and 2 goes
  // down to 1.
  for (const Step& s : std::vector<Step>{{"cmdSumarPotas", "10000", "10000"},
                                         {"cmdSumarPotas", "5", "6"},
                                         {"cmdRestarPotas", "2", "1"},
                                         {"cmdRestarPotas", "9", "8"}}) {
    w.Box("txtPotas").SetText(s.from);
    w.Ctl(s.button).Click.Emit();
    EXPECT_EQ(w.Box("txtPotas").Text(), s.to) << s.button << " " << s.from;
  }
  // An empty text counts as digits, so a caller that needs a number has to deal with it
  // separately. Signs and blanks do not pass.
  EXPECT_TRUE(frmRetos::IsDigits(""));
  EXPECT_TRUE(frmRetos::IsDigits("0123"));
  EXPECT_FALSE(frmRetos::IsDigits("12 "));
  EXPECT_FALSE(frmRetos::IsDigits("-1"));
}

TEST_F(DuelWindowTest, TheRedPotionsBoxTogglesItsControlsAndOnlyItsValueSendsALimit) {
  frmRetos& w = Window();
  w.Check("chkRojas").UserClick();  // shows them at design
  EXPECT_TRUE(w.Box("txtPotas").Visible());
  EXPECT_TRUE(w.Ctl("cmdSumarPotas").Visible());
  EXPECT_EQ(w.Box("txtPotas").Text(), "1");
  w.Check("chkRojas").UserClick();  // and hides them again
  EXPECT_FALSE(w.Box("txtPotas").Visible());
  EXPECT_FALSE(w.Ctl("cmdRestarPotas").Visible());
  // Unchecked with a count typed: no limit.
  w.Mode("doco").UserClick();
  // Choosing a mode shows the potion box even though chkRojas is off, which is how a count can be
  // typed without the limit being wanted.
  w.Mode("ucu").UserClick();
  EXPECT_TRUE(w.Box("txtPotas").Visible());
  w.Box("txtPotas").SetText("50");
  // A valid name and the smallest accepted bet, so that the challenge is not refused before the
  // potion field can be looked at.
  w.txtNick(0).SetText("Pedro");
  w.Box("amount").SetText("1000");
  Challenge();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].fields[4], I(0));  // after the id, the name, the gold and the drop
}

TEST_F(DuelWindowTest, EveryModeSendsItsChallengeAndCloses) {
  struct Case {
    const char* what;
    std::function<void(frmRetos&)> fill;
    int answer;  // the 3vs3 question's answer, 0 when none is asked
    WrittenMessage sent;
  };
  // Fills the nick boxes from the first one on; boxes beyond the list keep their text.
  auto names = [](frmRetos& w, std::vector<std::string> n) {
    for (size_t i = 0; i < n.size(); ++i) w.txtNick(static_cast<int>(i)).SetText(n[i]);
  };
  const std::vector<std::string> five{"Ana", "Luis", "Juan", "Pablo", "Marta"};
  const std::vector<Case> cases{
      {"1vs1",
       [&](frmRetos& w) {
         // The blanks around the name are trimmed before sending: the message carries "Pedro".
         names(w, {" Pedro "});
         w.Box("amount").SetText("5000");
         w.Check("chkDrop").UserClick();
         w.Check("chkRojas").UserClick();
         w.Box("txtPotas").SetText("20");
         w.Check("chkCascoEscu").UserClick();
       },
       0, Msg(133, {S("Pedro"), L(5000), B(1), I(20), B(0), B(1)})},
      {"2vs2",
       [&](frmRetos& w) {
         w.Mode("doco").UserClick();
         names(w, {"Ana", "Luis", "Juan"});
         w.Box("amount").SetText("1000");
         w.Check("chkResu").UserClick();
       },
       0, Msg(132, {S("Ana"), S("Luis"), S("Juan"), T(false), L(1000), I(0), T(true)})},
      {"3vs3, No",
       [&](frmRetos& w) {
         w.Mode("treco").UserClick();
         names(w, five);
         w.Check("chkDrop").UserClick();
         w.Box("amount").SetText("2000000");
       },
       ui::vbNo,
       Msg(266, {S("Ana"), S("Luis"), S("Juan"), S("Pablo"), S("Marta"), T(true), L(2000000), I(0),
                 T(false)})},
      {"3vs3, Yes",
       [&](frmRetos& w) {
         w.Mode("treco").UserClick();
         names(w, five);
         // The bet goes out as a whole number: "1000.5" is sent as 1000.
         w.Box("amount").SetText("1000.5");
       },
       ui::vbYes,
       Msg(266, {S("Ana"), S("Luis"), S("Juan"), S("Pablo"), S("Marta"), T(false), L(1000), I(0),
                 T(true)})},
      {"bot, untouched", [](frmRetos& w) { w.Mode("boto").UserClick(); }, 0,
       Msg(287, {B(1), B(2)})},
      {"bot, level 3 hunter",
       [](frmRetos& w) {
         w.Mode("boto").UserClick();
         w.HScroll().SetValue(3);
         // The class is sent as the list index plus one, after the level: index 2 goes out as 3,
         // and the untouched window sends level 1 and class 2 for index 1.
         w.lstBotClass().SetListIndex(2);
       },
       0, Msg(287, {B(3), B(3)})},
  };
  std::vector<Case> all = cases;
  // The member limit travels in one byte. An empty text, a non-number and 300, which does not fit,
  // all go out as 255; 7 is sent as it is.
  for (const std::string max : {"", "abc", "300", "7"}) {
    all.push_back({"clan",
                   [max](frmRetos& w) {
                     w.Mode("optclanVsClan").UserClick();
                     w.Box("txtClan").SetText("Beta");
                     w.Box("txtClanMaxUsers").SetText(max);
                   },
                   0, Msg(286, {B(1), S("Beta"), B(max == "7" ? 7 : 255)})});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    ui::DialogScript script;
    // Only the 3vs3 challenge asks a question, so an answer is scripted for those cases alone.
    if (c.answer != 0) script.Expect(c.answer, "Vale resucitar?");
    c.fill(Window());
    // Filling the form clicks modes and boxes, which may make sounds of their own; from here on
    // only the challenge counts.
    audio_.Clear();
    Challenge();
    EXPECT_EQ(Sent(), std::vector<WrittenMessage>{c.sent});
    EXPECT_EQ(Loaded(), nullptr);
    EXPECT_TRUE(Console().empty());
    ASSERT_EQ(audio_.Of("effect").size(), 1u);
    if (c.answer != 0) {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].title, "Reto 3vs3");
      EXPECT_EQ(script.shown()[0].buttons, ui::vbYesNo);
    }
    // A scripted answer that was not used would mean the question never came up.
    EXPECT_EQ(script.remaining(), 0u);
  }
}

TEST_F(DuelWindowTest, RefusalsPrintTheFirstFailingCheckAndSendNothing) {
  const std::string fifteen = "Abcdefghijklmno";
  struct Case {
    const char* what;
    std::string name;
    std::string gold;
    std::string line;  // "" when the challenge leaves
  };
  // Three to fifteen characters are accepted: "Ana" passes and "Ab" does not. Digits, \xF1 and
  // accented letters are refused, but an inner blank and \xFF pass. The name is checked before the
  // gold, so "P1" with a bet of 5 reports the name.
  const std::vector<Case> cases{
      {"two letters", "Ab", "1000", "El nick \"Ab\" es inv\xE1lido."},
      {"sixteen letters", fifteen + "p", "1000", "El nick \"" + fifteen + "p\" es inv\xE1lido."},
      {"a digit", "Pedro1", "1000", "El nick \"Pedro1\" es inv\xE1lido."},
      {"an \xF1",
       "Pe\xF1"
       "aloza",
       "1000",
       "El nick \"Pe\xF1"
       "aloza\" es inv\xE1lido."},
      {"an accent",
       "Mar\xED"
       "a",
       "1000",
       "El nick \"Mar\xED"
       "a\" es inv\xE1lido."},
      {"trimmed before the check", "  Ab  ", "1000", "El nick \"Ab\" es inv\xE1lido."},
      {"inner blank", "Ana Maria", "1000", ""},
      {"fifteen letters", fifteen, "2000000", ""},
      {"\xFF", "Pedro\xFF", "1000", ""},
      {"gold 999", "Pedro", "999", "La apuesta m\xEDnima es de 1.000 monedas de oro."},
      {"gold empty", "Pedro", "", "La apuesta m\xEDnima es de 1.000 monedas de oro."},
      {"a bad name wins over bad gold", "P1", "5", "El nick \"P1\" es inv\xE1lido."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmRetos& w = Window();
    w.txtNick(0).SetText(c.name);
    w.Box("amount").SetText(c.gold);
    Challenge();
    if (c.line.empty()) {
      EXPECT_EQ(Sent().size(), 1u);
      EXPECT_EQ(Loaded(), nullptr);
      // A challenge that was sent has unloaded the window, so w must not be used any more in this
      // pass.
      continue;
    }
    EXPECT_EQ(Console(), std::vector<ConsoleLine>{Usage(c.line)});
    EXPECT_TRUE(Sent().empty());
    ASSERT_NE(Loaded(), nullptr);
    // Trimming works on a copy: the box keeps "  Ab  " although the console line quotes "Ab".
    EXPECT_EQ(w.txtNick(0).Text(), c.name);  // left as typed
    w.Unload();
  }
  // Only the visible boxes are checked: a 2vs2 checks three names.
  frmRetos& w = Window();
  w.Mode("doco").UserClick();
  w.txtNick(0).SetText("Ana");
  w.txtNick(1).SetText("Luis");
  // The two names before it are valid, so the third is the first to fail and the one quoted.
  w.txtNick(2).SetText("J");
  w.Box("amount").SetText("1000");
  Challenge();
  EXPECT_EQ(Console(), std::vector<ConsoleLine>{Usage("El nick \"J\" es inv\xE1lido.")});
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DuelWindowTest, CancelClosesWithTheClickAndSendsNothing) {
  frmRetos& w = Window();
  // Typed so that the reopened window can be seen to have lost it.
  w.txtNick(0).SetText("Pedro");
  audio_.Clear();
  w.Caption("lblCancelar").Click.Emit();
  EXPECT_EQ(Loaded(), nullptr);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(audio_.Of("effect").size(), 1u);
  // Reopened, it is in its design state again.
  EXPECT_EQ(Window().txtNick(0).Text(), "");
}

}  // namespace
}  // namespace chatline_test
