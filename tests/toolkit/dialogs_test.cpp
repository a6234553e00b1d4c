// The drawn message box with a prompt taller than the window, the input box that tells a
// cancel from an empty answer, and their texts fitting at the faces the machine resolves.
#include "platform/ui/Dialogs.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "tests/support/TextFit.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// Each test installs an OnModal hook that plays the user. The hook receives the shown form,
// inspects it and then injects the input that ends it, because the call that opened the box does
// not return before that.
class DialogsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ui::InstallModalMsgBox();
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, and those are gone by now, so the
    // hook is dropped before anything else is torn down.
    ui::TestHooks::OnModal(nullptr);
    ToolkitTest::TearDown();
  }
};

TEST_F(DialogsTest, APromptTallerThanTheWindowScrollsInsideTheBox) {
  std::string prompt;
  // 200 numbered lines and a last one without a line break make the 201 lines expected from the
  // layout.
  for (int i = 0; i < 200; ++i) prompt += "linea " + std::to_string(i) + "\r\n";
  prompt += "la ultima";
  bool checked = false;
  ui::TestHooks::OnModal([&](ui::Form& box) {
    EXPECT_LE(box.Height(), 584);
    auto* text = dynamic_cast<ui::TextBox*>(box.FindControl("txtPrompt"));
    // A failed ASSERT leaves only this lambda, not the test; checked then stays false.
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->Locked());
    EXPECT_EQ(text->TopLine(), 0);
    const ui::Rect r = text->WindowRect();
    // Wheel takes no position, so the pointer has to be over the text first. A turn of 100 is
    // meant to overshoot, so that TopLine has to stop at the end: with 30 visible lines it would
    // be 171, as 171 + 30 = 201.
    inject.MouseMove(r.x + 20, r.y + 20);
    inject.Wheel(-100);
    ui::DoEvents();
    const int lines = static_cast<int>(text->Layout().size());
    EXPECT_EQ(lines, 201);
    EXPECT_EQ(text->TopLine() + text->VisibleLines(), lines);  // the last line shows
    checked = true;
    inject.PressKey(ui::vbKeyReturn);  // Enter still answers
  });
  EXPECT_EQ(ui::MsgBox(prompt, ui::vbOKCancel, "Largo"), ui::vbOK);
  EXPECT_TRUE(checked);
}

TEST_F(DialogsTest, InputBoxOrCancelTellsACancelFromAnEmptyAnswer) {
  struct Case {
    const char* what;
    std::function<void(ui::Form&)> answer;
    // An accepted blank is an optional holding "", a cancel is nullopt; comparing whole optionals
    // keeps the two apart.
    std::optional<std::string> result;
  } cases[] = {
      {"Aceptar with a text",
       [this](ui::Form&) {
         inject.Type("hola");
         inject.PressKey(ui::vbKeyReturn);
       },
       "hola"},
      {"Aceptar with nothing",
       [this](ui::Form& f) {
         f.Ctl<ui::TextBox>("txtInput").SetText("");
         inject.PressKey(ui::vbKeyReturn);
       },
       ""},
      {"Cancelar", [this](ui::Form& f) { inject.Click(f, "cmdButton", 1); }, std::nullopt},
      {"Esc", [this](ui::Form&) { inject.PressKey(ui::vbKeyEscape); }, std::nullopt},
      {"the close box", [](ui::Form& f) { f.UnloadWithReason(ui::vbFormControlMenu); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::TestHooks::OnModal(c.answer);
    EXPECT_EQ(ui::InputBoxOrCancel("Nombre:", "Titulo", ""), c.result);
  }
  // InputBox keeps answering "" for a cancel.
  ui::TestHooks::OnModal([this](ui::Form&) { inject.PressKey(ui::vbKeyEscape); });
  // The default is "x" here, so an empty answer can only come from the cancel and not from the
  // default being handed back.
  EXPECT_EQ(ui::InputBox("Nombre:", "Titulo", "x"), "");
  // Scripted.
  ui::TestHooks::OnModal(nullptr);
  ui::DialogScript script;
  // The answers are used up in this order, one for each call.
  script.ExpectInput(std::nullopt).ExpectInput("pepe");
  EXPECT_EQ(ui::InputBoxOrCancel("Nombre:"), std::nullopt);
  EXPECT_EQ(ui::InputBoxOrCancel("Nombre:"), "pepe");
}

// Every set of buttons, a short and a wrapped prompt, the titles the programs give; and the
// input box.
TEST_F(DialogsTest, EveryBoxShowsItsTextsWhole) {
  std::vector<testsupport::Misfit> misfits;
  int shown = 0;
  ui::TestHooks::OnModal([&](ui::Form& box) {
    ++shown;
    for (const auto& m : testsupport::TextsThatDoNotFit(box)) misfits.push_back(m);
    inject.PressKey(ui::vbKeyEscape);
  });
  // The literal is split after \xBF because the D and e of the next word are hex digits and would
  // be read as part of the escape.
  const std::string longPrompt =
      "La descarga se realiz\xF3 exitosamente. \xBF"
      "Desea ejecutar Brannoch ahora mismo? Los "
      "cambios se aplicar\xE1n la pr\xF3xima vez que inicie el cliente.";
  for (int buttons :
       {ui::vbOKOnly, ui::vbOKCancel, ui::vbYesNoCancel, ui::vbYesNo, ui::vbRetryCancel}) {
    for (const std::string& prompt : {std::string("Pin inv\xE1lido"), longPrompt}) {
      for (const char* title : {"Brannoch", "Updater Brannoch", "Korrim"})
        ui::MsgBox(prompt, buttons | ui::vbExclamation, title);
    }
  }
  ui::InputBoxOrCancel("Cantidad de oro a depositar:", "Brannoch", "");
  ui::TestHooks::OnModal(nullptr);
  // 5 button sets, 2 prompts and 3 titles give 30 boxes, and the input box makes 31. Without this
  // count an empty misfit list could also mean that the hook never ran.
  EXPECT_EQ(shown, 5 * 2 * 3 + 1);
  EXPECT_TRUE(misfits.empty()) << testsupport::Describe(misfits);
}

}  // namespace
}  // namespace toolkit_test
