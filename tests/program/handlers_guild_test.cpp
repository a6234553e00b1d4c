// The guild messages through the real dispatch: the guild list, the leader's panel, a guild's
// sheet (and a short codex failing halfway), the news with the switch on and off, the guild
// chat on the world view or the console, and the founding dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/windows/Protocol_Handlers_Guild.h"
#include "client/windows/frmGuildAdm.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmGuildNews.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/ServerMessageSamples.h"

namespace handlers_test {
namespace {

using Strings = std::vector<std::string>;

using testsupport::NulList;

// Delivers the guild messages and checks both places where their data ends up: the controls of the
// windows and the globals that keep a copy, such as GuildLists. The setup switch, the guild lines
// and their text measure are globals too, so SetUp and TearDown both put them back.
class GuildHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    GuildLists.Reset();
    GuildBrief.Reset();
    GuildFoundation.Reset();
    SetupData.GuildNewsOn = false;
    GuildDialogs.RemoveDialogs();
    GuildDialogs.Activo = true;
    GuildDialogs.TextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 6; };
    ui::Forms::Get<frmMain>().Show();
    ui::Forms::Get<frmMain>().RecTxt().Clear();
  }
  void TearDown() override {
    GuildLists.Reset();
    GuildBrief.Reset();
    GuildFoundation.Reset();
    SetupData.GuildNewsOn = false;
    GuildDialogs.RemoveDialogs();
    GuildDialogs.Activo = true;
    GuildDialogs.TextWidth = nullptr;
    HandlersTest::TearDown();
  }

  static Strings Items(const ui::ListBox& list) {
    Strings items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }
  static ServerMsg::GuildDetails Details(std::string codex) {
    return testsupport::SampleGuildDetails(std::move(codex));
  }
  // The bar in the news marks a line break, which the windows show as CR LF. The enemies vary by
  // test while the allies stay Gamma and Delta. The literal is split after the escape because the
  // following a is a hex digit and would be read as part of it.
  static ServerMsg::GuildNews News(std::string enemies) {
    return {"Hoy|Ma\xF1" "ana", std::move(enemies), NulList({"Gamma", "Delta"})};
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The guild lines on the world view that hold a text, in slot order.
  static Strings GuildLines() {
    Strings lines;
    // Both bounds are inclusive, and empty slots are skipped, so a test compares just the lines in
    // use.
    for (int64_t i = GuildDialogs.Lines.LBound(); i <= GuildDialogs.Lines.UBound(); ++i) {
      if (!GuildDialogs.Lines(i).Text.empty()) lines.push_back(GuildDialogs.Lines(i).Text);
    }
    return lines;
  }
  static const std::string kEightLines;
};

// One line for each of the sheet's eight codex labels, numbered 0 to 7.
const std::string GuildHandlersTest::kEightLines =
    NulList({"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho"});

