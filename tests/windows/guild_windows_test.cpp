// The guild windows: every sending button's client message through the recording writer, every
// refusal's text with nothing sent, the founding flow and its stale flag, the leader panel's
// rows, the sheet's button choice on load, and the main window's clans button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/engine/WorldState.h"
#include "client/windows/GuildWindows.h"
#include "client/windows/SocialLayout.h"
#include "client/windows/Protocol_Handlers_Guild.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/frmCommet.h"
#include "client/windows/frmGuildAdm.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildDetails.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmGuildNews.h"
#include "client/windows/frmGuildSol.h"
#include "client/windows/frmGuildURL.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmUserRequest.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::WrittenField;
using Message = std::vector<WrittenField>;
using Messages = std::vector<Message>;
using Strings = std::vector<std::string>;

WrittenField I(int32_t v) {
  return WrittenField::I(v);
}
WrittenField S(std::string v) {
  return WrittenField::S(std::move(v));
}

// The guild windows pass data to each other through global objects: one window fills GuildBrief,
// GuildFoundation, GuildSol, CharInfo or Commet and the next reads it. Both ends of each test
// reset them, so that no test depends on what another one selected.
class GuildWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    // Limits how long a modal window may keep running, so a test whose window is not closed by its
    // hook ends instead of hanging.
    ui::App::Get().SetModalPassBound(200);
    testsupport::ResetWorldForTests();
    // The console takes its colours from this font table. The refused war declaration checks the
    // colour of its line, so the table has to be filled before the test runs.
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    GuildBrief.Reset();
    GuildFoundation.Reset();
    GuildSol.Reset();
    CharInfo.Reset();
    Commet.Reset();
  }
  void TearDown() override {
    // Removed before the shutdown because hooks capture locals of the test body by reference, and
    // those no longer exist here.
    ui::TestHooks::OnModal(nullptr);
    ui::App::Get().Shutdown();
    // The skin test installs a reader that refers to its own local list of names. An empty reader
    // lets go of it.
    mod_Gui::SetArchiveReader({});
    mod_Gui::State.Reset();
    testsupport::ResetWorldForTests();
    GuildBrief.Reset();
    GuildFoundation.Reset();
    GuildSol.Reset();
    CharInfo.Reset();
    Commet.Reset();
  }

  Messages Sent() const {
    Messages out;
    for (const auto& m : writer.messages()) out.push_back(m.written.fields);
    return out;
  }
  // Called right before the step under test, so that messages and sounds from opening or filling
  // the windows are not counted.
  void Clear() {
    writer.Clear();
    audio.Clear();
  }
  // Counts the button click sound by its file name, so other effects played in the same step do
  // not change the result.
  int Clicks() const {
    int n = 0;
    for (const auto& call : audio.Of("effect")) n += call.name == "Click.wav" ? 1 : 0;
    return n;
  }
  // The clearing matters because a window that is still loaded keeps its list, and the entries
  // would otherwise pile up.
  static void Fill(ui::ListBox& list, const Strings& items) {
    list.Clear();
    for (const std::string& item : items) list.AddItem(item);
  }
  // The main console's lines.
  static Strings ConsoleLines() {
    // Splits the text at each \r\n. For "a\r\nb\r\n" the start moves from 0 to 3 to 6, which is
    // the length, so the final line end adds no empty line. A last line without a line end is kept
    // as well.
    Strings lines;
    const std::string text = ui::Forms::Get<frmMain>().RecTxt().Text();
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      // When no line end is left, end is npos, and passing it on as the count takes the rest of
      // the text.
      lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }
  frmGuildFoundation& Foundation() {
    frmGuildFoundation& f = ui::Forms::Get<frmGuildFoundation>();
    f.Show();
    return f;
  }
  // Gives the panel known lists, so expected values follow from the index: guild index 2 is
  // "Gamma" and is sent as 3, member index 1 is "Luis". A new panel has nothing selected, which
  // the refusal rows depend on.
  frmGuildLeader& Leader() {
    frmGuildLeader& panel = ui::Forms::Get<frmGuildLeader>();
    Fill(panel.guildslist(), {"Alfa", "Beta", "Gamma"});
    Fill(panel.members(), {"Ana", "Luis"});
    Fill(panel.solicitudes(), {"Pedro"});
    panel.Show();
    return panel;
  }

  // These are constructed before SetUp and destroyed after TearDown, so messages and sounds are
  // recorded from the first window to the last.
  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  testsupport::FakeWorldAudio audio;
  testsupport::RecordingWriter writer;
};

// A window of a known place, to show the guild windows over.
class SkinOwner : public ui::Form {
 public:
  // The centring check below repeats these four numbers, so the two places must change together.
  SkinOwner() : Form("SkinOwner") { Move(40, 20, 700, 570); }
};

