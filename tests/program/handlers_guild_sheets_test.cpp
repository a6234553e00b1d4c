// The member sheet, request viewer and proposals list messages through the real dispatch: the
// proposals' kind before their skin, request texts with their marks as line breaks, and the
// character information with its captions, colours, actions and failure path.
#include <string>
#include <vector>

#include "client/windows/frmCharInfo.h"
#include "client/windows/frmPeaceProp.h"
#include "client/windows/frmUserRequest.h"
#include "client/windows/mod_Gui.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Pictures.h"

namespace handlers_test {
namespace {

// Sends the sheet, request and proposal messages through Deliver and reads the result from the
// windows they fill. Skins do not come from disk: SetUp installs an archive reader that hands out
// a picture made in memory and notes the name asked for in skinReads_, so a test can tell which
// skins were loaded and in what order. TearDown takes the reader out again and resets the shared
// globals.
class GuildSheetsHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    Mod_General::InitTables();
    CharInfo.Reset();
    PeaceProp.Reset();
    mod_Gui::State.Reset();
    mod_Gui::SetArchiveReader(
        [this](int16_t, const std::string&, const std::string& name, std::vector<uint8_t>& bytes) {
          skinReads_.push_back(name);
          const std::string bmp =
              testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF304050u));
          bytes.assign(bmp.begin(), bmp.end());
          return true;
        });
    ui::Forms::Get<frmMain>().Show();
    skinReads_.clear();  // the main window's own skins
  }
  void TearDown() override {
    // The reader captured this, so it has to be replaced before the fixture is destroyed, or a
    // later skin load would call into a dead object.
    mod_Gui::SetArchiveReader({});
    mod_Gui::State.Reset();
    CharInfo.Reset();
    PeaceProp.Reset();
    Mod_General::Names.Reset();
    HandlersTest::TearDown();
  }

  // The values are picked to tell fields apart: 7 and 8 for the two kill counts would reveal a
  // swap, and -9 checks that a negative reputation keeps its sign. The founded clan "<Lobos> del
  // norte" is shown as "LOBOS> DEL NORTE", without its first character and in capitals.
  static ServerMsg::CharacterInfo Info(const std::string& name) {
    ServerMsg::CharacterInfo m;
    m.name = name;
    m.race = 3;
    m.classNumber = 3;
    m.gender = 1;
    m.level = 40;
    m.gold = 1500;
    m.bankGold = 1234567;
    m.criminal = 1;
    m.clanRequests = "Alfa, Beta";
    m.foundedClan = "<Lobos> del norte";
    m.leaderOf = "2";
    m.faction = 2;
    m.citizensKilled = 7;
    m.criminalsKilled = 8;
    m.reputation = -9;
    return m;
  }
  static std::vector<std::string> Items(const ui::ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }

  // Names in the order they were asked for, with repeats kept.
  std::vector<std::string> skinReads_;
};

