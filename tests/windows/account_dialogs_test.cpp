// The in-game account dialogs: the delete dialog's checks, question and message, and the
// password dialog's comparison and the passwords as the login would send them.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/core/GameIni.h"
#include "client/core/GameIni_Index.h"
#include "client/core/GrhTable.h"
#include "client/core/Mod_General.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/windows/frmBorrarPersonaje.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/Protocol_Handlers_Login.h"
#include "client/windows/frmCambioRostro.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmNewPassword.h"
#include "client/windows/modConectarCaida.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/RichTextBox.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::WireField;

// Drives the delete, password and face dialogs headlessly and compares what they show, print and
// send. A test fills a dialog's boxes, scripts the answers to its message boxes, calls the click
// handler and lets DoEvents finish the unloading. Results are then read from the recording writer,
// the console and the dialog script. Forms, session, world and link hooks are process-wide, so
// tests unload or reset what they touched before the next row or test.
class AccountDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    modConectarCaida::Links.Reset();
    // Silences the dialogs by default; the click-sound test puts its own recorder here.
    modConectarCaida::Links.PlayEffect = [](const std::string&) {};
    // The console is a member of the fixture and is handed over by address, so TearDown withdraws
    // it before the member is destroyed.
    Mod_General::SetMainConsole(&console);
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
  }
  void TearDown() override {
    Mod_General::SetMainConsole(nullptr);
    ui::App::Get().Shutdown();
    modConectarCaida::Links.Reset();
  }
  // Joins the styled runs without separators, so a single notice can be compared as one string.
  std::string ConsoleText() const {
    std::string text;
    for (const ui::StyledRun& run : console.Runs()) text += run.text;
    return text;
  }

  testsupport::ScopedFakeClock clock;
  testsupport::RecordingWriter writer;
  ui::RichTextBox console;
};

TEST_F(AccountDialogsTest, DeleteChecksAskAndSend) {
  struct Row {
    const char *name, *email, *pass, *pin;
    std::string notice;        // "" when the question is asked
    std::optional<int> answer;  // the question's answer
    std::vector<WireField> sent;
  };
  const std::vector<Row> rows = {
      {"ab", "a@b.cd", "x", "1", "Nick demasiado corto.", {}, {}},
      {"abc", "a@b.", "x", "1", "Email demasiado corto.", {}, {}},
      {"abc", "a@b.c", "", "1", "Contrase\xF1" "a demasiada corta.", {}, {}},
      {"abc", "a@b.c", "x", "", "PIN demasiado corto.", {}, {}},
      {" abc ", "a@b.cd", "x", "1", "", ui::vbYes,
       {WireField::Long(267), WireField::String("abc"), WireField::String("x"),
        WireField::String("1"), WireField::String("a@b.cd")}},
      {" abc ", "a@b.cd", "x", "1", "", ui::vbNo, {}},
  };
  for (const Row& r : rows) {
    // Names and e-mails only: a password or PIN never reaches test output.
    SCOPED_TRACE(std::string(r.name) + "/" + r.email);
    // Writer and console are emptied per row, since the checks below expect at most this row's
    // message and notice.
    writer.Clear();
    console.Clear();
    frmBorrarPersonaje& dialog = ui::Forms::Get<frmBorrarPersonaje>();
    dialog.Show();
    dialog.txtNick().SetText(r.name);
    dialog.txtEmail().SetText(r.email);
    dialog.txtPass().SetText(r.pass);
    dialog.txtPin().SetText(r.pin);
    ui::DialogScript script;
    // The script must exist before the click, because the question is answered while the click
    // handler is still running. The question quotes the name with its blanks as typed, while the
    // message carries the trimmed "abc".
    if (r.answer) script.Expect(*r.answer, "Est\xE1s seguro de borrar a \" abc \"?");
    dialog.imgAceptar_Click();
    ui::DoEvents();
    // Either answer closes the dialog; only Yes also sends. A notice instead leaves it open for
    // correction.
    if (r.notice.empty()) {
      ASSERT_EQ(script.shown().size(), 1U);
      EXPECT_EQ(script.shown()[0].title, "Borrar personaje");
      EXPECT_FALSE(ui::Forms::IsLoaded<frmBorrarPersonaje>());
    } else {
      EXPECT_EQ(ConsoleText(), r.notice);
      const std::vector<ui::StyledRun> runs = console.Runs();
      ASSERT_FALSE(runs.empty());
      const ui::StyledRun& run = runs.front();
      // Red sits in the lowest byte, then green, then blue. The mask drops the top byte, which is
      // not part of the comparison.
      EXPECT_EQ(run.style.color & 0xFFFFFF, 65U | (190U << 8) | (156U << 16));  // RGB(65, 190, 156)
      EXPECT_FALSE(run.style.bold);
      EXPECT_FALSE(run.style.italic);
      EXPECT_TRUE(ui::Forms::IsVisible<frmBorrarPersonaje>());
      // A refused dialog is still loaded, so it is unloaded here to give the next row a fresh one.
      ui::Forms::Get<frmBorrarPersonaje>().Unload();
      ui::DoEvents();
    }
    if (r.sent.empty()) {
      EXPECT_TRUE(writer.messages().empty());
    } else {
      ASSERT_EQ(writer.messages().size(), 1U);
      // Printed whole, the message hides the password and the PIN.
      EXPECT_TRUE(writer.messages()[0].fields == r.sent)
          << testing::PrintToString(writer.messages()[0]);
    }
  }
}