// A window loaded (not shown), as a handler's first write loads it.
template <class T>
ui::Form& Loaded() {
  // Being a plain function for each window type, it lets the table of cases hold ordinary function
  // pointers that all have the same type.
  return ui::Forms::Get<T>();
}

// ---- Skins and places.

// Each skinned window asks the interface archive for its own skin when it loads; without the
// skin it stays plain dark grey. Either way it opens centred on its owner.
TEST_F(GuildWindowsTest, EachWindowLoadsItsSkinOrStaysDarkGreyAndOpensOverItsOwner) {
  struct Case {
    const char* skin;
    SocialLayout::Rect size;
    ui::Form& (*load)();
  };
  const std::vector<Case> cases{
      {"975.bmp", SocialLayout::kGuildAdmWindow, &Loaded<frmGuildAdm>},
      {"973.bmp", SocialLayout::kGuildFoundationWindow, &Loaded<frmGuildFoundation>},
      {"969.bmp", SocialLayout::kGuildDetailsWindow, &Loaded<frmGuildDetails>},
      {"974.bmp", SocialLayout::kGuildLeaderWindow, &Loaded<frmGuildLeader>},
      {"972.bmp", SocialLayout::kGuildNewsWindow, &Loaded<frmGuildNews>},
      {"971.bmp", SocialLayout::kGuildURLWindow, &Loaded<frmGuildURL>},
      {"966.bmp", SocialLayout::kGuildSolWindow, &Loaded<frmGuildSol>},
      {"989.bmp", SocialLayout::kGuildBriefWindow, &Loaded<frmGuildBrief>},
      {"986.bmp", SocialLayout::kCharInfoWindow, &Loaded<frmCharInfo>},
      {"996.bmp", SocialLayout::kUserRequestWindow, &Loaded<frmUserRequest>},
  };
  // The owner's position is asserted before anything else, because the expected place of each
  // window is worked out from it.
  SkinOwner& owner = ui::Forms::Get<SkinOwner>();
  owner.Show();
  ASSERT_EQ(owner.Left(), 40);
  ASSERT_EQ(owner.Top(), 20);
  std::vector<std::string> asked;
  // The same windows run twice, first with an archive that has nothing and then with one that
  // answers. The interface state is reset in between, so nothing remembered from the first pass
  // can stand in for a new request.
  for (const bool present : {false, true}) {
    mod_Gui::State.Reset();
    mod_Gui::SetArchiveReader([present, &asked](int16_t, const std::string&,
                                                const std::string& name,
                                                std::vector<uint8_t>& bytes) {
      // The name is noted before the reader refuses, so the pass without skins also proves which
      // skin was asked for.
      asked.push_back(name);
      if (!present) return false;
      const std::string bmp =
          testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF304050u));
      bytes.assign(bmp.begin(), bmp.end());
      return true;
    });
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.skin) + (present ? " present" : " missing"));
      asked.clear();
      ui::Form& window = c.load();
      // Checked before Show: loading alone makes the request, exactly once and for this window's
      // own skin.
      EXPECT_EQ(asked, Strings{c.skin});
      EXPECT_EQ(window.PictureSource(), present ? c.skin : "");
      EXPECT_EQ(window.BackColor(), ui::ToColorLong(ui::Rgb(64, 64, 64)));
      window.Show(&owner);
      EXPECT_EQ(window.Width(), c.size.w);
      EXPECT_EQ(window.Height(), c.size.h);
      // Half of the space left over is added to the owner's corner. A window 300 wide would open
      // at 40 + (700 - 300) / 2 = 240. A window larger than the owner would get a negative share
      // and start outside it.
      EXPECT_EQ(window.Left(), 40 + (700 - c.size.w) / 2);
      EXPECT_EQ(window.Top(), 20 + (570 - c.size.h) / 2);
      window.Unload();
    }
  }
  owner.Unload();
}

// ---- Registered guilds.

TEST_F(GuildWindowsTest, RegisteredGuildsAskForTheSelectedSheetOrRefuse) {
  // The window's job is to turn a selection into a request for that guild's sheet. It also stores
  // the guild in GuildBrief, which the sheet reads later, so the number and name must be there as
  // soon as the button is pressed.
  frmGuildAdm& list = ui::Forms::Get<frmGuildAdm>();
  Fill(list.GuildsList(), {"Alfa", "Beta", "Gamma"});
  list.Show();
  {
    // The script lives in its own block, so it is gone before the second half, where no box should
    // appear.
    ui::DialogScript script;
    script.Expect(ui::vbOK, "Selecciona un clan primero");
    Clear();
    list.Ctl("imgDetalles").Click.Emit();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Selecciona un clan primero");
    EXPECT_EQ(script.shown()[0].buttons, ui::vbOKOnly);
    EXPECT_TRUE(Sent().empty());
    // A refusal must not touch the stored guild either, or a sheet opened later would refer to the
    // wrong one.
    EXPECT_EQ(GuildBrief.ClanSeleccionado, 0);
  }
  // The last entry: the sheet is named after that guild.
  GuildBrief.EsLeader = true;
  // The leader flag was set to true just above, so finding it false afterwards proves that this
  // button clears it. Index 2 goes out as position 3, because the message counts from 1.
  list.GuildsList().SetListIndex(2);
  Clear();
  list.Ctl("imgDetalles").Click.Emit();
  EXPECT_EQ(Sent(), (Messages{{I(76), I(3)}}));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(GuildBrief.EsLeader);
  EXPECT_EQ(GuildBrief.ClanSeleccionado, 3);
  EXPECT_EQ(GuildBrief.ClanSeleccionado_Nombre, "Gamma");
  EXPECT_TRUE(list.IsVisible());
  // Asking for details left the list on screen. Closing it is a separate button, and it unloads
  // the window instead of hiding it.
  list.Ctl("imgCerrar").Click.Emit();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildAdm>());
}

