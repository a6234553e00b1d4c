// The quest windows: picking a quest asks for its details, abandoning asks first and refuses
// with its message boxes, going back closes; accepting an offer tells the server, declining
// sends nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/frmQuestInfo.h"
#include "client/windows/frmQuests.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::WrittenField;
using Sent = std::vector<std::vector<WrittenField>>;

// Runs each test on a headless app with its forms, while what the forms send lands in writer and
// what they play lands in audio. The fakes are members, so they are built before SetUp, destroyed
// after TearDown, and outlive the app that uses them.
class QuestWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::App::Get().InitHeadless(800, 600); }
  void TearDown() override { ui::App::Get().Shutdown(); }

  // Rows are appended to whatever list the form already holds, so a caller that wants exactly
  // these names must have unloaded the previous frmQuests first.
  frmQuests& Quests(std::vector<std::string> names) {
    frmQuests& quests = ui::Forms::Get<frmQuests>();
    for (const std::string& name : names) quests.lstQuests().AddItem(name);
    quests.Show();
    // Cleared after Show, so the checks count only what the test itself triggers.
    writer.Clear();
    audio.Clear();
    return quests;
  }

  testsupport::ScopedFakeClock clock;
  testsupport::FakeWorldAudio audio;
  testsupport::RecordingWriter writer;
};

TEST_F(QuestWindowsTest, PickingAnotherQuestAsksForItsDetailsOnce) {
  frmQuests& quests = Quests({"Q1", "Q2", "Q3"});
  // Selecting from code asks for the details too; list index 1 goes out as quest 2, since the
  // message counts from one.
  quests.lstQuests().SetListIndex(1);
  EXPECT_EQ(writer.written(), (Sent{{WrittenField::I(284), WrittenField::I(2)}}));
  // A press on the third row asks for it; a press on the row already picked raises no Click in
  // the toolkit's single-selection list, so it asks nothing.
  const ui::Rect row = quests.lstQuests().WindowRect();
  const int rowHeight = quests.lstQuests().ItemHeight();
  ui::EventInjector in;
  for (int pass = 0; pass < 2; ++pass) {
    writer.Clear();
    // Skips two whole rows and lands halfway down the third: with a row height of 16 the press is
    // 42 below the top of the list, well inside that row.
    in.Click(row.x + 10, row.y + 2 + 2 * rowHeight + rowHeight / 2);
    ui::DoEvents();
    EXPECT_EQ(quests.lstQuests().ListIndex(), 2);
    EXPECT_EQ(writer.written(),
              pass == 0 ? (Sent{{WrittenField::I(284), WrittenField::I(3)}}) : Sent{})
        << "pass " << pass;
  }
  EXPECT_TRUE(audio.Of("effect").empty());
}

TEST_F(QuestWindowsTest, AbandonRefusesOrAsksAndOnlyYesSends) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    int selected;
    std::string box;  // the message box's text
    int flags;
    int answer;
    Sent sent;
  };
  // The literal is broken after \xBF because a hex escape takes in each hex digit that follows,
  // and the E of the next word is one.
  const std::string question =
      "\xBF"
      "Est\xE1s seguro que deseas abandonar la misi\xF3n?";
  const std::vector<Case> cases{
      {"empty list", {}, -1, "\xA1No tienes ninguna misi\xF3n!", ui::vbExclamation, ui::vbOK, {}},
      {"nothing selected",
       {"Q1", "Q2"},
       -1,
       "\xA1Primero debes seleccionar una misi\xF3n!",
       ui::vbExclamation,
       ui::vbOK,
       {}},
      {"No", {"Q1", "Q2"}, 1, question, ui::vbYesNo | ui::vbExclamation, ui::vbNo, {}},
      {"Yes",
       {"Q1", "Q2"},
       1,
       question,
       ui::vbYesNo | ui::vbExclamation,
       ui::vbYes,
       {{WrittenField::I(285), WrittenField::I(2)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmQuests& quests = Quests(c.names);
    if (c.selected >= 0) {
      quests.lstQuests().SetListIndex(c.selected);
      // Selecting has just asked for the quest's details; without this the No case would find that
      // message instead of nothing.
      writer.Clear();
    }
    ui::DialogScript script;
    // The answer is queued before the press, since the box is answered while the press is being
    // handled.
    script.Expect(c.answer);
    quests.Ctl("cAbandonar").Click.Emit();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, c.box);
    EXPECT_EQ(script.shown()[0].title, ui::ProgramTitle());
    EXPECT_EQ(script.shown()[0].buttons | script.shown()[0].icon, c.flags);
    EXPECT_EQ(writer.written(), c.sent);
    EXPECT_EQ(audio.Of("effect").size(), 1u);
    EXPECT_NE(ui::Forms::Find<frmQuests>(), nullptr);  // the window stays
    // The next case needs a fresh form, or its names would be added below these and the old
    // selection would remain.
    quests.Unload();
  }
}

TEST_F(QuestWindowsTest, BackAcceptAndDeclineClose) {
  struct Case {
    const char* what;
    bool offer;
    const char* label;
    Sent sent;
  };
  const std::vector<Case> cases{
      {"back", false, "cVolver", {}},
      {"accept", true, "cAceptar", {{WrittenField::I(282)}}},
      {"decline", true, "cRechazar", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The casts give both branches one type, which the conditional operator needs. Quests has
    // already shown its form; the Show below is for the offer.
    ui::Form& form = c.offer ? static_cast<ui::Form&>(ui::Forms::Get<frmQuestInfo>())
                             : static_cast<ui::Form&>(Quests({"Q1"}));
    form.Show();
    writer.Clear();
    audio.Clear();
    form.Ctl(c.label).Click.Emit();
    EXPECT_EQ(writer.written(), c.sent);
    ASSERT_EQ(audio.Of("effect").size(), 1u);
    EXPECT_EQ(audio.Of("effect")[0].name, "Click.wav");
    // Both are looked up, so a button that closed its own window but left or opened the other
    // would fail too.
    EXPECT_EQ(ui::Forms::Find<frmQuests>(), nullptr);
    EXPECT_EQ(ui::Forms::Find<frmQuestInfo>(), nullptr);
  }
}

TEST_F(QuestWindowsTest, TheDetailsBoxesAreReadOnlyAndKeepTheTextWhole) {
  const std::string text = "Misi\xF3n: Lobos\r\nDetalles: x\r\n";
  frmQuestInfo& offer = ui::Forms::Get<frmQuestInfo>();
  offer.txtInfo().SetText(text);
  EXPECT_EQ(offer.txtInfo().Text(), text);
  EXPECT_TRUE(offer.txtInfo().Locked());
  EXPECT_TRUE(offer.txtInfo().MultiLine());
  EXPECT_TRUE(ui::Forms::Get<frmQuests>().txtInfo().Locked());
  EXPECT_EQ(ui::Forms::Get<frmQuestInfo>().Ctl<ui::Label>("cAceptar").Caption(), " Aceptar");
}

}  // namespace
