// The console routines on the rich-text model: append, replace, delete and clear.
#include <gtest/gtest.h>

#include "tests/support/Seams.h"

#include <string>
#include <vector>

#include "client/core/ClsDialogsGuild.h"
#include "client/core/Mod_General.h"
#include "client/core/mod_Strings.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/RichTextBox.h"

namespace {

// Runs the console routines against a RichTextBox and compares the text, the style of characters,
// the lock state and the refresh count that result. Fill gives a console its starting content,
// then a test makes one or more calls and reads the console back. Append calls get their console
// as an argument, while replace, delete and clear can also work on the one registered with
// SetMainConsole. That registration and GuildDialogs are shared by the whole process, so a test
// that registers a console must unregister it before the console goes out of scope.
constexpr uint32_t kRed = 0x0000FF;
// Red sits in the lowest byte and blue in the third, so the parts 1, 2, 3 give 0x030201.
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

// Fills a console with pieces of text, each in its own style.
void Fill(ui::RichTextBox& console,
          const std::vector<std::pair<std::string, ui::TextStyle>>& parts) {
  ui::RichFragment fragment;
  for (const auto& [text, style] : parts) {
    fragment.text += text;
    // There is one style entry for each character, so this vector must grow by exactly the length
    // of the text added above.
    fragment.styles.insert(fragment.styles.end(), text.size(), style);
  }
  console.SetContent(fragment);
}

// The upper edge of what is kept: "first\r\n" is 7 characters, and 7 + 993 = 1000 drops nothing.
TEST(AppendConsoleText, KeepsAConsoleOfExactly1000Characters) {
  ui::RichTextBox console;
  const std::string text = "first\r\n" + std::string(993, 'b');
  ASSERT_EQ(text.size(), 1000u);
  Fill(console, {{text, {kBlue, false, false}}});

  Mod_General::AppendConsoleText(console, "z", -1, 0, 0, false, false, false);

  EXPECT_EQ(console.Text(), text + "z");
}

// One character more, 7 + 2 + 992 = 1001, costs the whole first line with its break. That leaves
// 994 characters, so the appended run starts at position 994, and the line break in it carries the
// new style.
TEST(AppendConsoleText, At1001DropsTheFirstLineAndKeepsTheStylesOfTheRest) {
  ui::RichTextBox console;
  const ui::TextStyle redBold{kRed, true, false};
  const ui::TextStyle blueItalic{kBlue, false, true};
  const std::string tail(992, 'b');
  Fill(console, {{"first\r\n", redBold}, {"ab", redBold}, {tail, blueItalic}});
  ASSERT_EQ(console.Length(), 1001);

  Mod_General::AppendConsoleText(console, "z", 0, 255, 0, false, false, true);

  EXPECT_EQ(console.Text(), "ab" + tail + "\r\nz");
  const std::vector<ui::StyledRun> expected = {
      {0, "ab", redBold},
      {2, tail, blueItalic},
      {994, "\r\nz", {kGreen, false, false}},
  };
  EXPECT_EQ(console.Runs(), expected);
}

TEST(AppendConsoleText, WithoutALineBreakDropsOnlyTheFirstCharacter) {
  ui::RichTextBox console;
  std::string text;
  // The letters cycle, so dropping a different number of characters would give a different text.
  for (int i = 0; i < 1001; ++i) text += static_cast<char>('a' + i % 26);
  Fill(console, {{text, {}}});

  Mod_General::AppendConsoleText(console, "!", -1, 0, 0, false, false, false);

  EXPECT_EQ(console.Text(), text.substr(1) + "!");
}

// The colour comes from the last character before the call, but bold and italic come from the
// arguments: "def" is bold and the added text is not.
TEST(AppendConsoleText, RedMinusOneKeepsTheLastColourAndSetsBoldAndItalic) {
  ui::RichTextBox console;
  const uint32_t olive = 0x123456;
  Fill(console, {{"abc", {kRed, false, false}}, {"def", {olive, true, false}}});

  // Green and blue do not matter (nor are they checked) when red is -1.
  Mod_General::AppendConsoleText(console, "gh", -1, -7, 999, false, true, false);

  ASSERT_EQ(console.Text(), "abcdefgh");
  EXPECT_EQ(console.StyleAt(6), (ui::TextStyle{olive, false, true}));
  EXPECT_EQ(console.StyleAt(7), (ui::TextStyle{olive, false, true}));
}

// 300 and 256 both count as 255, which gives 0xFF00FF. For red, -1 alone is special, so -2 raises
// 5 like any negative part. The final text "xy" shows that the parts are checked before the text
// or its line break is added.
TEST(AppendConsoleText, CountsPartsAbove255As255AndRaises5OnNegativeParts) {
  ui::RichTextBox console;
  Mod_General::AppendConsoleText(console, "x", 300, 0, 256, true, false, true);
  EXPECT_EQ(console.StyleAt(0), (ui::TextStyle{0xFF00FF, true, false}));
  Mod_General::AppendConsoleText(console, "y", 1, 2, 3, false, false, false);
  EXPECT_EQ(console.StyleAt(1), (ui::TextStyle{0x030201, false, false}));

  EXPECT_EQ(testsupport::RaisedError([&] {
              Mod_General::AppendConsoleText(console, "q", 10, -1, 0, false, false, true);
            }),
            5);
  EXPECT_EQ(testsupport::RaisedError([&] {
              Mod_General::AppendConsoleText(console, "q", -2, 0, 0, false, false, true);
            }),
            5);
  EXPECT_EQ(console.Text(), "xy");
}

// The break goes in front of the new text, and an empty console gets none. Three calls make three
// refreshes, with or without a break.
TEST(AppendConsoleText, PutsALineBreakOnlyBetweenTextsAndRefreshesEachTime) {
  ui::RichTextBox console;
  Mod_General::AppendConsoleText(console, "hola", 255, 255, 255, false, false, true);
  EXPECT_EQ(console.Text(), "hola");
  Mod_General::AppendConsoleText(console, "que", 255, 255, 255, false, false, true);
  Mod_General::AppendConsoleText(console, "tal", 255, 255, 255, false, false, false);
  EXPECT_EQ(console.Text(), "hola\r\nquetal");
  EXPECT_EQ(console.refreshCount(), 3);
}

// The selection covers "bc", which a plain insert at the selection would overwrite.
TEST(AppendConsoleText, AppendsAtTheEndWhateverTheSelection) {
  ui::RichTextBox console;
  Fill(console, {{"abcdef", {}}});
  console.SetSelStart(1);
  console.SetSelLength(2);

  Mod_General::AppendConsoleText(console, "g", -1, 0, 0, false, false, false);

  EXPECT_EQ(console.Text(), "abcdefg");
}

// Records whether the console was locked at each change of its text.
struct LockWatch {
  explicit LockWatch(ui::RichTextBox& console) {
    // The handler keeps pointers to this object and to the console, so the watch must stay alive
    // and in place while the console can still change. It is made after Fill so that the filling
    // is not recorded.
    console.Changed = [this, &console] { lockedAtChange.push_back(console.Locked()); };
  }
  std::vector<bool> lockedAtChange;
};

// The new text "xaby" contains "ab" itself, so a search that started again inside replaced text
// would never end.
TEST(ReemplazarMensajeConsola, ReplacesEachOccurrencePresentBeforeTheCallOnce) {
  ui::RichTextBox console;
  Fill(console, {{"ab ab", {}}});
  LockWatch watch(console);

  mod_Strings::ReemplazarMensajeConsola(console, "ab", "xaby");

  EXPECT_EQ(console.Text(), "xaby xaby");
  EXPECT_FALSE(console.Locked());
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(watch.lockedAtChange.empty());
  for (const bool locked : watch.lockedAtChange) EXPECT_TRUE(locked);
}

// The accented letters are single bytes, 0xE1 and 0xC1, which differ only in case. A comparison
// that folds plain ASCII letters alone would miss the first match.
TEST(ReemplazarMensajeConsola, IgnoresLetterCaseAccentedLettersIncluded) {
  ui::RichTextBox console;
  Fill(console, {{"x\xE1\x62y \xC1\x42", {}}});  // "xáby ÁB"

  mod_Strings::ReemplazarMensajeConsola(console, "\xC1\x42", "-");  // "ÁB"

  EXPECT_EQ(console.Text(), "x-y -");
}

// Deleting the inner "ab" of "aabb" joins the outer letters to a new "ab", which must go too.
// Replacing, in contrast, does not look at its own results again.
TEST(BorrarMensajeConsola, DeletesAlsoWhatItsDeletionsBringTogether) {
  ui::RichTextBox console;
  Fill(console, {{"aabb", {}}});
  LockWatch watch(console);

  mod_Strings::BorrarMensajeConsola(console, "ab");

  EXPECT_EQ(console.Text(), "");
  EXPECT_FALSE(console.Locked());
  ASSERT_FALSE(watch.lockedAtChange.empty());
  for (const bool locked : watch.lockedAtChange) EXPECT_TRUE(locked);

  Fill(console, {{"Hola AB mundo ab", {}}});
  mod_Strings::BorrarMensajeConsola(console, "aB");
  EXPECT_EQ(console.Text(), "Hola  mundo ");
}

// An empty text would match at every position, so the calls must return before they touch the
// console.
TEST(ConsoleEdits, AnEmptyFindChangesNothingAndReturns) {
  ui::RichTextBox console;
  Fill(console, {{"abc", {}}});
  LockWatch watch(console);

  mod_Strings::ReemplazarMensajeConsola(console, "", "x");
  mod_Strings::BorrarMensajeConsola(console, "");

  EXPECT_EQ(console.Text(), "abc");
  EXPECT_TRUE(watch.lockedAtChange.empty());
}

TEST(ConsoleEdits, WorkOnTheRegisteredMainConsoleAndRaise91WithoutOne) {
  Mod_General::SetMainConsole(nullptr);
  EXPECT_EQ(testsupport::RaisedError([] { mod_Strings::ReemplazarMensajeConsola("a", "b"); }), 91);
  EXPECT_EQ(testsupport::RaisedError([] { mod_Strings::BorrarMensajeConsola("a"); }), 91);

  ui::RichTextBox recTxt;
  Fill(recTxt, {{"uno dos tres", {}}});
  Mod_General::SetMainConsole(&recTxt);
  mod_Strings::ReemplazarMensajeConsola("DOS", "2");
  mod_Strings::BorrarMensajeConsola("tres");
  EXPECT_EQ(recTxt.Text(), "uno 2 ");
  // recTxt is local, so its registration must end before it is destroyed.
  Mod_General::SetMainConsole(nullptr);
}

TEST(ClearConsoleAndDialogs, EmptiesTheMainConsoleAndTheGuildLines) {
  ui::RichTextBox recTxt;
  Fill(recTxt, {{"algo", {}}});
  // The first and the last line are filled, so a clearing loop that misses either end would show.
  GuildDialogs.Lines(1).Text = "clan uno";
  GuildDialogs.Lines(5).Text = "clan cinco";

  Mod_General::SetMainConsole(&recTxt);
  Mod_General::ClearConsoleAndDialogs();
  Mod_General::SetMainConsole(nullptr);

  EXPECT_EQ(recTxt.Text(), "");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(GuildDialogs.Lines(i).Text, "") << i;

  // Before the main window exists only the dialogs are cleared.
  GuildDialogs.Lines(2).Text = "clan dos";
  EXPECT_NO_THROW(Mod_General::ClearConsoleAndDialogs());
  EXPECT_EQ(GuildDialogs.Lines(2).Text, "");
}

}  // namespace