// ---- Founding.

TEST_F(GuildWindowsTest, FoundingChecksInOrderAndTheFirstFailureWins) {
  // The checks run in a fixed order: empty name or address, then alignment, then length, then the
  // characters of the name. Rows with two faults pin that order down. With nothing filled in, the
  // missing data is reported and not the alignment, and a name that is both too long and has a
  // dash is reported as too long.
  struct Case {
    const char* what;
    std::string name, web;
    int option;  // 0 none
    const char* box;  // "" passes
  };
  // The length limit counts blanks. The last row has ten characters, a blank and nine more, 20 in
  // all, and passes, while 21 characters fail. Blanks are allowed in a name, and a dash or a digit
  // is not.
  const std::vector<Case> cases{
      {"no name", "", "www.x", 1, "Debe rellenar todos los datos"},
      {"no web address", "Lobos", "", 1, "Debe rellenar todos los datos"},
      {"nothing at all", "", "", 0, "Debe rellenar todos los datos"},
      {"no alignment", "Lobos", "www.x", 0, "Debes elegir alguna alineaci\xF3n"},
      {"21 characters", "Abcdefghijklmnopqrstu", "www.x", 2, "Nombre demasiado extenso."},
      {"21 characters and a dash", "Abcdefghij-lmnopqrstu", "www.x", 2,
       "Nombre demasiado extenso."},
      {"a dash", "Lobos-2", "www.x", 3, "Nombre invalido."},
      {"a digit", "Lobos2", "www.x", 3, "Nombre invalido."},
      {"20 letters and a blank", "Abcdefghij klmnopqrs", "www.x", 1, ""},
  };
  // The stored founding data is not reset between rows, and refused rows expect the stored name to
  // be empty. The one row that passes therefore has to stay last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmGuildFoundation& f = Foundation();
    f.txtClanName().SetText(c.name);
    f.txtWeb().SetText(c.web);
    if (c.option != 0) f.Option(c.option).SetValue(true);
    // Choosing an alignment sends a message by itself, so the recording is cleared after the form
    // is filled in and before the button is pressed.
    Clear();
    ui::DialogScript script;
    if (*c.box != '\0') script.Expect(ui::vbOK, c.box);
    f.Ctl("imgSiguiente").Click.Emit();
    // This button sends nothing even when the data is good. It stores the name and address for the
    // details page, which sends them at the end.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Clicks(), 1);
    if (*c.box != '\0') {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text, c.box);
      EXPECT_TRUE(f.IsVisible());
      EXPECT_EQ(GuildFoundation.NewGuildName, "");
      f.Unload();
    } else {
      EXPECT_TRUE(script.shown().empty());
      EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildFoundation>());
      EXPECT_EQ(GuildFoundation.NewGuildName, c.name);
      EXPECT_EQ(GuildFoundation.NewGuildWeb, "www.x");
    }
  }
}

// The value sent is not the option's position: option 1 sends 0, option 3 sends 1 and option 2
// sends 2. The message leaves on selection, without waiting for the next button and without a
// click sound.
TEST_F(GuildWindowsTest, AlignmentOptionsSendTheirChoiceAtOnce) {
  frmGuildFoundation& f = Foundation();
  Clear();
  f.Option(1).SetValue(true);
  f.Option(3).SetValue(true);
  f.Option(2).SetValue(true);
  f.Option(2).SetValue(true);  // already selected: no second Click
  EXPECT_EQ(Sent(), (Messages{{I(113), I(0)}, {I(113), I(1)}, {I(113), I(2)}}));
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(f.Option(1).Caption(), "ArmadaReal");
  EXPECT_EQ(f.Option(2).Caption(), "Neutral");
  EXPECT_EQ(f.Option(3).Caption(), "Legi\xF3n Oscura");
}

