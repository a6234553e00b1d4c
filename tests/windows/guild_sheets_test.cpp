// The member sheet, the diplomacy text window, the request viewer and the proposals list:
// every button's client message, every refusal, the windows that stay or close, the skins and
// titles by kind, and a rejection that closes its own owner from its own click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/engine/WorldState.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/frmCommet.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmPeaceProp.h"
#include "client/windows/frmUserRequest.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::WireField;
using Sent = std::vector<std::vector<WireField>>;

// Shorthands for the expected messages. A message is a list of fields with the numeric id first,
// so {L(64), S("Pedro")} is id 64 followed by one text. Lists are compared whole: a missing, extra
// or reordered field fails the test.
WireField L(int32_t v) {
  return WireField::Long(v);
}
WireField S(std::string v) {
  return WireField::String(std::move(v));
}

// The windows take their input from global context objects (CharInfo, Commet, PeaceProp,
// GuildBrief) that outlive a test. They are reset on both sides of each test, so a kind or name
// left by one test cannot choose the buttons or message of the next.
class GuildSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    testsupport::ResetWorldForTests();
    CharInfo.Reset();
    Commet.Reset();
    PeaceProp.Reset();
    GuildBrief.Reset();
    mod_Gui::State.Reset();
    // Every skin asked for is a small picture, so the picture's name tells which was loaded.
    mod_Gui::SetArchiveReader(
        [](int16_t, const std::string&, const std::string&, std::vector<uint8_t>& bytes) {
          // Two by two pixels need exactly four colour values, which is why the vector has four
          // entries.
          const std::string bmp =
              testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF304050u));
          bytes.assign(bmp.begin(), bmp.end());
          return true;
        });
  }
  // The modal hook is dropped first because tests install lambdas that capture their own locals by
  // reference, and those locals are gone by the time this runs, also when an assertion ended the
  // test early.
  void TearDown() override {
    ui::TestHooks::OnModal(nullptr);
    ui::App::Get().Shutdown();
    mod_Gui::SetArchiveReader({});
    mod_Gui::State.Reset();
    testsupport::ResetWorldForTests();
    CharInfo.Reset();
    Commet.Reset();
    PeaceProp.Reset();
    GuildBrief.Reset();
  }

  // The wire fields of every message sent, the id first.
  Sent Messages() const {
    Sent out;
    for (const auto& m : writer.messages()) out.push_back(m.fields);
    return out;
  }
  // Counts each sound effect recorded since the last audio.Clear(), whatever its name, so a test
  // clears the recording just before the step it measures.
  int Clicks() const { return static_cast<int>(audio.Of("effect").size()); }

  // A sheet on screen about Name, with the member's (0) or the applicant's (1) actions.
  static frmCharInfo& Sheet(int16_t Type, const std::string& Name) {
    // The type is set before the window is fetched, because a sheet that loads reads it then.
    // ShowActions is called as well, so a sheet that was already loaded also takes the buttons of
    // this type.
    CharInfo.frmType = Type;
    frmCharInfo& sheet = ui::Forms::Get<frmCharInfo>();
    sheet.ShowActions();
    sheet.SetValue("Nombre", Name);
    sheet.Show();
    return sheet;
  }
  // The guild leader panel on screen with these requests to join.
  static ui::ListBox& LeaderPanel(const std::vector<std::string>& Requests) {
    // The list is emptied first so that a panel still loaded from an earlier step does not keep
    // old requests. The returned list belongs to the panel and must not be used after the panel
    // unloads.
    frmGuildLeader& panel = ui::Forms::Get<frmGuildLeader>();
    ui::ListBox& list = panel.solicitudes();
    list.Clear();
    for (const std::string& r : Requests) list.AddItem(r);
    panel.Show();
    return list;
  }
  static std::vector<std::string> Items(const ui::ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }
  // Makes character 1 the player's own. Tests that want no own character skip this call and leave
  // OwnCharIndex at 0 after the world reset.
  static void Own(const std::string& Name, bool RaisedDialog) {
    World.OwnCharIndex = 1;
    World.CharacterTable(1).DisplayName = Name;
    World.CharacterTable(1).RaisedDialog = RaisedDialog;
  }

  // The test framework builds these members before SetUp and destroys them after TearDown, so the
  // temporary folder, clock, audio and writer are in place for as long as the headless application
  // runs.
  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  testsupport::FakeWorldAudio audio;
  testsupport::RecordingWriter writer;
};

