// Tests of the rich-text model: runs, insertion style, selection, find, lock, Changed and links.
#include "platform/ui/RichTextModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::RichFragment;
using ui::RichTextModel;
using ui::StyledRun;
using ui::TextStyle;

// COLORREF values: r | g << 8 | b << 16.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGrey = 0x808080;

// Grey is used for nothing else, so text that fell back to the default style can be told from text
// that inherited a neighbour's.
const TextStyle kDefault{kGrey, false, false};
const TextStyle kRedPlain{kRed, false, false};
const TextStyle kBlueBold{kBlue, true, false};

// Puts text at the end in style, the way the console appends.
void Append(RichTextModel& m, const std::string& text, const TextStyle& style) {
  // The caret has to move first, because moving it drops a style chosen for the old place. With
  // nothing selected, the three setters then change only the style of the text about to be
  // inserted.
  m.SetSelStart(m.Length());
  m.SetSelBold(style.bold);
  m.SetSelItalic(style.italic);
  m.SetSelColor(style.color);
  m.SetSelText(text);
}

// "ab" red, CR LF red, "cd" blue bold: three characters change style at position 4.
RichTextModel TwoLines() {
  RichTextModel m;
  m.SetDefaultStyle(kDefault);
  Append(m, "ab\r\n", kRedPlain);
  Append(m, "cd", kBlueBold);
  return m;
}

TEST(RichTextModel, AppendsBuildRunsAndCrLfCountsTwo) {
  RichTextModel m = TwoLines();
  EXPECT_EQ(m.Text(), "ab\r\ncd");
  EXPECT_EQ(m.Length(), 6);
  // Each run carries its start position: two letters plus CR and LF put the second run at 4.
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "ab\r\n", kRedPlain}, {4, "cd", kBlueBold}}));
  EXPECT_EQ(m.SelStart(), 6);
  EXPECT_EQ(m.SelLength(), 0);
}

TEST(RichTextModel, StyleChangesOnASelectionSplitRuns) {
  RichTextModel m = TwoLines();
  m.SetSelStart(1);
  // The selection covers positions 1 to 4 and so crosses the border between the two runs. Setting
  // italic leaves colour and bold as they were, which cuts two runs into four.
  m.SetSelLength(4);  // "b\r\nc"
  m.SetSelItalic(true);
  const TextStyle redItalic{kRed, false, true};
  const TextStyle blueBoldItalic{kBlue, true, true};
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "a", kRedPlain},
                                              {1, "b\r\n", redItalic},
                                              {4, "c", blueBoldItalic},
                                              {5, "d", kBlueBold}}));
  // Giving the same style back merges the runs again.
  m.SetSelStart(0);
  m.SetSelLength(6);
  // Neighbours merge only once all three attributes agree. After the colour, "c" and "d" are still
  // bold; after bold is off, "b\r\nc" is still italic; only the last call leaves a single run.
  m.SetSelColor(kGreen);
  m.SetSelBold(false);
  m.SetSelItalic(false);
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "ab\r\ncd", {kGreen, false, false}}}));
}

TEST(RichTextModel, ReplacingASelectionEditsRunsAndPutsTheCaretAfter) {
  RichTextModel m = TwoLines();
  m.SetSelStart(1);
  m.SetSelLength(4);  // "b\r\nc" starts red
  // Six characters lose four and gain three. The new text takes the red of "b", "d" moves from
  // position 5 to 4, and the caret lands at 1 + 3 = 4.
  m.SetSelText("XYZ");
  EXPECT_EQ(m.Text(), "aXYZd");
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "aXYZ", kRedPlain}, {4, "d", kBlueBold}}));
  EXPECT_EQ(m.SelStart(), 4);
  EXPECT_EQ(m.SelLength(), 0);
  EXPECT_EQ(m.SelText(), "");
}