TEST_F(GuildSheetsHandlersTest, ProposalListsSetTheirKindBeforeTheSkinAndRefillTheList) {
  // The explicit length 9 (4 + 1 + 4) is needed because a string built from the bare literal would
  // stop at the NUL and lose "Beta".
  Deliver({ServerMsg::AlianceProposalsList{std::string("Alfa\0Beta", 9)}});
  frmPeaceProp* list = ui::Forms::Find<frmPeaceProp>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(PeaceProp.ProposalType, 1);
  EXPECT_EQ(list->PictureSource(), "982.bmp");
  // The first alliance list never loads the window with the peace skin.
  EXPECT_EQ(skinReads_, std::vector<std::string>{"982.bmp"});
  EXPECT_EQ(Items(list->lista()), (std::vector<std::string>{"Alfa", "Beta"}));
  EXPECT_TRUE(list->IsVisible());
  EXPECT_EQ(list->Owner(), ui::Forms::Find<frmMain>());

  // The window is still loaded, so the same pointer must show the other skin, and Gamma must
  // replace the two old rows instead of joining them.
  Deliver({ServerMsg::PeaceProposalsList{"Gamma"}});
  EXPECT_EQ(PeaceProp.ProposalType, 2);
  EXPECT_EQ(list->PictureSource(), "995.bmp");
  EXPECT_EQ(Items(list->lista()), std::vector<std::string>{"Gamma"});

  // A NUL list's empty text is one empty row.
  Deliver({ServerMsg::AlianceProposalsList{""}});
  EXPECT_EQ(list->PictureSource(), "982.bmp");
  EXPECT_EQ(Items(list->lista()), std::vector<std::string>{""});
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GuildSheetsHandlersTest, RequestTextsShowTheirMarksAsLineBreaks) {
  // The literal is split because a hex escape takes in all hex digits that follow it: written in
  // one piece, the b would become part of the escape.
  Deliver(
      {ServerMsg::OfferDetails{"a\xBA"
                               "b"}});
  frmUserRequest* viewer = ui::Forms::Find<frmUserRequest>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Text1().Text(), "a\r\nb");
  EXPECT_TRUE(viewer->IsVisible());
  EXPECT_EQ(viewer->Owner(), ui::Forms::Find<frmMain>());
  // Unloading makes the second message load and fill a window of its own; otherwise the text left
  // by the first would pass the same checks.
  viewer->Unload();

  Deliver(
      {ServerMsg::ShowUserRequest{"a\xBA"
                                  "b"}});
  viewer = ui::Forms::Find<frmUserRequest>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Text1().Text(), "a\r\nb");
  EXPECT_TRUE(viewer->IsVisible());
  EXPECT_EQ(viewer->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GuildSheetsHandlersTest, CharacterInfoWritesEveryLabelFromItsCaptionAndShowsTheSheet) {
  Deliver({Info("Juan")});
  frmCharInfo* sheet = ui::Forms::Find<frmCharInfo>();
  ASSERT_NE(sheet, nullptr);
  // Control names paired with the whole text expected, which is the label's own caption followed
  // by the value. The sample sets no value for "integro", so there the bare caption remains.
  const std::vector<std::pair<const char*, std::string>> labels{
      {"Nombre", "Nombre: Juan"},
      {"Raza", "Raza: Elfo Oscuro"},
      {"Clase", "Clase: Guerrero"},
      {"Genero", "Genero: Hombre"},
      {"Nivel", "Nivel: 40"},
      {"Oro", "Oro: 1500"},
      {"Banco", "Banco: 1234567"},
      {"status", "Status: Criminal"},
      {"Solicitudes", "Solicitudes para ingresar a clanes: Alfa, Beta"},
      {"fundo", "Fund\xF3 el clan: LOBOS> DEL NORTE"},
      {"lider", "Veces fue lider de clan: 2"},
      {"faccion", "Faccion: Legi\xF3n Oscura"},
      {"Ciudadanos", "Ciudadanos asesinados: 7"},
      {"criminales", "Criminales asesinados: 8"},
      {"reputacion", "Reputacion: -9"},
      {"integro", "Clanes que integro:"},
  };
  for (const auto& [label, text] : labels) EXPECT_EQ(sheet->Label(label).Caption(), text) << label;
  EXPECT_EQ(sheet->Label("status").ForeColor(), ui::ToColorLong(ui::Rgb(255, 0, 0)));
  EXPECT_TRUE(sheet->IsVisible());
  EXPECT_EQ(sheet->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(sheet->PersonName(), "Juan");

  // Other values, and a second sheet while the first is on screen names only the new person.
  struct Case {
    // The rows cover values beside the usual ones: gender 0 reads Mujer just as 2 does, criminal 2
    // reads Ciudadano, and factions 0 and 3 both read Neutral.
    int32_t gender, criminal, faction;
    const char* genero;
    const char* status;
    ui::Color colour;
    const char* faccion;
  };
  const std::vector<Case> cases{
      {2, 0, 1, "Genero: Mujer", "Status: Ciudadano", ui::Rgb(0, 0, 255), "Faccion: Armada Real"},
      {0, 2, 0, "Genero: Mujer", "Status: Ciudadano", ui::Rgb(0, 0, 255), "Faccion: Neutral"},
      {1, 1, 3, "Genero: Hombre", "Status: Criminal", ui::Rgb(255, 0, 0), "Faccion: Neutral"},
  };
  // The sheet stays loaded through these rounds, so each caption has to be built from the label's
  // original text. Appending to what is on screen would leave Juan in front of Pedro.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faccion);
    ServerMsg::CharacterInfo m = Info("Pedro");
    m.gender = c.gender;
    m.criminal = c.criminal;
    m.faction = c.faction;
    Deliver({m});
    EXPECT_EQ(sheet->Label("Nombre").Caption(), "Nombre: Pedro");
    EXPECT_EQ(sheet->PersonName(), "Pedro");
    EXPECT_EQ(sheet->Label("Raza").Caption(), "Raza: Elfo Oscuro");
    EXPECT_EQ(sheet->Label("Genero").Caption(), c.genero);
    EXPECT_EQ(sheet->Label("status").Caption(), c.status);
    EXPECT_EQ(sheet->Label("status").ForeColor(), ui::ToColorLong(c.colour));
    EXPECT_EQ(sheet->Label("faccion").Caption(), c.faccion);
  }
  // The sheet's buttons name the new person.
  sent_.clear();
  // The request must carry the name from the latest message, which shows that the stored person
  // changed along with the label.
  sheet->imgPeticion_Click();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(testsupport::DecodeFields(sent_[0]),
            (std::vector<testsupport::WireField>{testsupport::WireField::Long(64),
                                                 testsupport::WireField::String("Pedro")}));
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GuildSheetsHandlersTest, CharacterInfoShowsTheActionsOfTheSheetsContext) {
  // The type has to be set before the message, since the buttons are checked right after it. The
  // sheet is not unloaded between rounds, so the second one must also hide the imgEchar button
  // that the first one showed.
  for (const int16_t type : {0, 1}) {
    SCOPED_TRACE(type);
    CharInfo.frmType = type;
    Deliver({Info("Juan")});
    frmCharInfo* sheet = ui::Forms::Find<frmCharInfo>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Button("imgEchar").Visible(), type == 0);
    EXPECT_EQ(sheet->Button("imgAceptar").Visible(), type == 1);
    EXPECT_EQ(sheet->Button("imgRechazar").Visible(), type == 1);
    EXPECT_EQ(sheet->Button("imgPeticion").Visible(), type == 1);
  }
}