TEST_F(GuildWindowsTest, TheFoundingDialogTakesTheFocusBackUntilItCloses) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  frmGuildFoundation& f = ui::Forms::Get<frmGuildFoundation>();
  f.Show(&main);
  ASSERT_EQ(ui::App::Get().ActiveForm(), &f);
  // The focus really moves to the main window here. The dialog takes it back while events are
  // processed, so the check has to come after DoEvents.
  main.SetFocus();
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().ActiveForm(), &f);
  f.Ctl("imgCancelar").Click.Emit();
  // Events are processed once more after the cancel, to show that the closed dialog no longer
  // pulls the focus back and that the main window keeps it.
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildFoundation>());
  EXPECT_EQ(ui::App::Get().ActiveForm(), &main);
}

// Follows the whole founding from the first page to the message. The first page stores name and
// address in GuildFoundation, the details page adds the description and the codex, and the confirm
// button joins them into message 43. The main window is shown first because the details page opens
// with it as owner, the first page having closed.
TEST_F(GuildWindowsTest, FoundingGoesOnToTheDetailsPageAndConfirmSendsTheNewGuild) {
  ui::Forms::Get<frmMain>().Show();
  GuildFoundation.FoundingGuild = true;
  frmGuildFoundation& f = Foundation();
  f.txtClanName().SetText("Los Lobos");
  f.txtWeb().SetText("www.lobos.example");
  f.Option(2).SetValue(true);
  f.Ctl("imgSiguiente").Click.Emit();
  frmGuildDetails* details = ui::Forms::Find<frmGuildDetails>();
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(details->IsVisible());
  EXPECT_FALSE(details->IsModal());
  EXPECT_EQ(details->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(details->txtDesc().Text(), "");
  details->txtDesc().SetText("Somos\r\nfuertes");
  // Fills four of the eight codex lines, the smallest number that the confirm button accepts.
  for (int i = 0; i < 4; ++i) details->txtCodex1(i).SetText(std::string(1, static_cast<char>('a' + i)));
  Clear();
  details->Ctl("imgConfirmar").Click.Emit();
  // The fields are the id, description, name, address and codex. The codex sends all eight lines
  // with a zero byte between them: four letters and seven separators make 11. The length is
  // written out because a string built from the literal alone would end at the first zero byte.
  EXPECT_EQ(Sent(), (Messages{{I(43), S("Somos\xBA" "fuertes"), S("Los Lobos"),
                               S("www.lobos.example"), S(std::string("a\0b\0c\0d\0\0\0\0", 11))}}));
  // Clearing the flag after the send matters because the same page also edits an existing guild,
  // and a flag left on would turn the next edit into a founding.
  EXPECT_FALSE(GuildFoundation.FoundingGuild);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildDetails>());
}

// The same page founds or edits depending on FoundingGuild. An edit sends 54 with the description
// and codex and leaves out name and address. Fewer than four codex lines are refused before
// anything is sent.
TEST_F(GuildWindowsTest, DetailsNeedFourCodexLinesAndCutLongTexts) {
  struct Case {
    const char* what;
    int lines;
    bool founding;
    Messages sent;
  };
  // Lines that are not filled in still take their place: three separators between the four letters
  // and four more for the empty lines. With all eight filled, the length is 8 + 7 = 15.
  const std::string codex4 = std::string("a\0b\0c\0d\0\0\0\0", 11);
  const std::vector<Case> cases{
      {"three lines", 3, true, {}},
      {"four lines, an edit", 4, false, {{I(54), S("Somos\xBA" "fuertes"), S(codex4)}}},
      {"eight lines, an edit", 8, false,
       {{I(54), S("Somos\xBA" "fuertes"), S(std::string("a\0b\0c\0d\0e\0f\0g\0h", 15))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuildFoundation.FoundingGuild = c.founding;
    frmGuildDetails& d = ui::Forms::Get<frmGuildDetails>();
    d.Show();
    // A pasted bare line feed is a line break too.
    d.txtDesc().SetText("Somos\nfuertes");
    for (int i = 0; i < c.lines; ++i) d.txtCodex1(i).SetText(std::string(1, static_cast<char>('a' + i)));
    Clear();
    ui::DialogScript script;
    // The box is only given an answer here. Its text is checked after the click.
    if (c.sent.empty()) script.Expect(ui::vbOK);
    d.Ctl("imgConfirmar").Click.Emit();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Clicks(), 1);
    if (c.sent.empty()) {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text, "Debes definir al menos cuatro mandamientos.");
      EXPECT_TRUE(d.IsVisible());
      // A refusal keeps the founding flag, so the player can add the missing line and confirm the
      // same founding.
      EXPECT_EQ(GuildFoundation.FoundingGuild, c.founding);
      d.Unload();
    } else {
      EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildDetails>());
    }
  }
  frmGuildDetails& d = ui::Forms::Get<frmGuildDetails>();
  // Two limits apply. MaxLength is what the box reports for typing, 250 and 50, while a text set
  // from code is cut at a larger size: 600 characters become 520 in the description, and 150
  // become 100 in a codex line.
  EXPECT_EQ(d.txtDesc().MaxLength(), 250);
  EXPECT_EQ(d.txtCodex1(0).MaxLength(), 50);
  d.txtDesc().SetText(std::string(600, 'x'));
  EXPECT_EQ(d.txtDesc().Text().size(), 520u);
  d.txtCodex1(3).SetText(std::string(150, 'y'));
  EXPECT_EQ(d.txtCodex1(3).Text().size(), 100u);
  // "Salir" leaves the founding as it is.
  GuildFoundation.FoundingGuild = true;
  Clear();
  d.Ctl("imgSalir").Click.Emit();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(GuildFoundation.FoundingGuild);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildDetails>());
}