TEST(RichTextModel, InsertionStyleFollowsTheCaret) {
  struct Case {
    int32_t caret;
    TextStyle expected;
  };
  const Case cases[] = {
      {0, kDefault},    // nothing before the caret
      {1, kRedPlain},   // after "a"
      {4, kRedPlain},   // after the CR LF, which is red
      {5, kBlueBold},   // after "c"
      {6, kBlueBold},   // at the end
      {99, kBlueBold},  // clamped to the end
  };
  for (const Case& c : cases) {
    // A fresh model for each case, since the typed "+" changes the text.
    RichTextModel m = TwoLines();
    m.SetSelStart(c.caret);
    EXPECT_EQ(m.InsertionStyle(), c.expected) << "caret " << c.caret;
    m.SetSelText("+");
    // The caret stands after the inserted "+", so one position back is the "+" itself. Caret 99 is
    // clamped to 6, the insertion moves it to 7, and the style is read at 6.
    EXPECT_EQ(m.StyleAt(m.SelStart() - 1), c.expected) << "caret " << c.caret;
  }
}

TEST(RichTextModel, InsertionStyleRules) {
  {
    SCOPED_TRACE("an empty control types in the default style");
    RichTextModel m;
    m.SetDefaultStyle(kDefault);
    EXPECT_EQ(m.InsertionStyle(), kDefault);
    m.SetSelText("x");
    EXPECT_EQ(m.StyleAt(0), kDefault);
  }
  {
    SCOPED_TRACE("a replaced selection types in the style of its first character");
    RichTextModel m = TwoLines();
    m.SetSelStart(0);  // caret style is the default here
    m.SetSelLength(5);
    // The caret rule alone would give the default style at position 0; with a selection, the red
    // of "a" wins.
    m.SetSelText("Q");
    EXPECT_EQ(m.StyleAt(0), kRedPlain);
  }
  {
    SCOPED_TRACE("style set at an empty caret survives re-stating the empty selection");
    RichTextModel m = TwoLines();
    m.SetSelStart(m.Length());
    m.SetSelColor(kGreen);
    m.SetSelLength(0);
    m.SetSelText("g");
    // Only the colour was chosen. Bold still comes from the "d" before the caret.
    EXPECT_EQ(m.StyleAt(6), (TextStyle{kGreen, true, false}));
    EXPECT_EQ(m.SelColor(), kGreen);
    EXPECT_TRUE(m.SelBold());
  }
  {
    SCOPED_TRACE("moving the caret drops a style chosen for the old place");
    RichTextModel m = TwoLines();
    m.SetSelStart(6);
    m.SetSelColor(kGreen);
    m.SetSelStart(2);
    // At position 2 the style comes from "b" again, not from the green chosen at 6.
    EXPECT_EQ(m.InsertionStyle(), kRedPlain);
  }
  {
    SCOPED_TRACE("Clear goes back to the default style");
    RichTextModel m = TwoLines();
    m.Clear();
    EXPECT_EQ(m.Text(), "");
    // An empty text has no runs at all, not one empty run. The default style itself survives
    // Clear.
    EXPECT_TRUE(m.Runs().empty());
    EXPECT_EQ(m.InsertionStyle(), kDefault);
  }
}

TEST(RichTextModel, SelectionIsClamped) {
  struct Case {
    int32_t start, length;
    int32_t expectedStart, expectedLength;
    std::string expectedText;
  };
  // The text is "ab\r\ncd" (6 characters).
  const Case cases[] = {
      {-5, 2, 0, 2, "ab"}, {2, 2, 2, 2, "\r\n"}, {4, 99, 4, 2, "cd"},
      {3, -1, 3, 0, ""},   {99, 3, 6, 0, ""},    {0, 6, 0, 6, "ab\r\ncd"},
  };
  for (const Case& c : cases) {
    RichTextModel m = TwoLines();
    // The start goes first because the length is clamped against it: {4, 99} leaves 6 - 4 = 2
    // characters, {-5, 2} starts at 0 and keeps its 2, {99, 3} has none left, and a negative
    // length becomes 0.
    m.SetSelStart(c.start);
    m.SetSelLength(c.length);
    EXPECT_EQ(m.SelStart(), c.expectedStart) << c.start << "," << c.length;
    EXPECT_EQ(m.SelLength(), c.expectedLength) << c.start << "," << c.length;
    EXPECT_EQ(m.SelText(), c.expectedText) << c.start << "," << c.length;
  }
}

