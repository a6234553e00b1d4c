// The windowless message box: its text conversion, and the stderr answer when SDL video cannot
// start.
#include "platform/ui/SystemMsgBox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/ui/MsgBox.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because setenv may overwrite the storage getenv points to.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set, which is different from set to an empty
    // value, so it is removed again.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SystemMsgBox, TextBecomesUtf8WithPlainLineFeeds) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"uno\r\ndos", "uno\ndos"},
      {"uno\n\rdos", "uno\ndos"},
      {"uno\ndos", "uno\ndos"},
      {"uno\r\n\r\ndos", "uno\n\ndos"},
      {"uno\r", "uno\r"},  // a lone CR is not a pair
      {"Librer\xED"
       "as",
       "Librer\xC3\xAD"
       "as"},
      {"", ""},
  };
  // CR LF and LF CR each become one LF, so two pairs give two. The byte \xED becomes the two bytes
  // C3 AD; its literal is split because the "a" after it would be read as a hex digit.
  for (const Case& c : cases) EXPECT_EQ(ui::SystemMsgBoxText(c.in), c.out) << c.in;
}

TEST(SystemMsgBox, WithoutVideoTheTextGoesToStderrAndTheAnswerLetsTheProgramGoOn) {
  // An unknown driver name makes SDL's video start fail, so no real window opens and waits for a
  // click.
  ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  ui::InstallSystemMsgBox();
  struct Case {
    int flags;
    int answer;
  };
  const Case cases[] = {
      {ui::vbOKOnly | ui::vbInformation, ui::vbOK},
      {ui::vbYesNo | ui::vbQuestion, ui::vbYes},
      {ui::vbOKCancel | ui::vbCritical, ui::vbOK},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int answer = ui::MsgBox("Instalaci\xF3n completa", c.flags, "Quennet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quennet: Instalaci\xC3\xB3n completa\n");
    EXPECT_EQ(answer, c.answer) << c.flags;
  }
  // The sink is shared by the whole process, so it is removed to give later tests the headless
  // default back.
  ui::SetMsgBoxSink(nullptr);
}

TEST(SystemMsgBox, ButtonsFollowTheFlagsWithTheDrawnBoxCaptions) {
  int cancel = 0;
  auto buttons = ui::MsgBoxButtons(ui::vbYesNo | ui::vbExclamation, &cancel);
  ASSERT_EQ(buttons.size(), 2u);
  // The captions are still Windows-1252 here: \xED is a single byte, not UTF-8.
  EXPECT_EQ(buttons[0].caption, "S\xED");
  EXPECT_EQ(buttons[0].result, ui::vbYes);
  EXPECT_EQ(buttons[1].result, ui::vbNo);
  // The cancel result is vbNo for a Yes/No box, which has no Cancel button, vbCancel where there
  // is one, and vbOK for a lone OK.
  EXPECT_EQ(cancel, ui::vbNo);
  buttons = ui::MsgBoxButtons(ui::vbRetryCancel, &cancel);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].caption, "Reintentar");
  EXPECT_EQ(cancel, ui::vbCancel);
  buttons = ui::MsgBoxButtons(ui::vbOKOnly, &cancel);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].caption, "Aceptar");
  EXPECT_EQ(cancel, ui::vbOK);
}

}  // namespace