TEST_F(GuildWindowsTest, ACodexEditAfterAnAbandonedFoundingSendsAnEdit) {
  GuildFoundation.FoundingGuild = true;  // as the server's founding dialog left it
  // Cancelling the first page does not clear the flag, which is the state this test needs. The
  // assertion below makes sure that it still holds before the edit starts.
  Foundation().Ctl("imgCancelar").Click.Emit();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildFoundation>());
  ASSERT_TRUE(GuildFoundation.FoundingGuild);
  // Opening the codex from the leader panel has to switch the founding off first. If it did not,
  // the confirm button would send 43 with founding data in place of 54 for the existing guild.
  frmGuildLeader& panel = Leader();
  int modals = 0;
  // The details page opens modally from this button, so the click below does not return until the
  // page closes. The hook fills in the page and confirms it, and confirming closes it.
  ui::TestHooks::OnModal([&](ui::Form& form) {
    ++modals;
    auto* d = dynamic_cast<frmGuildDetails*>(&form);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Owner(), &panel);
    d->txtDesc().SetText("Somos");
    for (int i = 0; i < 4; ++i) d->txtCodex1(i).SetText(std::string(1, static_cast<char>('a' + i)));
    d->Ctl("imgConfirmar").Click.Emit();
  });
  Clear();
  panel.Ctl("imgEditarCodex").Click.Emit();
  // Proves that the hook ran once. Without this check, assertions inside a hook that was not
  // called would be missed.
  EXPECT_EQ(modals, 1);
  EXPECT_EQ(Sent(), (Messages{{I(54), S("Somos"), S(std::string("a\0b\0c\0d\0\0\0\0", 11))}}));
  EXPECT_FALSE(GuildFoundation.FoundingGuild);
}

// ---- Leader panel.