TEST(RichTextModel, FindWithAndWithoutCase) {
  struct Case {
    std::string text, search;
    int32_t start;
    bool matchCase;
    int32_t expected;
  };
  // Windows-1252 letters: \xE9 e acute, \xC9 E acute, \xFF y diaeresis, \x9F Y diaeresis,
  // \x9C oe, \x8C OE.
  const Case cases[] = {
      {"hola Mundo mundo", "mundo", 0, true, 11},
      {"hola Mundo mundo", "mundo", 0, false, 5},
      {"hola Mundo mundo", "MUNDO", 6, false, 11},
      {"hola Mundo mundo", "MUNDO", 0, true, -1},
      {"hola Mundo mundo", "mundo", 12, false, -1},
      {"hola Mundo mundo", "hola", -3, true, 0},
      {"hola Mundo mundo", "o", 16, false, -1},
      {"hola Mundo mundo", "", 0, false, -1},
      {"caf\xE9 y m\xE1s", "CAF\xC9", 0, false, 0},
      {"caf\xE9 y m\xE1s", "CAF\xC9", 0, true, -1},
      {"caf\xE9 y m\xE1s", "M\xC1S", 0, false, 7},
      {"\xFF\x9C", "\x9F\x8C", 0, false, 0},
      {"a\r\nb", "\r\nB", 0, false, 1},
      {"ab", "abc", 0, false, -1},
  };
  for (const Case& c : cases) {
    RichTextModel m;
    m.SetSelText(c.text);
    // In "hola Mundo mundo" the two words stand at 5 and 11. Ignoring case from 0 finds 5, from 6
    // it finds 11, and from 12 nothing. A negative start counts as 0, an empty search is a miss,
    // and accented Windows-1252 letters fold like plain ones.
    EXPECT_EQ(m.Find(c.search, c.start, c.matchCase), c.expected)
        << c.text << " / " << c.search << " from " << c.start;
    if (c.expected >= 0) {
      EXPECT_EQ(m.SelStart(), c.expected);
      // A hit selects the match, ready to be replaced.
      EXPECT_EQ(m.SelLength(), static_cast<int32_t>(c.search.size()));
    } else {
      // A miss leaves the caret where the insertion left it.
      EXPECT_EQ(m.SelStart(), m.Length());
      EXPECT_EQ(m.SelLength(), 0);
    }
  }
}

TEST(RichTextModel, FoundTextIsReplacedInItsOwnStyle) {
  RichTextModel m = TwoLines();
  // The match ignores case and selects "cd". The replacement then takes the blue bold of the text
  // it replaces.
  ASSERT_EQ(m.Find("CD", 0, false), 4);
  m.SetSelText("xyz");
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "ab\r\n", kRedPlain}, {4, "xyz", kBlueBold}}));
}

TEST(RichTextModel, LockedRefusesUserEditsButNotProgramEdits) {
  RichTextModel m = TwoLines();
  int changes = 0;
  // Set after the model is built, so the two appends do not count.
  m.Changed = [&] { ++changes; };
  m.SetLocked(true);
  m.SetSelStart(0);
  // With "ab" selected every edit below would have something to act on, so the refusals come from
  // the lock alone.
  m.SetSelLength(2);
  std::string cut = "untouched";
  EXPECT_FALSE(m.UserType("x"));
  EXPECT_FALSE(m.UserPaste("y"));
  EXPECT_FALSE(m.UserDelete());
  EXPECT_FALSE(m.UserCut(&cut));
  // A refused cut must not write to the caller's string.
  EXPECT_EQ(cut, "untouched");
  EXPECT_EQ(m.Text(), "ab\r\ncd");
  EXPECT_EQ(changes, 0);

  // SetSelText is the program's way in and ignores the lock. It replaces the selected "ab" and
  // raises Changed once.
  m.SetSelText("P");
  EXPECT_EQ(m.Text(), "P\r\ncd");
  EXPECT_EQ(changes, 1);

  m.SetLocked(false);
  m.SetSelStart(0);
  m.SetSelLength(1);
  EXPECT_TRUE(m.UserCut(&cut));
  EXPECT_EQ(cut, "P");
  EXPECT_TRUE(m.UserType("T"));
  EXPECT_TRUE(m.UserPaste("U"));
  EXPECT_EQ(m.Text(), "TU\r\ncd");
  // One program edit, then cut, type and paste. Each accepted user edit raises Changed once.
  EXPECT_EQ(changes, 4);
}