// Two equal passwords are not enough: they are also trimmed and must leave something to send.
TEST_F(AccountDialogsTest, PasswordDialogComparesAndSendsWhatTheLoginCouldSend) {
  struct Row {
    const char *old, *first, *second;
    const char* box;  // the message box's text, "" for none
    std::vector<WireField> sent;
  };
  // The third row types two blanks twice: they match, but nothing is left after trimming, so the
  // empty-password message comes up. The last row shows that blanks and tabs around the passwords,
  // the old one included, do not reach the message.
  const std::vector<Row> rows = {
      {"vieja", "a", "b", "Las contrase\xF1" "as no coinciden", {}},
      {"vieja", "clave", "clave", "",
       {WireField::Long(106), WireField::String("vieja"), WireField::String("clave")}},
      {"vieja", "  ", "  ", "Ingrese un password.", {}},
      {" vieja\t", " clave ", " clave ", "",
       {WireField::Long(106), WireField::String("vieja"), WireField::String("clave")}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));  // the passwords stay out of test output
    writer.Clear();
    frmNewPassword& dialog = ui::Forms::Get<frmNewPassword>();
    dialog.Show();
    dialog.Text1().SetText(r.old);
    dialog.Text2().SetText(r.first);
    dialog.Text3().SetText(r.second);
    ui::DialogScript script;
    // Only rows with a message box script an answer; the others check below that no box was shown
    // at all.
    if (*r.box != '\0') script.Expect(ui::vbOK, r.box);
    dialog.imgAceptar_Click();
    ui::DoEvents();
    if (*r.box != '\0') {
      // An ASSERT, because the lines below index the first shown box.
      ASSERT_EQ(script.shown().size(), 1U);
      EXPECT_EQ(script.shown()[0].title, "Cambiar Contrase\xF1" "a");
      EXPECT_EQ(script.shown()[0].icon, ui::vbCritical);
      EXPECT_TRUE(writer.messages().empty());
      EXPECT_TRUE(ui::Forms::IsVisible<frmNewPassword>());
      ui::Forms::Get<frmNewPassword>().Unload();
      ui::DoEvents();
    } else {
      EXPECT_TRUE(script.shown().empty());
      ASSERT_EQ(writer.messages().size(), 1U);
      // Compared inside EXPECT_TRUE on purpose: EXPECT_EQ would print both field lists, passwords
      // included, when the row fails.
      EXPECT_TRUE(writer.messages()[0].fields == r.sent)
          << testing::PrintToString(writer.messages()[0]);
      EXPECT_FALSE(ui::Forms::IsLoaded<frmNewPassword>());
    }
  }
}

