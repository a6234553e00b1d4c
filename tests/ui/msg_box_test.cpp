// Tests of the message-box seam: the program title for untitled boxes and the headless default.
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Seams.h"

namespace {

// Sets the program title for one test and puts the empty start value back afterwards.
class ScopedProgramTitle {
 public:
  explicit ScopedProgramTitle(const std::string& title) { ui::SetProgramTitle(title); }
  // The title is shared by the whole process, so it must be reset even when a fatal assertion
  // leaves the test early. It goes back to empty, not to the previous title, so two of these
  // should not be nested.
  ~ScopedProgramTitle() { ui::SetProgramTitle(""); }
};

TEST(MsgBox, ProgramTitleIsEmptyUntilSet) {
  // This relies on earlier tests in the same process having put the empty title back.
  EXPECT_EQ(ui::ProgramTitle(), "");
  ScopedProgramTitle title("Brannoch");
  EXPECT_EQ(ui::ProgramTitle(), "Brannoch");
}

TEST(MsgBox, UntitledBoxesCarryTheProgramTitle) {
  ScopedProgramTitle title("Brannoch");
  testsupport::MsgBoxRecorder recorder;
  // One answer is scripted and the first box uses it up; the two boxes after it get vbOK.
  recorder.Script(ui::vbNo);
  EXPECT_EQ(ui::MsgBox("\xBFSalir?", ui::vbYesNo | ui::vbQuestion), ui::vbNo);
  EXPECT_EQ(ui::MsgBox("Hecho"), ui::vbOK);
  EXPECT_EQ(ui::MsgBox("Aviso", ui::vbExclamation, "Otro"), ui::vbOK);
  ASSERT_EQ(recorder.boxes().size(), 3u);
  EXPECT_EQ(recorder.boxes()[0].prompt, "\xBFSalir?");
  EXPECT_EQ(recorder.boxes()[0].flags, ui::vbYesNo | ui::vbQuestion);
  EXPECT_EQ(recorder.boxes()[0].title, "Brannoch");
  EXPECT_EQ(recorder.boxes()[1].title, "Brannoch");
  EXPECT_EQ(recorder.boxes()[2].title, "Otro");
}

TEST(MsgBox, HeadlessDefaultWritesToStderrAndLetsTheProgramGoOn) {
  struct Case {
    int flags;
    int answer;
  };
  // The headless answer is the agreeing button, OK or Yes, whatever icon flag is added.
  const Case cases[] = {
      {ui::vbOKOnly, ui::vbOK},
      {ui::vbOKCancel | ui::vbCritical, ui::vbOK},
      {ui::vbYesNo, ui::vbYes},
      {ui::vbYesNoCancel | ui::vbQuestion, ui::vbYes},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int answer = ui::MsgBox("hello", c.flags, "T");
    // Reading the text also ends the capture, which gtest needs before the next round can start
    // another.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: hello\n") << c.flags;
    EXPECT_EQ(answer, c.answer) << c.flags;
  }
}

TEST(MsgBox, HeadlessTextIsShownAsUtf8) {
  ScopedProgramTitle title("Brannoch");
  testing::internal::CaptureStderr();
  ui::MsgBox("Nombre inv\xE1lido");  // Windows-1252 a acute
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Brannoch: Nombre inv\xC3\xA1lido\n");
}

TEST(MsgBox, RemovingTheSinkRestoresTheHeadlessDefault) {
  {
    testsupport::MsgBoxRecorder recorder;
    testing::internal::CaptureStderr();
    ui::MsgBox("to the recorder", ui::vbOKOnly, "T");
    // Nothing on stderr shows that the recorder took the box in place of the headless default.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(recorder.boxes().size(), 1u);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui::MsgBox("after", ui::vbYesNo, "T"), ui::vbYes);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: after\n");

  // An empty sink installed directly does the same.
  ui::SetMsgBoxSink([](const std::string&, int, const std::string&) { return ui::vbCancel; });
  EXPECT_EQ(ui::MsgBox("x", ui::vbOKCancel, "T"), ui::vbCancel);
  ui::SetMsgBoxSink({});
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui::MsgBox("x", ui::vbOKCancel, "T"), ui::vbOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: x\n");
}

}  // namespace