TEST_F(GuildSheetsHandlersTest, AnUnknownRaceOrClassIsLoggedAfterTheNameAndTheSheetStaysHidden) {
  // The log grows over both rounds, so the expected count is carried along: 1 after the bad race,
  // 2 after the bad class.
  size_t records = 0;
  for (const bool badRace : {true, false}) {
    SCOPED_TRACE(badRace ? "race 9" : "class 99");
    // Closes the viewer left by the previous round, so that finding it at the end proves this
    // round's second message ran.
    if (frmUserRequest* viewer = ui::Forms::Find<frmUserRequest>()) viewer->Unload();
    ServerMsg::CharacterInfo m = Info("Juan");
    (badRace ? m.race : m.classNumber) = badRace ? 9 : 99;
    // The next message of the frame still runs.
    ASSERT_EQ(Deliver({m, ServerMsg::ShowUserRequest{"sigue"}}),
              Protocol::DispatchResult::Continue);
    frmCharInfo* sheet = ui::Forms::Find<frmCharInfo>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->IsVisible());
    // These two labels show where the handler stops: the name is already written when the lookup
    // fails, while the level still has its bare caption.
    EXPECT_EQ(sheet->Label("Nombre").Caption(), "Nombre: Juan");
    EXPECT_EQ(sheet->Label("Nivel").Caption(), "Nivel:");
    // One record more, under the handler's name.
    const std::string log = ErrorLog();
    size_t count = 0;
    for (size_t at = log.find("HandleCharacterInfo"); at != std::string::npos;
         at = log.find("HandleCharacterInfo", at + 1))
      ++count;
    EXPECT_EQ(count, ++records) << log;
    ASSERT_NE(ui::Forms::Find<frmUserRequest>(), nullptr);
    EXPECT_TRUE(ui::Forms::Find<frmUserRequest>()->IsVisible());
    // The next round then begins with a fresh sheet, with no name or other text left from this
    // one.
    sheet->Unload();
  }
}

}  // namespace
}  // namespace handlers_test