TEST_F(GuildHandlersTest, GuildListReplacesTheListAndShowsIt) {
  // Two guilds first and then three: if the second message added to the first, five rows would be
  // left.
  Deliver({ServerMsg::GuildList{NulList({"Uno", "Dos"})}});
  Deliver({ServerMsg::GuildList{NulList({"Alfa", "Beta", "Gamma"})}});
  frmGuildAdm* list = ui::Forms::Find<frmGuildAdm>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list->GuildsList()), (Strings{"Alfa", "Beta", "Gamma"}));
  // The names are kept in GuildLists as well as in the list box, and both must be replaced.
  EXPECT_EQ(GuildLists.GuildNames, (Strings{"Alfa", "Beta", "Gamma"}));
  EXPECT_TRUE(list->IsVisible());
  EXPECT_EQ(list->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GuildHandlersTest, LeaderInfoFillsThePanelAndKeepsTheLists) {
  struct Case {
    const char* what;
    ServerMsg::GuildLeaderInfo message;
    Strings members;
    std::string count;
  };
  // The message's texts are, in order, the guilds, the members, the news and the requests.
  const std::vector<Case> cases{
      {"three members",
       {NulList({"Alfa", "Beta"}), NulList({"Ana", "Luis", "Eva"}), "Hoy|Ma\xF1" "ana",
        NulList({"Pedro", "Juan"})},
       {"Ana", "Luis", "Eva"},
       "El clan cuenta con 3 miembros."},
      // An empty list is one empty row.
      {"empty members", {"Alfa", "", "", ""}, {""}, "El clan cuenta con 1 miembros."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deliver({c.message});
    frmGuildLeader& panel = ui::Forms::Get<frmGuildLeader>();
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_EQ(panel.Miembros().Caption(), c.count);
    EXPECT_EQ(Items(panel.members()), c.members);
    // The count in the caption follows the rows, so the empty member text, split into one empty
    // row, reads as 1 member both here and in the label.
    EXPECT_EQ(GuildLists.GuildMembers, c.members);
    EXPECT_EQ(GuildLists.GuildNames, Items(panel.guildslist()));
  }
  frmGuildLeader& panel = ui::Forms::Get<frmGuildLeader>();
  // The panel still holds the second case, so its single guild shows that a shorter list removed
  // the old rows. The first case is then sent again to check the way back to longer lists.
  EXPECT_EQ(Items(panel.guildslist()), (Strings{"Alfa"}));
  EXPECT_EQ(Items(panel.solicitudes()), (Strings{""}));
  Deliver({cases[0].message});
  EXPECT_EQ(Items(panel.guildslist()), (Strings{"Alfa", "Beta"}));
  EXPECT_EQ(Items(panel.solicitudes()), (Strings{"Pedro", "Juan"}));
  EXPECT_EQ(panel.txtguildnews().Text(), "Hoy\r\nMa\xF1" "ana");
}

TEST_F(GuildHandlersTest, GuildDetailsFillEveryTextAndShowTheSheet) {
  Deliver({Details(kEightLines)});
  frmGuildBrief* sheet = ui::Forms::Find<frmGuildBrief>();
  ASSERT_NE(sheet, nullptr);
  const std::vector<std::pair<const char*, std::string>> labels{
      {"nombre", "Nombre: Beta"},
      {"fundador", "Fundador: Ana"},
      {"creacion", "Fecha de creaci\xF3n: 01/02/2024"},
      {"lider", "Lider: Luis"},
      {"web", "Web Site: www.beta.example"},
      {"Miembros", "Miembros: 12"},
      {"eleccion", "Elecciones: ABIERTAS"},
      {"lblAlineacion", "Alineaci\xF3n: Neutral"},
      {"Enemigos", "Clanes enemigos: 1"},
      {"Aliados", "clanes aliados: 2"},
      {"Antifaccion", "Puntos de antifacci\xF3n: 0"},
  };
  for (const auto& [name, text] : labels) EXPECT_EQ(sheet->Label(name).Caption(), text) << name;
  const Strings codex{"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sheet->Codex(i).Caption(), codex[i]) << i;
  EXPECT_EQ(sheet->Desc().Text(), "Primera l\xEDnea\r\nSegunda");
  EXPECT_TRUE(sheet->IsVisible());
  EXPECT_EQ(sheet->Owner(), ui::Forms::Find<frmMain>());

  // A copy with just the election flag changed, delivered while the sheet is still loaded, so the
  // label must be rewritten and not merely filled once.
  ServerMsg::GuildDetails closed = Details(kEightLines);
  closed.electionsOpen = false;
  Deliver({closed});
  EXPECT_EQ(sheet->Label("eleccion").Caption(), "Elecciones: CERRADAS");
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GuildHandlersTest, ASevenLineCodexFailsAfterTheLabelsAndTheNextMessageRuns) {
  // The window is loaded before the message so that a known text can be planted in the
  // description. Finding "antes" there afterwards proves the handler failed before reaching it.
  frmGuildBrief& sheet = ui::Forms::Get<frmGuildBrief>();
  sheet.Desc().SetText("antes");
  // Seven lines fill the codex labels 0 to 6, and the missing eighth raises the error. The
  // dispatch logs it once and returns Continue, so the guild list in the same frame still opens
  // its window.
  ASSERT_EQ(Deliver({Details(NulList({"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete"})),
                     ServerMsg::GuildList{NulList({"Alfa", "Beta"})}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(Count(ErrorLog(), "HandleGuildDetails"), 1) << ErrorLog();
  EXPECT_EQ(sheet.Label("nombre").Caption(), "Nombre: Beta");
  EXPECT_EQ(sheet.Codex(6).Caption(), "siete");
  EXPECT_EQ(sheet.Codex(7).Caption(), "");
  EXPECT_EQ(sheet.Desc().Text(), "antes");
  EXPECT_FALSE(sheet.IsVisible());
  ASSERT_TRUE(ui::Forms::IsVisible<frmGuildAdm>());
  EXPECT_EQ(Items(ui::Forms::Get<frmGuildAdm>().GuildsList()), (Strings{"Alfa", "Beta"}));
}

TEST_F(GuildHandlersTest, NewsReplaceTheListsAndShowOnlyWithTheSwitchOn) {
  // Off comes first: the window is then loaded and filled but stays hidden, and the round with the
  // switch on has to refill that same window and show it.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    SetupData.GuildNewsOn = on;
    // Twice: the second fill must not double the guilds of a window left loaded.
    Deliver({News("Beta")});
    Deliver({News(NulList({"Beta", "Omega"}))});
    frmGuildNews* news = ui::Forms::Find<frmGuildNews>();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->IsVisible(), on);
    EXPECT_EQ(news->news().Text(), "Hoy\r\nMa\xF1" "ana");
    // Each guild is followed by a line break, the last one included.
    EXPECT_EQ(news->txtClanesGuerra().Text(), "Beta\r\nOmega\r\n");
    EXPECT_EQ(news->txtClanesAliados().Text(), "Gamma\r\nDelta\r\n");
  }
  EXPECT_EQ(ui::Forms::Find<frmGuildNews>()->Owner(), ui::Forms::Find<frmMain>());
}

TEST_F(GuildHandlersTest, GuildChatGoesToTheWorldViewLinesOrTheConsole) {
  struct Case {
    const char* what;
    bool activo;
    std::string text;
    Strings lines;        // on the world view
    std::string console;  // the console's text
    uint32_t colour;      // of its first character, 0xBBGGRR
    bool bold;
  };
  // Font row 10 gives the look of guild text that brings no colours of its own.
  const GameIni::ConsoleFont& row10 = GameIni::Fonts.ConsoleFonts(10);
  // Packs the colour with red in the lowest byte, so 255, 0, 0 becomes 0x0000FF, the form the
  // console's runs are compared in.
  const uint32_t row10Colour = static_cast<uint32_t>(row10.Red) |
                               static_cast<uint32_t>(row10.Green) << 8 |
                               static_cast<uint32_t>(row10.Blue) << 16;
  // The tildes separate the text from red, green, blue, bold and one more flag. "Hola~255~0~0~1~0"
  // is therefore red and bold on the console, and in both places the suffix must be cut from the
  // text.
  const std::vector<Case> cases{
      {"shown, coloured", true, "Hola~255~0~0~1~0", {"Hola"}, "", 0, false},
      {"shown, plain", true, "Hola a todos", {"Hola a todos"}, "", 0, false},
      {"console, coloured", false, "Hola~255~0~0~1~0", {}, "Hola", 0x0000FF, true},
      {"console, plain", false, "Hola", {}, "Hola", row10Colour, row10.Bold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines and console are emptied for each case, because each case checks both: a message shown
    // in one place must leave the other empty.
    GuildDialogs.RemoveDialogs();
    GuildDialogs.Activo = c.activo;
    ui::RichTextBox& console = ui::Forms::Get<frmMain>().RecTxt();
    console.Clear();
    Deliver({ServerMsg::GuildChat{c.text}});
    EXPECT_EQ(GuildLines(), c.lines);
    std::string shown = console.Text();
    if (shown.rfind("\r\n", 0) == 0) shown.erase(0, 2);  // the line break that began the line
    EXPECT_EQ(shown, c.console);
    if (!c.console.empty()) {
      // The runs are kept in a local, so the iterator found in them stays valid. The search is for
      // the letter H because the first run may hold nothing but the line break.
      const auto runs = console.Runs();
      const auto run = std::find_if(runs.begin(), runs.end(), [](const ui::StyledRun& r) {
        return r.text.find('H') != std::string::npos;
      });
      ASSERT_NE(run, runs.end());
      // The mask leaves out the top byte, so just the three colour bytes are compared.
      EXPECT_EQ(run->style.color & 0xFFFFFF, c.colour);
      EXPECT_EQ(run->style.bold, c.bold);
    }
  }
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GuildHandlersTest, FoundingFormOpensWithTheFlagSet) {
  Deliver({ServerMsg::ShowGuildFundationForm{}});
  EXPECT_TRUE(GuildFoundation.FoundingGuild);
  ASSERT_TRUE(ui::Forms::IsVisible<frmGuildFoundation>());
  EXPECT_EQ(ui::Forms::Find<frmGuildFoundation>()->Owner(), ui::Forms::Find<frmMain>());
}

}  // namespace
}  // namespace handlers_test