// The clipboard is checked indirectly. A known word is copied from the plain name box, copy and
// cut are tried on the secret box, and a paste into the name box must still give the known word.
TEST_F(AccountDialogsTest, OnlyTheSecretBoxesAreMaskedAndTheirTextsCannotBeCopied) {
  frmBorrarPersonaje& erase = ui::Forms::Get<frmBorrarPersonaje>();
  erase.Show();
  frmNewPassword& change = ui::Forms::Get<frmNewPassword>();
  change.Show();
  ui::DoEvents();
  EXPECT_EQ(erase.txtNick().PasswordChar(), 0);
  EXPECT_EQ(erase.txtEmail().PasswordChar(), 0);
  struct Secret {
    ui::Form* form;
    ui::TextBox* box;
  };
  const std::vector<Secret> secrets = {{&erase, &erase.txtPass()},   {&erase, &erase.txtPin()},
                                       {&change, &change.Text1()}, {&change, &change.Text2()},
                                       {&change, &change.Text3()}};
  ui::EventInjector inject;
  for (const Secret& s : secrets) {
    SCOPED_TRACE(s.form->Name() + "." + s.box->Name());
    EXPECT_EQ(s.box->PasswordChar(), '*');
    // Something known on the clipboard, copied from the plain name box.
    erase.txtNick().SetFocus();
    erase.txtNick().SetText("kept");
    erase.txtNick().SetSelStart(0);
    erase.txtNick().SetSelLength(4);
    // Character 3 is Ctrl+C; further down, 24 is Ctrl+X and 22 is Ctrl+V.
    inject.KeyPress(3);
    ui::DoEvents();
    s.box->SetFocus();
    s.box->SetText("");
    inject.Type("hidden");
    ui::DoEvents();
    // Drawing has to happen before the recorded text can be looked up by form and control name.
    // Six typed letters must appear as six asterisks.
    ui::App::Get().Compose();
    const auto* drawn = ui::App::Get().Recording()->Find(s.form->Name(), s.box->Name());
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->text == "******") << "the box is drawn without its mask";
    // Copy and cut of the whole text leave the clipboard and the box as they were.
    s.box->SetSelStart(0);
    s.box->SetSelLength(6);
    inject.KeyPress(3);
    // Selected again so that the cut covers all six letters, whatever the copy did to the
    // selection.
    s.box->SetSelStart(0);
    s.box->SetSelLength(6);
    inject.KeyPress(24);
    ui::DoEvents();
    EXPECT_TRUE(s.box->Text() == "hidden") << "the masked text changed";
    erase.txtNick().SetFocus();
    // Emptied first, so the text found after the paste comes from the clipboard alone.
    erase.txtNick().SetText("");
    inject.KeyPress(22);
    ui::DoEvents();
    EXPECT_EQ(erase.txtNick().Text(), "kept");
  }
}

// Sounds are collected by name through the PlayEffect hook. Cancelling the password dialog is the
// silent case; its accept button, and the buttons tried on the other two dialogs, each add one
// click.
TEST_F(AccountDialogsTest, TheDialogsImagesClickExceptThePasswordCancel) {
  std::vector<std::string> sounds;
  modConectarCaida::Links.PlayEffect = [&](const std::string& name) { sounds.push_back(name); };
  const std::vector<std::string> click{"Click.wav"};

  frmNewPassword& change = ui::Forms::Get<frmNewPassword>();
  change.Show();
  ui::DoEvents();
  change.Text1().SetText("vieja");
  change.Text2().SetText("nueva");
  change.Text3().SetText("nueva");
  // All three boxes are filled with values that accept would send, so the empty writer shows that
  // cancel discards them.
  change.ImgCancelar_Click();
  ui::DoEvents();
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmNewPassword>());
  EXPECT_TRUE(writer.messages().empty());
  ui::Forms::Get<frmNewPassword>().Show();
  ui::DoEvents();
  {
    // The scope ends the script before later steps. This dialog was loaded anew with empty boxes:
    // both new passwords match as empty texts, so the message is the one about a missing password.
    ui::DialogScript script;
    script.Expect(ui::vbOK, "Ingrese un password.");
    ui::Forms::Get<frmNewPassword>().imgAceptar_Click();
  }
  EXPECT_EQ(sounds, click);
  ui::Forms::Get<frmNewPassword>().Unload();

  sounds.clear();
  frmBorrarPersonaje& erase = ui::Forms::Get<frmBorrarPersonaje>();
  erase.Show();
  ui::DoEvents();
  erase.imgAceptar_Click();  // "Nick demasiado corto."
  EXPECT_EQ(sounds, click);
  erase.imgCerrar_Click();
  ui::DoEvents();
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav", "Click.wav"}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmBorrarPersonaje>());

  sounds.clear();
  // The face dialog works from session and world state, so leftovers are cleared and gender and
  // race 1 are set, a pair that has a range of heads.
  World.Reset();
  Session.Reset();
  UserStatus.Reset();
  Session.UserGender = 1;
  Session.UserRace = 1;
  frmCambioRostro& face = ui::Forms::Get<frmCambioRostro>();
  face.Show();
  ui::DoEvents();
  face.DirPJ_Click(0);
  face.DirPJ_Click(1);
  {
    ui::DialogScript script;
    // Answering No keeps the dialog open, so its close button can still be clicked below.
    script.Expect(ui::vbNo);
    face.ImgCambiarHead_Click();
  }
  face.imgCerrar_Click();
  ui::DoEvents();
  // Four clicks: two arrows, the change button and the close button.
  EXPECT_EQ(sounds, std::vector<std::string>(4, "Click.wav"));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCambioRostro>());
  EXPECT_TRUE(writer.messages().empty());
  Session.Reset();
}