TEST_F(GuildWindowsTest, LeaderPanelButtonsSendTheirMessages) {
  struct Case {
    const char* what;
    const char* button;
    const char* list;  // "" none selected
    int select;
    Messages sent;
    Strings sheetType;  // the member sheet's type, when set
    bool staysLoaded;
  };
  // Guilds are asked for by position, counted from 1, and persons by name. Members and applicants
  // share message 73, and the type stored in CharInfo, 0 or 1, decides which buttons the sheet
  // offers later. A button without a selection sends nothing and shows no box, though its click is
  // still heard.
  const std::vector<Case> cases{
      {"news", "imgActualizar", "", 0, {{I(72), S("Hoy|Ma\xF1" "ana")}}, {}, true},
      {"third guild", "imgDetallesClan", "guildslist", 2, {{I(76), I(3)}}, {}, true},
      {"no guild", "imgDetallesClan", "", 0, {}, {}, true},
      {"member", "imgDetallesMiembros", "members", 1, {{I(73), S("Luis")}}, {"0"}, true},
      {"no member", "imgDetallesMiembros", "", 0, {}, {}, true},
      {"applicant", "imgDetallesSolicitudes", "solicitudes", 0, {{I(73), S("Pedro")}}, {"1"},
       true},
      {"no applicant", "imgDetallesSolicitudes", "", 0, {}, {}, true},
      {"peace proposals", "imgPropuestasPaz", "", 0, {{I(66)}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmGuildLeader& panel = Leader();
    panel.txtguildnews().SetText("Hoy\r\nMa\xF1" "ana");
    if (*c.list != '\0') panel.Ctl<ui::ListBox>(c.list).SetListIndex(c.select);
    // The buttons store 0 or 1, so -1 shows whether one of them wrote the type. The row then
    // compares an empty list or the single value that was stored.
    CharInfo.frmType = -1;  // not set by this button
    Clear();
    panel.Ctl(c.button).Click.Emit();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Clicks(), 1);
    const Strings types =
        CharInfo.frmType == -1 ? Strings{} : Strings{std::to_string(CharInfo.frmType)};
    EXPECT_EQ(types, c.sheetType);
    EXPECT_TRUE(ui::Forms::IsVisible<frmGuildLeader>());
    panel.Unload();
  }
  // These values come from the row that asked for the third guild. That they still stand after the
  // loop shows that the row with no guild selected, and the buttons after it, left them alone.
  EXPECT_TRUE(GuildBrief.EsLeader);
  EXPECT_EQ(GuildBrief.ClanSeleccionado, 3);
  EXPECT_EQ(GuildBrief.ClanSeleccionado_Nombre, "Gamma");

  // Pasted news carry bare line ends; each leaves as one "|".
  frmGuildLeader& panel = Leader();
  // A lone \n and a lone \r each count as one line break, just as the \r\n pair in the rows above
  // became a single "|". The literal is split so that the a after \xF1 is not taken as a hex
  // digit.
  panel.txtguildnews().SetText("Hoy\nMa\xF1" "ana\rfin");
  Clear();
  panel.Ctl("imgActualizar").Click.Emit();
  EXPECT_EQ(Sent(), (Messages{{I(72), S("Hoy|Ma\xF1" "ana|fin")}}));
}

// Opening elections asks for confirmation first. No sends nothing and keeps the panel, while yes
// sends 74 and closes it.
TEST_F(GuildWindowsTest, LeaderPanelElectionsAskFirstAndTheOtherButtonsOpenOrClose) {
  for (const int answer : {ui::vbNo, ui::vbYes}) {
    SCOPED_TRACE(answer == ui::vbYes ? "yes" : "no");
    frmGuildLeader& panel = Leader();
    ui::DialogScript script;
    script.Expect(answer);
    Clear();
    panel.Ctl("imgAbrirElecciones").Click.Emit();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text,
              "\xBF\xA1"
              "Est\xE1s seguro que deseas abrir las elecciones!?");
    EXPECT_EQ(script.shown()[0].title, "Morvane");
    EXPECT_EQ(script.shown()[0].buttons, ui::vbYesNo);
    EXPECT_EQ(Sent(), answer == ui::vbYes ? Messages{{I(74)}} : Messages{});
    // The panel stays for "no" and is gone for "yes". The next Leader() call works in both cases,
    // because it refills a loaded panel or loads a new one.
    EXPECT_EQ(ui::Forms::IsLoaded<frmGuildLeader>(), answer == ui::vbNo);
  }
  frmGuildLeader& panel = Leader();
  panel.Ctl("imgEditarURL").Click.Emit();
  frmGuildURL* url = ui::Forms::Find<frmGuildURL>();
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(url->IsVisible());
  // Unlike the codex page, the address window does not block the panel, so the test can go on
  // straight after the click and look at it.
  EXPECT_FALSE(url->IsModal());
  EXPECT_EQ(url->Owner(), &panel);
  url->Unload();
  panel.txtguildnews().SetText(std::string(600, 'n'));
  // The news has its own limit of 512, which differs from the 520 of the guild description.
  EXPECT_EQ(panel.txtguildnews().Text().size(), 512u);
  Clear();
  panel.Ctl("imgCerrar").Click.Emit();
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildLeader>());
}

// ---- News, web address, membership request.

TEST_F(GuildWindowsTest, NewsUrlAndRequestButtons) {
  // The guild to join is taken from here and not from the request window's text. It is set once,
  // and each request row must send this same number 2.
  GuildSol.Guild = 2;
  struct Case {
    const char* what;
    // Each opener fills its window before showing it and returns it as a plain form, so one loop
    // can drive three kinds of window.
    std::function<ui::Form&(const std::string&)> open;  // the window, filled with the text
    const char* button;
    std::string text;
    Messages sent;
  };
  auto news = [](const std::string&) -> ui::Form& {
    frmGuildNews& f = ui::Forms::Get<frmGuildNews>();
    f.Show();
    return f;
  };
  auto url = [](const std::string& text) -> ui::Form& {
    frmGuildURL& f = ui::Forms::Get<frmGuildURL>();
    f.txtUrl().SetText(text);
    f.Show();
    return f;
  };
  auto request = [](const std::string& text) -> ui::Form& {
    frmGuildSol& f = ui::Forms::Get<frmGuildSol>();
    f.Text1().SetText(text);
    f.Show();
    return f;
  };
  // A request turns commas into semicolons and each line break into \xBA, whether it came as \r\n
  // or as a lone \n. An empty address closes the window without sending, but an empty request is
  // still sent with an empty text.
  const std::vector<Case> cases{
      {"news closed", news, "imgAceptar", "", {}},
      {"address", url, "imgAceptar", "www.beta.example", {{I(68), S("www.beta.example")}}},
      {"no address", url, "imgAceptar", "", {}},
      {"request over two lines with a comma", request, "imgEnviar",
       "Hola, quiero entrar\r\ngracias", {{I(75), I(2), S("Hola; quiero entrar\xBAgracias")}}},
      {"pasted line feed", request, "imgEnviar", "a\nb", {{I(75), I(2), S("a\xBA" "b")}}},
      {"empty request", request, "imgEnviar", "", {{I(75), I(2), S("")}}},
      {"request closed", request, "imgCerrar", "Hola", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Form& form = c.open(c.text);
    // The name is copied before the click because the click unloads the form, and the reference
    // must not be used after that.
    const std::string name = form.Name();
    Clear();
    form.Ctl(c.button).Click.Emit();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Clicks(), 1);
    bool loaded = false;
    // A row does not know the class of its window, so the loaded forms are searched by name
    // instead.
    for (ui::Form* f : ui::Forms::Loaded()) loaded = loaded || f->Name() == name;
    EXPECT_FALSE(loaded);
  }
}