TEST(RichTextModel, UserDeleteTakesTheSelectionOrTheNextCharacter) {
  RichTextModel m = TwoLines();
  m.SetSelStart(2);
  // The caret stands just before the CR LF. Taking only the CR would leave half a line break, so
  // both characters go and "c" is next.
  EXPECT_TRUE(m.UserDelete());  // a line break goes whole
  EXPECT_EQ(m.Text(), "abcd");
  EXPECT_TRUE(m.UserDelete());
  EXPECT_EQ(m.Text(), "abd");
  m.SetSelStart(0);
  m.SetSelLength(2);
  EXPECT_TRUE(m.UserDelete());
  EXPECT_EQ(m.Text(), "d");
  m.SetSelStart(1);
  // The return value tells whether anything was removed.
  EXPECT_FALSE(m.UserDelete());  // nothing after the caret
  EXPECT_EQ(m.Text(), "d");
}

TEST(RichTextModel, ChangedFollowsEveryContentChangeOnly) {
  RichTextModel m = TwoLines();
  int changes = 0;
  m.Changed = [&] { ++changes; };
  m.SetSelStart(0);
  m.SetSelLength(2);
  m.SetSelColor(kGreen);  // style only
  m.SetSelStart(1);
  m.Find("cd", 0, true);
  // Moving the selection, restyling and searching leave the characters alone, so none of them
  // raises Changed.
  EXPECT_EQ(changes, 0);
  m.SetSelStart(m.Length());
  m.SetSelText("");  // nothing replaced, nothing typed
  EXPECT_EQ(changes, 0);
  m.SetSelText("e");
  EXPECT_EQ(changes, 1);
  m.SetSelStart(0);
  m.SetSelLength(1);
  // Empty text over a selection is a deletion and does count.
  m.SetSelText("");
  EXPECT_EQ(changes, 2);
  // Nothing is selected at this point, so the fragment is empty and SetContent wipes the text. It
  // still raises Changed, and it is the reason the Clear below finds nothing to do.
  m.SetContent(m.SelFragment());
  EXPECT_EQ(changes, 3);
  m.Clear();
  EXPECT_EQ(changes, 3);  // already empty
  m.SetSelText("z");
  m.Clear();
  // Typing "z" and clearing it again add one each.
  EXPECT_EQ(changes, 5);
}

TEST(RichTextModel, FragmentAndContentKeepStyles) {
  // Three lines; dropping the first the way the console trims keeps the others' styles.
  RichTextModel m = TwoLines();
  const TextStyle greenItalic{kGreen, false, true};
  Append(m, "\r\nef", greenItalic);
  m.SetSelStart(4);  // after the first CR LF
  // The text has 10 characters, so a length of 10 from position 4 is clamped to the 6 that remain.
  m.SetSelLength(m.Length());
  const RichFragment fragment = m.SelFragment();
  EXPECT_EQ(fragment.text, "cd\r\nef");
  // A fragment holds one style for each character, and the line break carries the style it was
  // appended in.
  EXPECT_EQ(fragment.styles, (std::vector<TextStyle>{kBlueBold, kBlueBold, greenItalic, greenItalic,
                                                     greenItalic, greenItalic}));
  m.SetContent(fragment);
  EXPECT_EQ(m.Text(), "cd\r\nef");
  // Positions count from the new start, so the green run that began at 6 now begins at 2. The
  // caret goes to the front, unlike after SetSelText.
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "cd", kBlueBold}, {2, "\r\nef", greenItalic}}));
  EXPECT_EQ(m.SelStart(), 0);
  EXPECT_EQ(m.SelLength(), 0);

  // Characters a hand-made fragment gives no style take the default.
  m.SetContent(RichFragment{"xyz", {kRedPlain}});
  EXPECT_EQ(m.Runs(), (std::vector<StyledRun>{{0, "x", kRedPlain}, {1, "yz", kDefault}}));
}