// Accepting and expelling send two messages, their own and then 21, and close both the sheet and
// the leader panel. Asking for the request text leaves both open, and closing the sheet leaves the
// panel alone.
TEST_F(GuildSheetsTest, MemberSheetButtonsSendForThePersonAndCloseWhatTheySay) {
  struct Case {
    const char* what;
    int16_t type;
    std::string person;
    int ownIndex;  // 0: no own character
    bool raised;
    const char* button;
    Sent sent;
    bool sheetStays;
    bool leaderStays;
    int clicks;
  };
  // The own character is called "TESTER" where there is one. Expelling "tester" matches it without
  // regard to case and sends 6 alone, with both windows left open. With the raised flag set, or
  // with no own character, the same kind of name is treated as somebody else: 71 with the name,
  // then 21.
  const std::vector<Case> cases{
      {"request text", 1, "Pedro", 1, false, "imgPeticion", {{L(64), S("Pedro")}}, true, true, 1},
      {"accept: 21, never the melee strike",
       1,
       "Pedro",
       1,
       false,
       "imgAceptar",
       {{L(69), S("Pedro")}, {L(21)}},
       false,
       false,
       0},
      {"expel another",
       0,
       "Pedro",
       1,
       false,
       "imgEchar",
       {{L(71), S("Pedro")}, {L(21)}},
       false,
       false,
       1},
      {"expel oneself in other letter case dissolves",
       0,
       "tester",
       1,
       false,
       "imgEchar",
       {{L(6)}},
       true,
       true,
       1},
      {"expel oneself while the name marker is raised",
       0,
       "Tester",
       1,
       true,
       "imgEchar",
       {{L(71), S("Tester")}, {L(21)}},
       false,
       false,
       1},
      {"expel with no own character",
       0,
       "Tester",
       0,
       false,
       "imgEchar",
       {{L(71), S("Tester")}, {L(21)}},
       false,
       false,
       1},
      {"close", 0, "Pedro", 1, false, "imgCerrar", {}, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The world is reset for each row, otherwise the row without an own character would still find
    // the one set up by the row before it.
    testsupport::ResetWorldForTests();
    if (c.ownIndex != 0) Own("TESTER", c.raised);
    LeaderPanel({});
    frmCharInfo& sheet = Sheet(c.type, c.person);
    // Emitting Click raises the event directly instead of going through the mouse, so the row
    // first proves that a player could see this button for this type.
    ASSERT_TRUE(sheet.Button(c.button).Visible());
    // Cleared after both windows are open, so the counts below belong to the click alone.
    writer.Clear();
    audio.Clear();
    sheet.Ctl(c.button).Click.Emit();
    EXPECT_EQ(Messages(), c.sent);
    EXPECT_EQ(ui::Forms::Find<frmCharInfo>() != nullptr, c.sheetStays);
    EXPECT_EQ(ui::Forms::IsLoaded<frmGuildLeader>(), c.leaderStays);
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_EQ(ui::Forms::Find<frmCommet>(), nullptr);
    // Rows differ in which windows they leave open. Unloading them all gives the next row a new
    // sheet and panel.
    ui::Forms::UnloadAll();
  }
}

// Rejecting is a two-step action. This first step sends nothing: it stores kind 3 and the person
// in Commet and opens the reason window without blocking. The sheet has to be the owner, because
// closing the sheet after the send is what takes the reason window with it.
TEST_F(GuildSheetsTest, RejectOpensTheReasonWindowOverTheSheetForThatPerson) {
  frmCharInfo& sheet = Sheet(1, "Pedro");
  sheet.imgRechazar_Click();
  EXPECT_TRUE(writer.messages().empty());
  EXPECT_EQ(Commet.T, 3);
  EXPECT_EQ(Commet.nombre, "Pedro");
  frmCommet* reason = ui::Forms::Find<frmCommet>();
  ASSERT_NE(reason, nullptr);
  EXPECT_TRUE(reason->IsVisible());
  EXPECT_FALSE(reason->IsModal());
  EXPECT_EQ(reason->Owner(), &sheet);
  EXPECT_EQ(reason->PictureSource(), "964.bmp");
  EXPECT_EQ(reason->Caption(), "Rechazar peticion");
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(GuildSheetsTest, TheSheetShowsTheMembersOrTheApplicantsActionsFromItsContext) {
  // Type 7 is here to show that the rule is zero against non-zero: it gives the applicant's
  // buttons just as 1 does.
  for (const int16_t type : {0, 1, 7}) {
    SCOPED_TRACE(type);
    CharInfo.frmType = type;
    frmCharInfo& sheet = ui::Forms::Get<frmCharInfo>();  // the load reads the context
    const bool applicant = type != 0;
    EXPECT_EQ(sheet.Button("imgEchar").Visible(), !applicant);
    for (const char* b : {"imgAceptar", "imgRechazar", "imgPeticion"})
      EXPECT_EQ(sheet.Button(b).Visible(), applicant) << b;
    EXPECT_TRUE(sheet.Button("imgCerrar").Visible());
    EXPECT_EQ(sheet.PictureSource(), "986.bmp");
    // Without the unload the next Get would return this same sheet, and the new type would not be
    // read by a load.
    sheet.Unload();
  }
}

// The kind in Commet.T selects the message: 1 sends 61 and 2 sends 60, both with the guild's
// number, while 3 sends 70 with the person's name. An empty text is refused with a message box
// that names the guild for an offer and the person for a rejection.
TEST_F(GuildSheetsTest, DiplomacyTextRefusesAnEmptyTextAndSendsOffersAndRejections) {
  struct Case {
    const char* what;
    int16_t t;
    std::string text;
    const char* refusal;  // "" when it sends
    Sent sent;
  };
  // Offers keep their line breaks as the byte \xBA, while rejections flatten them. In "No,
  // gracias\r\nadi\xF3s" the comma becomes a blank next to the blank already there, giving two,
  // and the \r\n pair counts as one break, giving one. Some literals are split after a \x escape
  // because a following letter such as d or a would be read as another hex digit.
  const std::vector<Case> cases{
      {"alliance, empty",
       1,
       "",
       "Debes redactar un mensaje solicitando la paz o alianza al l\xED"
       "der de Beta",
       {}},
      {"peace, empty",
       2,
       "",
       "Debes redactar un mensaje solicitando la paz o alianza al l\xED"
       "der de Beta",
       {}},
      {"rejection, empty",
       3,
       "",
       "Debes indicar el motivo por el cual rechazas la membres\xED"
       "a de Pedro",
       {}},
      {"peace", 2, "Paz\r\nya", "", {{L(60), L(3), S("Paz\xBAya")}}},
      {"alliance", 1, "Paz\r\nya", "", {{L(61), L(3), S("Paz\xBAya")}}},
      {"alliance, pasted bare line feed", 1, "a\nz", "", {{L(61), L(3), S("a\xBAz")}}},
      {"rejection: comma and line break become blanks",
       3,
       "No, gracias\r\nadi\xF3s",
       "",
       {{L(70), S("Pedro"), S("No  gracias adi\xF3s")}}},
      {"rejection, pasted bare line feeds", 3, "No\ngracias\radi\xF3s", "",
       {{L(70), S("Pedro"), S("No gracias adi\xF3s")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Commet.T = c.t;
    // Guild and person are both filled in for each row, so a message that carried the wrong one of
    // the two would be noticed.
    Commet.ClanSeleccionado = 3;
    Commet.ClanSeleccionado_Nombre = "Beta";
    Commet.nombre = "Pedro";
    frmCommet& window = ui::Forms::Get<frmCommet>();
    window.Show();
    window.Text1().SetText(c.text);
    writer.Clear();
    audio.Clear();
    ui::DialogScript script;
    // Sending rows expect no box. Their script stays empty, and shown() is checked to be empty
    // afterwards.
    if (*c.refusal != '\0') script.Expect(ui::vbOK, c.refusal);
    window.imgEnviar_Click();
    EXPECT_EQ(Messages(), c.sent);
    if (*c.refusal != '\0') {
      // This is an assertion that stops the test, since the next lines index the first box.
      ASSERT_EQ(script.shown().size(), 1U);
      EXPECT_EQ(script.shown()[0].kind, "msgbox");
      EXPECT_EQ(script.shown()[0].text, c.refusal);
      EXPECT_EQ(script.shown()[0].buttons, ui::vbOKOnly);
      EXPECT_TRUE(window.IsVisible());
      EXPECT_EQ(Clicks(), 1);
      // A refusal leaves the window open with the player's text, so the row has to unload it to
      // give the next one a new window.
      window.Unload();
    } else {
      EXPECT_TRUE(script.shown().empty());
      EXPECT_EQ(ui::Forms::Find<frmCommet>(), nullptr);
      EXPECT_EQ(Clicks(), 2);  // the send button plays the click twice
    }
  }
}

// One rejection takes out one request. The name "Pedro" is matched without regard to case, so
// "PEDRO" at index 1 goes first and the later "pedro" stays. The message still carries the
// spelling shown on the sheet, not the one in the list.
TEST_F(GuildSheetsTest, ARejectionRemovesTheRequestInAnyCaseAndClosesTheSheet) {
  ui::ListBox& requests = LeaderPanel({"Juan", "PEDRO", "pedro"});
  frmCharInfo& sheet = Sheet(1, "Pedro");
  sheet.imgRechazar_Click();
  frmCommet& reason = *ui::Forms::Find<frmCommet>();
  reason.Text1().SetText("No");
  reason.imgEnviar_Click();
  EXPECT_EQ(Items(requests), (std::vector<std::string>{"Juan", "pedro"}));
  EXPECT_EQ(Messages(), (Sent{{L(70), S("Pedro"), S("No")}}));
  EXPECT_EQ(ui::Forms::Find<frmCharInfo>(), nullptr);
  EXPECT_EQ(ui::Forms::Find<frmCommet>(), nullptr);
  EXPECT_TRUE(ui::Forms::IsVisible<frmGuildLeader>());
}

// The rejection has to look for a leader panel that is already loaded. Fetching it with Get would
// load a panel the player had closed, which the last check would catch.
TEST_F(GuildSheetsTest, ARejectionWithTheLeaderPanelClosedNeverOpensIt) {
  Sheet(1, "Pedro").imgRechazar_Click();
  frmCommet& reason = *ui::Forms::Find<frmCommet>();
  reason.Text1().SetText("No");
  reason.imgEnviar_Click();
  EXPECT_EQ(Messages(), (Sent{{L(70), S("Pedro"), S("No")}}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmGuildLeader>());
}

// The send closes the sheet, which closes this window through ownership, inside this window's
// own click; the toolkit keeps it alive until the click returns (run under ASan).
TEST_F(GuildSheetsTest, ARealClickOnSendClosesTheOwningSheetSafely) {
  Sheet(1, "Pedro");
  ui::EventInjector inject;
  // The injector sends the click through the event queue, so nothing happens until DoEvents runs.
  // That puts the window's closing inside its own event dispatch, which a direct call to the
  // handler would not do.
  inject.Click(*ui::Forms::Find<frmCharInfo>(), "imgRechazar");
  ui::DoEvents();
  frmCommet* reason = ui::Forms::Find<frmCommet>();
  ASSERT_NE(reason, nullptr);
  ASSERT_TRUE(reason->IsVisible());
  reason->Text1().SetText("Motivo");
  // Opening the reason window is outside this check, so the recording restarts here and the
  // expected list holds the rejection alone.
  writer.Clear();
  inject.Click(*reason, "imgEnviar");
  ui::DoEvents();
  ui::DoEvents();
  EXPECT_EQ(Messages(), (Sent{{L(70), S("Pedro"), S("Motivo")}}));
  EXPECT_EQ(ui::Forms::Find<frmCommet>(), nullptr);
  EXPECT_EQ(ui::Forms::Find<frmCharInfo>(), nullptr);
}

TEST_F(GuildSheetsTest, TheDiplomacyWindowTakesTheSkinAndTitleOfEachOpening) {
  struct Case {
    int16_t t;
    const char* skin;
    const char* title;
  };
  // The last row uses a kind outside 1 to 3: the window then has no skin and carries the peace
  // title.
  const std::vector<Case> cases{{1, "997.bmp", "Oferta de alianza"},
                                {2, "998.bmp", "Oferta de paz"},
                                {3, "964.bmp", "Rechazar peticion"},
                                {0, "", "Oferta de paz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Commet.T = c.t;
    frmCommet& window = ui::Forms::Get<frmCommet>();
    window.Show();
    // The text box must have the focus as soon as the window shows, so the player can type without
    // clicking first.
    EXPECT_EQ(window.FocusedControl(), &window.Text1());
    EXPECT_EQ(window.PictureSource(), c.skin);
    EXPECT_EQ(window.Caption(), c.title);
    window.imgCerrar_Click();
    EXPECT_EQ(ui::Forms::Find<frmCommet>(), nullptr);
  }
  EXPECT_TRUE(writer.messages().empty());
  // The context set while the window is loaded and hidden is read when it shows again.
  Commet.T = 2;
  frmCommet& window = ui::Forms::Get<frmCommet>();
  // The window was loaded with kind 2 and the kind changes before Show. Getting 997.bmp and not
  // 998.bmp proves that showing reads the context again.
  Commet.T = 1;
  window.Show();
  EXPECT_EQ(window.PictureSource(), "997.bmp");
}

// A rejection window left on screen, then an offer from a guild sheet: the window that opens
// over the sheet says what it will send, not what it said for the rejection.
TEST_F(GuildSheetsTest, AnOfferOverARejectionLeftOpenTakesTheOffersSkinAndTitle) {
  struct Case {
    const char* button;
    const char* skin;
    const char* title;
    Sent sent;
  };
  const std::vector<Case> cases{
      {"imgOfrecerPaz", "998.bmp", "Oferta de paz", {{L(60), L(3), S("Hola")}}},
      {"imgOfrecerAlianza", "997.bmp", "Oferta de alianza", {{L(61), L(3), S("Hola")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The reason window is left on screen on purpose. Its title is asserted first, so the later
    // title can be seen to have changed.
    Sheet(1, "Pedro").imgRechazar_Click();
    frmCommet* reason = ui::Forms::Find<frmCommet>();
    ASSERT_NE(reason, nullptr);
    ASSERT_EQ(reason->Caption(), "Rechazar peticion");
    // Filled before the guild sheet is fetched, because the sheet chooses its buttons from this
    // context when it loads. The fields are the leader flag, the guild's number and its name.
    GuildBrief = {true, 3, "Beta"};
    frmGuildBrief& brief = ui::Forms::Get<frmGuildBrief>();
    brief.Show();
    std::string skin, title;
    ui::Form* owner = nullptr;
    // The hook plays the part of the player while the click below is still waiting on the modal
    // window. It notes how the window looks, types a text and sends it, and the send closes the
    // window so that the click can return.
    ui::TestHooks::OnModal([&](ui::Form& form) {
      auto* offer = dynamic_cast<frmCommet*>(&form);
      // A failed assertion here leaves the lambda, not the test body. The skin, title and owner
      // then keep their empty values and the checks below fail too.
      ASSERT_NE(offer, nullptr);
      skin = offer->PictureSource();
      title = offer->Caption();
      owner = offer->Owner();
      offer->Text1().SetText("Hola");
      offer->imgEnviar_Click();
    });
    writer.Clear();
    brief.Image(c.button).Click.Emit();
    EXPECT_EQ(skin, c.skin);
    EXPECT_EQ(title, c.title);
    // The rejection window belonged to the member sheet, so this shows that the offer belongs to
    // the guild sheet it was opened from.
    EXPECT_EQ(owner, &brief);
    EXPECT_EQ(Messages(), c.sent);
    EXPECT_EQ(ui::Forms::Find<frmCommet>(), nullptr);
    // The hook refers to locals of this loop pass, so it is removed before they go out of scope.
    ui::TestHooks::OnModal(nullptr);
    ui::Forms::UnloadAll();
  }
}

// Checks both sides of the limit: 600 characters lose the last 80, while exactly 520 pass
// unchanged.
TEST_F(GuildSheetsTest, TheDiplomacyTextIsCutTo520Characters) {
  frmCommet& window = ui::Forms::Get<frmCommet>();
  window.Text1().SetText(std::string(600, 'a'));
  EXPECT_EQ(window.Text1().Text(), std::string(520, 'a'));
  window.Text1().SetText(std::string(520, 'b'));
  EXPECT_EQ(window.Text1().Text(), std::string(520, 'b'));
}

TEST_F(GuildSheetsTest, ProposalButtonsSendTheSelectedPositionByKind) {
  struct Case {
    int16_t type;
    const char* button;
    int select;  // -1: nothing selected
    Sent sent;
    bool stays;
  };
  // The list counts from 0 and the message from 1, so selecting index 1 sends 2. Type 2 uses 63,
  // 56 and 58 for details, accept and reject, and type 1 uses 62, 59 and 57. Accept and reject
  // close the list once they have sent, and details keeps it open. With nothing selected these
  // buttons send nothing and the list stays.
  const std::vector<Case> cases{
      {2, "imgDetalle", 1, {{L(63), L(2)}}, true},
      {1, "imgDetalle", 1, {{L(62), L(2)}}, true},
      {2, "imgAceptar", 1, {{L(56), L(2)}}, false},
      {1, "imgAceptar", 0, {{L(59), L(1)}}, false},
      {2, "imgRechazar", 2, {{L(58), L(3)}}, false},
      {1, "imgRechazar", 1, {{L(57), L(2)}}, false},
      {2, "imgDetalle", -1, {}, true},
      {1, "imgAceptar", -1, {}, true},
      {2, "imgAceptar", -1, {}, true},
      {1, "imgRechazar", -1, {}, true},
      {2, "imgCerrar", 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.type) + " " +
                 std::to_string(c.select));
    PeaceProp.ProposalType = c.type;
    frmPeaceProp& list = ui::Forms::Get<frmPeaceProp>();
    for (const char* clan : {"Alfa", "Beta", "Gamma"}) list.lista().AddItem(clan);
    list.Show();
    // A row with -1 makes no selection and relies on a newly filled list having none.
    if (c.select >= 0) list.lista().SetListIndex(c.select);
    writer.Clear();
    list.Ctl(c.button).Click.Emit();
    EXPECT_EQ(Messages(), c.sent);
    frmPeaceProp* open = ui::Forms::Find<frmPeaceProp>();
    EXPECT_EQ(open != nullptr, c.stays);
    if (open != nullptr) {
      EXPECT_TRUE(open->IsVisible());
      EXPECT_EQ(open->lista().ListCount(), 3);
      // The names are added without clearing the list, so a window left loaded would hold six
      // entries in the next row and fail the count.
      open->Unload();
    }
  }
}

// The viewer turns the \xBA byte, which offers use for a line break, back into \r\n. A mark at the
// very end gives a break too. The call that delivers the text also shows the window, and the box
// is locked so the text can be read but not edited.
TEST_F(GuildSheetsTest, TheRequestViewerShowsMarksAsLineBreaksAndCloses) {
  frmUserRequest& viewer = ui::Forms::Get<frmUserRequest>();
  viewer.recievePeticion(
      "a\xBA"
      "b\xBA");
  EXPECT_EQ(viewer.Text1().Text(), "a\r\nb\r\n");
  EXPECT_TRUE(viewer.IsVisible());
  EXPECT_TRUE(viewer.Text1().Locked());
  EXPECT_EQ(viewer.PictureSource(), "996.bmp");
  viewer.imgCerrar_Click();
  EXPECT_EQ(ui::Forms::Find<frmUserRequest>(), nullptr);
  EXPECT_TRUE(writer.messages().empty());
}

}  // namespace