// The windows the player types into open with their text box focused.
TEST_F(GuildWindowsTest, TheTextWindowsOpenWithTheirTextBoxFocused) {
  ui::Forms::Get<frmMain>().Show();
  struct Case {
    const char* what;
    std::function<ui::Form&()> open;
    // The text box is looked up by a separate function that runs once the window is on screen. Get
    // then returns the window already loaded, so both sides of the comparison refer to the same
    // one.
    std::function<ui::Control*()> box;
  };
  const std::vector<Case> cases{
      {"founding", [] () -> ui::Form& { return ui::Forms::Get<frmGuildFoundation>(); },
       [] { return &ui::Forms::Get<frmGuildFoundation>().txtClanName(); }},
      {"details", [] () -> ui::Form& { return ui::Forms::Get<frmGuildDetails>(); },
       [] { return &ui::Forms::Get<frmGuildDetails>().txtDesc(); }},
      {"web address", [] () -> ui::Form& { return ui::Forms::Get<frmGuildURL>(); },
       [] { return &ui::Forms::Get<frmGuildURL>().txtUrl(); }},
      {"request", [] () -> ui::Form& { return ui::Forms::Get<frmGuildSol>(); },
       [] { return &ui::Forms::Get<frmGuildSol>().Text1(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Form& form = c.open();
    // The focus is checked on a window shown over an owner, as the game opens it, and not on one
    // standing alone.
    form.Show(ui::Forms::Find<frmMain>());
    EXPECT_EQ(form.FocusedControl(), c.box());
    form.Unload();
  }
}

// ---- Guild sheet.

TEST_F(GuildWindowsTest, TheSheetChoosesItsButtonsWhenItLoads) {
  // A leader never gets the request button here, and gets the three diplomacy buttons when the
  // sheet is about another guild. Someone who is not a leader gets the request button when they
  // have no guild or when there is no own character.
  struct Case {
    const char* what;
    bool leader;
    int own;  // OwnCharIndex
    std::string clan;
    bool request, diplomacy;
  };
  // The character's guild is stored with a leading "<", so "<Beta" is the own guild for a sheet
  // about "Beta". The comparison is exact: "<Beta>" counts as another guild and shows diplomacy.
  // In the last row character 1 does have a guild, but with own index 0 it is not consulted.
  const std::vector<Case> cases{
      {"leader, own guild", true, 1, "<Beta", false, false},
      {"leader, another guild", true, 1, "<Alfa", false, true},
      {"leader, exact comparison", true, 1, "<Beta>", false, true},
      {"stranger without a guild", false, 1, "", true, false},
      {"stranger with a guild", false, 1, "<Alfa", false, false},
      {"no own character", false, 0, "<Alfa", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything the choice depends on is set before the sheet is fetched, because the load is the
    // moment it is read.
    World.OwnCharIndex = c.own;
    World.CharacterTable(1).Clan = c.clan;
    GuildBrief.EsLeader = c.leader;
    GuildBrief.ClanSeleccionado = 2;
    GuildBrief.ClanSeleccionado_Nombre = "Beta";
    frmGuildBrief& sheet = ui::Forms::Get<frmGuildBrief>();
    EXPECT_EQ(sheet.Image("imgSolicitarIngreso").Visible(), c.request);
    for (const char* name : {"imgDeclararGuerra", "imgOfrecerPaz", "imgOfrecerAlianza"}) {
      EXPECT_EQ(sheet.Image(name).Visible(), c.diplomacy) << name;
    }
    EXPECT_TRUE(sheet.Image("imgCerrar").Visible());
    // A sheet left loaded keeps its buttons when the context changes.
    GuildBrief.EsLeader = !c.leader;
    EXPECT_EQ(ui::Forms::Get<frmGuildBrief>().Image("imgSolicitarIngreso").Visible(), c.request);
    // A sheet that stayed loaded would keep these buttons in the next row, whatever that row sets.
    sheet.Unload();
  }
}

TEST_F(GuildWindowsTest, WarNeedsAGuildAndClosesTheSheet) {
  ui::Forms::Get<frmMain>().Show();
  // Emptied so that the line written by the refusal is the only one the check can find.
  ui::Forms::Get<frmMain>().RecTxt().Clear();
  // A selected guild of 0 means none. The leader flag alone is not enough to declare war.
  GuildBrief = {true, 0, ""};
  frmGuildBrief& sheet = ui::Forms::Get<frmGuildBrief>();
  sheet.Show();
  Clear();
  sheet.Image("imgDeclararGuerra").Click.Emit();
  EXPECT_TRUE(Sent().empty());
  // This refusal is a line in the main console, where the other windows use a message box, and it
  // leaves the sheet open.
  EXPECT_EQ(ConsoleLines(), (Strings{"Debes seleccionar un clan para declararle la guerra"}));
  const auto runs = ui::Forms::Get<frmMain>().RecTxt().Runs();
  ASSERT_FALSE(runs.empty());
  // The colour holds red in the lowest byte, then green, then blue: 65, 190 and 156. The mask
  // drops the bits above those three before comparing.
  EXPECT_EQ(runs.back().style.color & 0xFFFFFF, 65u | 190u << 8 | 156u << 16);
  EXPECT_FALSE(runs.back().style.bold);
  EXPECT_TRUE(sheet.IsVisible());

  // The sheet is still the same one. The number is read when the button is pressed and not when
  // the sheet loads, so setting it now is enough for the second click to send 67 with 3.
  GuildBrief.ClanSeleccionado = 3;
  Clear();
  sheet.Image("imgDeclararGuerra").Click.Emit();
  EXPECT_EQ(Sent(), (Messages{{I(67), I(3)}}));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildBrief>());
}

TEST_F(GuildWindowsTest, OffersOpenTheDiplomacyTextWithTheGuildOverTheSheet) {
  std::vector<std::tuple<int, int, std::string, ui::Form*>> offers;
  GuildBrief = {true, 3, "Gamma"};
  frmGuildBrief& sheet = ui::Forms::Get<frmGuildBrief>();
  sheet.Show();
  // The context is copied while the window is open, which shows that it was filled before the
  // opening. The hook then closes the window without sending, so the click can return and no
  // message is expected.
  ui::TestHooks::OnModal([&](ui::Form& form) {
    ASSERT_NE(dynamic_cast<frmCommet*>(&form), nullptr);
    offers.emplace_back(Commet.T, Commet.ClanSeleccionado, Commet.ClanSeleccionado_Nombre,
                        form.Owner());
    form.Unload();
  });
  Clear();
  sheet.Image("imgOfrecerAlianza").Click.Emit();
  sheet.Image("imgOfrecerPaz").Click.Emit();
  using Offer = std::tuple<int, int, std::string, ui::Form*>;
  // Both offers carry the same guild and owner and differ in the kind alone: 1 for an alliance, 2
  // for peace.
  EXPECT_EQ(offers, (std::vector<Offer>{{1, 3, "Gamma", &sheet}, {2, 3, "Gamma", &sheet}}));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Clicks(), 2);
  EXPECT_TRUE(sheet.IsVisible());
  sheet.Image("imgCerrar").Click.Emit();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildBrief>());
}

TEST_F(GuildWindowsTest, ARequestFromTheSheetOpensModallyWithoutASoundAndSendsTheGuild) {
  GuildBrief = {false, 4, "Delta"};
  frmGuildBrief& sheet = ui::Forms::Get<frmGuildBrief>();
  sheet.Show();
  int modals = 0;
  // Starts at a value that no count can have, so the 0 expected later has to come from the hook.
  int soundsWhenOpen = -1;
  ui::TestHooks::OnModal([&](ui::Form& form) {
    ++modals;
    auto* request = dynamic_cast<frmGuildSol*>(&form);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->Owner(), &sheet);
    // Counted before the request is sent, because the send button plays a click of its own and
    // would hide whether opening the window made a sound.
    soundsWhenOpen = Clicks();
    request->Text1().SetText("Hola");
    request->Ctl("imgEnviar").Click.Emit();
  });
  Clear();
  sheet.Image("imgSolicitarIngreso").Click.Emit();
  EXPECT_EQ(modals, 1);
  EXPECT_EQ(soundsWhenOpen, 0);
  // The sheet hands its guild over through GuildSol before it opens the request window, and that
  // window sends this number with the text.
  EXPECT_EQ(GuildSol.Guild, 4);
  EXPECT_EQ(Sent(), (Messages{{I(75), I(4), S("Hola")}}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildSol>());
  // Sending closes the request window and leaves the sheet beneath it open.
  EXPECT_TRUE(sheet.IsVisible());
}

// ---- The main window's clans button.

TEST_F(GuildWindowsTest, TheClansButtonClosesAnOpenLeaderPanelAndAsksForTheGuildWindows) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  Clear();
  // The first press happens with no leader panel loaded. The button must send 21 without loading
  // one just to close it.
  main.Ctl("imgClanes").Click.Emit();
  EXPECT_EQ(Sent(), (Messages{{I(21)}}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildLeader>());
  // Now a panel is open, so the second press has something to close. The message is the same in
  // both cases.
  Leader();
  Clear();
  main.Ctl("imgClanes").Click.Emit();
  EXPECT_EQ(Sent(), (Messages{{I(21)}}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildLeader>());
}

}  // namespace