TEST(RichTextModel, DroppingTheFrontIsSetContentOfTheRest) {
  // Two models fed the same lines; one trims with DropFront, the other with the fragment of
  // the rest. Many trims and appends in turn, so the dropped start is gathered more than once.
  RichTextModel dropped = TwoLines();
  RichTextModel copied = TwoLines();
  int changes = 0;
  dropped.Changed = [&] { ++changes; };
  // Link detection is on in this model throughout, so its links have to stay right across every
  // trim. The other model turns it on only after the loop.
  dropped.SetAutoUrlDetect(true);
  for (int i = 0; i < 300; ++i) {
    // Colour, bold, italic and links repeat in different rhythms, so the trims meet changing
    // combinations of styles and links.
    const TextStyle style{static_cast<uint32_t>(i * 0x010203), i % 3 == 0, i % 5 == 0};
    const std::string line = "\r\nlinea " + std::to_string(i) + (i % 7 ? "" : " www.ejemplo.com");
    Append(dropped, line, style);
    Append(copied, line, style);
    // Trimming only on even passes drops one line for every two appended, so the text keeps
    // growing while its front moves.
    if (i % 2) continue;
    const size_t crlf = copied.Text().find("\r\n");
    // The number of characters to drop, line break included. In the first pass "ab\r\n" gives 2 +
    // 2 = 4.
    const int32_t keep = static_cast<int32_t>(crlf + 2);
    copied.SetSelStart(keep);
    copied.SetSelLength(copied.Length() - keep);
    copied.SetContent(copied.SelFragment());
    // Reset here so that the append's own notification is left out and DropFront is seen to raise
    // exactly one.
    changes = 0;
    const uint64_t revision = dropped.Revision();
    dropped.DropFront(keep);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(dropped.Revision(), revision);
    ASSERT_EQ(dropped.TextView(), copied.Text()) << i;
    ASSERT_EQ(dropped.Length(), copied.Length());
    EXPECT_EQ(dropped.SelStart(), 0);
    EXPECT_EQ(dropped.SelLength(), 0);
    EXPECT_EQ(dropped.InsertionStyle(), copied.InsertionStyle());
    // Runs and the Text copy are read only at 0, 50 and so on up to 250, so many trims follow each
    // other without those calls in between. Each of these passes is even and therefore gets past
    // the continue above.
    if (i % 50 == 0) {
      ASSERT_EQ(dropped.Runs(), copied.Runs());
      EXPECT_EQ(dropped.Text(), copied.Text());
    }
  }
  EXPECT_EQ(dropped.Runs(), copied.Runs());
  copied.SetAutoUrlDetect(true);
  // The second model's links come from a scan of the finished text, which checks those the first
  // one kept through the trims.
  EXPECT_EQ(dropped.Links(), copied.Links());
  EXPECT_FALSE(dropped.Links().empty());
  // Past the end everything goes.
  dropped.DropFront(dropped.Length() + 5);
  EXPECT_EQ(dropped.Text(), "");
  EXPECT_TRUE(dropped.Links().empty());
}

// Turns the start and length pairs into the text they cover, so the cases can be written as plain
// strings.
std::vector<std::string> LinkTexts(const RichTextModel& m) {
  std::vector<std::string> out;
  for (const auto& [start, length] : m.Links()) out.push_back(m.Text().substr(start, length));
  return out;
}