TEST_F(AccountDialogsTest, ThePasswordCommandOpensTheDialogOnceOverTheMainWindow) {
  const frmMain& main = ui::Forms::Get<frmMain>();
  // Cleared first, so the ASSERT below proves that InstallOpener filled the hook.
  ProtocolCmdParse::Windows.ShowNewPassword = nullptr;
  frmNewPassword::InstallOpener();
  ASSERT_TRUE(ProtocolCmdParse::Windows.ShowNewPassword);
  ProtocolCmdParse::Windows.ShowNewPassword();
  ui::DoEvents();
  ASSERT_TRUE(ui::Forms::IsVisible<frmNewPassword>());
  frmNewPassword& dialog = ui::Forms::Get<frmNewPassword>();
  EXPECT_EQ(dialog.Owner(), &main);
  // A second command keeps what is typed: the same dialog comes forward.
  dialog.Text1().SetText("x");
  ProtocolCmdParse::Windows.ShowNewPassword();
  ui::DoEvents();
  // The same address means the second command reused the loaded form, and the text typed before is
  // still in it.
  EXPECT_EQ(&ui::Forms::Get<frmNewPassword>(), &dialog);
  EXPECT_TRUE(dialog.Text1().Text() == "x");
  // The hook is global, so it is emptied again for the tests that follow.
  ProtocolCmdParse::Windows.ShowNewPassword = nullptr;
}

TEST(FaceHeads, NextHeadWalksTheRangeOfGenderAndRace) {
  struct Row {
    uint8_t gender, race;
    int16_t head;
    bool forward;
    int16_t next;
  };
  // Gender 1 with race 1 covers heads 1 to 26: stepping forward from 26 wraps to 1, and back from
  // 1 wraps to 26. A head outside the range goes to one fixed end whatever the direction, and the
  // end depends on the race: 50 becomes 1 for race 1 but 111 for race 2. A gender or race without
  // a range gives 0.
  const std::vector<Row> rows = {
      {1, 1, 26, true, 1},     {1, 1, 1, false, 26},    {1, 2, 102, false, 111},
      {2, 5, 370, true, 371},  {2, 5, 371, true, 370},  {1, 1, 50, true, 1},
      {1, 1, 50, false, 1},    {1, 2, 50, true, 111},   {1, 2, 50, false, 111},
      {1, 1, 5, true, 6},      {1, 6, 1, true, 0},      {3, 1, 1, true, 0},
      {2, 3, 279, true, 270},  {1, 4, 401, false, 406},
  };
  for (const Row& r : rows) {
    // The casts to int make gender and race print as numbers; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(frmCambioRostro::NextHead(r.gender, r.race, r.head, r.forward), r.next)
        << "gender " << int(r.gender) << " race " << int(r.race) << " head " << r.head;
  }
}

// Follows one choice from the character's own head to the message, then repeats the click as a
// dead user.
TEST_F(AccountDialogsTest, FaceDialogOffersTheOwnHeadAndConfirmsTheChoice) {
  Session.Reset();
  UserStatus.Reset();
  World.Reset();
  Session.UserGender = 1;
  Session.UserRace = 1;
  World.OwnCharIndex = 3;
  World.CharacterTable(3).HeadNum = 26;
  frmCambioRostro& dialog = ui::Forms::Get<frmCambioRostro>();
  dialog.Show();
  ui::DoEvents();
  EXPECT_EQ(dialog.OfferedHead, 26);
  // Index 1 steps forward. The own head 26 is the last of its range, so the next offer wraps to 1.
  dialog.DirPJ_Click(1);
  EXPECT_EQ(dialog.OfferedHead, 1);
  {
    ui::DialogScript script;
    script.Expect(ui::vbNo, "\xBF" "Estas seguro que deseas cambiar el rostro?");
    dialog.ImgCambiarHead_Click();
    // at(0) throws if no question was shown, so the test fails instead of reading past the end.
    EXPECT_EQ(script.shown().at(0).title, "Atencion!");
  }
  EXPECT_TRUE(writer.messages().empty());
  EXPECT_TRUE(ui::Forms::IsVisible<frmCambioRostro>());
  {
    ui::DialogScript script;
    script.Expect(ui::vbYes);
    dialog.ImgCambiarHead_Click();
  }
  ASSERT_EQ(writer.messages().size(), 1U);
  // The second field is the head on offer, 1, and not the 26 the character still wears.
  EXPECT_EQ(writer.messages()[0].fields,
            (std::vector<WireField>{WireField::Long(278), WireField::Long(1)}));
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCambioRostro>());
  // Dead: the line and nothing sent.
  writer.Clear();
  // No script is set up here, because a dead user gets the console line and the question is not
  // asked.
  UserStatus.UserDead = true;
  frmCambioRostro& again = ui::Forms::Get<frmCambioRostro>();
  again.Show();
  ui::DoEvents();
  again.ImgCambiarHead_Click();
  EXPECT_TRUE(writer.messages().empty());
  EXPECT_NE(ConsoleText().find("Est\xE1s muerto!!"), std::string::npos);
  UserStatus.Reset();
  World.Reset();
  Session.Reset();
}