TEST(RichTextModel, LinkDetection) {
  struct Case {
    std::string text;
    std::vector<std::string> links;
  };
  // Prefixes match in any case. Blanks, control characters, quotes and angle brackets end a link;
  // closing punctuation is cut from its end but kept inside, as in "x.y?z", and a prefix with
  // nothing left behind it is no link. The NUL case gives its length, 10, because a plain literal
  // would stop at the NUL. The "\x7F" literal is split because a following "b" would be read as
  // another hex digit.
  const Case cases[] = {
      {"see http://a.com/x now", {"http://a.com/x"}},
      {"https://a.com/p?q=1&r=2", {"https://a.com/p?q=1&r=2"}},
      {"HTTPS://A.COM and WwW.b.org", {"HTTPS://A.COM", "WwW.b.org"}},
      {"end http://a.com.", {"http://a.com"}},
      {"www.a.com, www.b.com; www.c.com: www.d.com! www.e.com?",
       {"www.a.com", "www.b.com", "www.c.com", "www.d.com", "www.e.com"}},
      {"(see www.a.com).", {"www.a.com"}},
      {"http://a.com/x.y?z", {"http://a.com/x.y?z"}},
      {"http://a\"b", {"http://a"}},
      {"<http://a>b", {"http://a"}},
      {"http://a<b", {"http://a"}},
      {"http://a\tb", {"http://a"}},
      {"http://a\r\nwww.b", {"http://a", "www.b"}},
      {std::string("http://a\0b", 10), {"http://a"}},
      {"http://a\x7F"
       "b",
       {"http://a"}},
      {"http://caf\xE9.com", {"http://caf\xE9.com"}},
      {"http://www.a.com", {"http://www.a.com"}},
      {"ftp://a.com file:///etc/passwd mailto:x@y.z", {}},
      {"http:/a.com htp://a.com ww.a.com", {}},
      {"www. http:// https://... www.)", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    RichTextModel m;
    m.SetSelText(c.text);
    // Detection is turned on after the text is in, so it has to scan what is already there.
    m.SetAutoUrlDetect(true);
    EXPECT_EQ(LinkTexts(m), c.links) << c.text;
    m.SetAutoUrlDetect(false);
    EXPECT_TRUE(m.Links().empty()) << c.text;
  }
}

TEST(RichTextModel, LinkPositions) {
  RichTextModel m;
  m.SetSelText("ab\r\nwww.x.es y");
  m.SetAutoUrlDetect(true);
  // "ab" and the CR LF take four positions, and the link is eight characters long.
  EXPECT_EQ(m.Links(), (std::vector<std::pair<int32_t, int32_t>>{{4, 8}}));
}

TEST(RichTextModel, LinkClickedOnlyOnALink) {
  RichTextModel m;
  m.SetSelText("go www.a.com. now");  // the link covers positions 3..11
  std::vector<std::string> clicked;
  m.LinkClicked = [&](const std::string& link) { clicked.push_back(link); };

  m.LeftButtonDownAt(5);
  EXPECT_TRUE(clicked.empty()) << "detection off";

  m.SetAutoUrlDetect(true);
  // These are the places around the link: before the text, the "o" and blank in front of it, the
  // trimmed full stop at 12, the blank at 13, the last character at 16, the end at 17 and far
  // beyond.
  for (int32_t pos : {-1, 0, 2, 12, 13, 16, 17, 100}) m.LeftButtonDownAt(pos);
  EXPECT_TRUE(clicked.empty());
  // The first and the last character of the link both count as on it.
  m.LeftButtonDownAt(3);
  m.LeftButtonDownAt(11);
  EXPECT_EQ(clicked, (std::vector<std::string>{"www.a.com", "www.a.com"}));

  m.LinkClicked = nullptr;
  m.LeftButtonDownAt(3);  // no handler: nothing to raise
}

TEST(RichTextModel, LinkClickedGivesAtMost1024Characters) {
  // 13 + 2000 = 2013 characters, well over the limit.
  const std::string link = "http://a.com/" + std::string(2000, 'p');
  RichTextModel m;
  m.SetSelText(link + " tail");
  m.SetAutoUrlDetect(true);
  std::string clicked;
  m.LinkClicked = [&](const std::string& text) { clicked = text; };
  // The click falls on the link but beyond the first 1024 characters. The handler still gets the
  // link from its start, not from the clicked place.
  m.LeftButtonDownAt(1500);
  EXPECT_EQ(clicked, link.substr(0, 1024));
}

}  // namespace