// The interval is the walk's duration divided by its frame count, rounded to the nearest whole
// number with halves going to the even one: 7.5 / 3 = 2.5 gives 2.
TEST_F(AccountDialogsTest, ThePreviewTimerTakesTheWalkCycleOverItsFrames) {
  // The own body (1) walks south with graphic 2, whose cycle and frame count each row sets.
  struct Row {
    float cycle;
    int16_t frames;
    int interval;  // after activation; 0 is the design value, left alone
  };
  const std::vector<Row> rows = {
      {500, 3, 167},  // 166.67: rounded, not cut
      {2.5F, 1, 2},   // a half goes to the even side
      {7.5F, 3, 2},
      // Cycles no timer could hold leave the preview still instead of overflowing the interval.
      {3e38F, 2, 0},
      {std::numeric_limits<float>::infinity(), 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cycle);
    World.Reset();
    // Bounds are inclusive, so 0 to 2 makes graphic 2 the last valid entry.
    Mod_TileEngine::GrhTable.ReDim(0, 2);
    Mod_TileEngine::GrhEntry& walk = Mod_TileEngine::GrhTable(2);
    walk = {};
    walk.FrameCount = r.frames;
    walk.FrameList.ReDim(1, r.frames);
    // Every frame points back at graphic 2, so the walk needs no other table entry.
    for (int i = 1; i <= r.frames; ++i) walk.FrameList(i) = 2;
    walk.Duration = r.cycle;
    GameIni::Data.Reset();
    GameIni::Data.BodyTable.ReDim(1, 1);
    GameIni::Data.BodyTable(1).Walk.Heading(3).GrhIndex = 2;
    World.OwnCharIndex = 1;
    World.CharacterTable(1).BodyNum = 1;
    frmCambioRostro& dialog = ui::Forms::Get<frmCambioRostro>();
    dialog.Show();
    // The interval is set on activation, which these events deliver; the dialog is unloaded after
    // each row so that the next Show activates a new one.
    ui::DoEvents();
    EXPECT_EQ(dialog.Ctl<ui::Timer>("tAnimacion").Interval(), r.interval);
    dialog.Unload();
    ui::DoEvents();
  }
  World.Reset();
  GameIni::Data.Reset();
  // The graphics table is global, so the made-up walk is removed for later tests.
  Mod_TileEngine::GrhTable = {};
}

// With the world just reset there is no own character to take a head from, and the dialog must
// still open, offering 0.
TEST_F(AccountDialogsTest, AFaceDialogBeforeTheOwnIndexOffersNothing) {
  World.Reset();
  frmCambioRostro& dialog = ui::Forms::Get<frmCambioRostro>();
  dialog.Show();
  ui::DoEvents();
  EXPECT_EQ(dialog.OfferedHead, 0);
}

// The handlers are called directly with decoded fields. The last two values of the special form
// become gender and race, and the offered head comes from the own character.
TEST_F(AccountDialogsTest, HandlersOpenTheDialogsOverTheMainWindow) {
  const frmMain& main = ui::Forms::Get<frmMain>();
  Session.Reset();
  World.Reset();
  World.OwnCharIndex = 2;
  World.CharacterTable(2).HeadNum = 272;
  Protocol::HandleShowSpecialForm({1, 2, 3});
  ui::DoEvents();
  EXPECT_EQ(Session.UserGender, 2);
  EXPECT_EQ(Session.UserRace, 3);
  ASSERT_TRUE(ui::Forms::IsVisible<frmCambioRostro>());
  frmCambioRostro& face = ui::Forms::Get<frmCambioRostro>();
  EXPECT_EQ(face.OfferedHead, 272);
  EXPECT_EQ(face.Owner(), &main);
  Protocol::HandleShowBorrarPjForm({});
  // Called twice on purpose: a repeated request must leave the dialog open and owned by the main
  // window.
  Protocol::HandleShowBorrarPjForm({});
  ui::DoEvents();
  ASSERT_TRUE(ui::Forms::IsVisible<frmBorrarPersonaje>());
  EXPECT_EQ(ui::Forms::Get<frmBorrarPersonaje>().Owner(), &main);
  World.Reset();
  Session.Reset();
}

}  // namespace
