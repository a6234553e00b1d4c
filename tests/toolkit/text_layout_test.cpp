// Text layout at speed: the wrap from character boxes against measuring every word, long words
// in linear time, lines kept per paragraph through any edit of a console or a text box, a
// console holding a 60,000-character word, labels wrapped once, and a repaint that shapes
// nothing.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// Tests run on the dummy drivers unless the caller chose others.
const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

using Lines = std::vector<ui::TextLine>;

// The plain rule, measuring every candidate from the line's start: whole words (each with the
// spaces before it) while the line fits, else characters, one at least; spaces at a wrap
// dropped; line breaks CR LF, LF CR, CR and LF.
Lines PlainWrap(std::string_view text, int width, const std::function<int(int, int)>& measure) {
  Lines out;
  const int n = static_cast<int>(text.size());
  auto segment = [&](int begin, int end) {
    if (width <= 0 || begin == end) {
      out.push_back({begin, end - begin});
      return;
    }
    for (int pos = begin; pos < end;) {
      int fits = pos;
      for (int k = pos; k < end;) {
        int w = k;
        while (w < end && text[w] == ' ') ++w;
        while (w < end && text[w] != ' ') ++w;
        if (measure(pos, w - pos) > width) break;
        fits = k = w;
      }
      if (fits == pos) {
        fits = pos + 1;
        while (fits < end && measure(pos, fits + 1 - pos) <= width) ++fits;
      }
      out.push_back({pos, fits - pos});
      pos = fits;
      while (pos < end && text[pos] == ' ') ++pos;
    }
  };
  for (int i = 0;;) {
    int e = i;
    while (e < n && text[e] != '\r' && text[e] != '\n') ++e;
    segment(i, e);
    if (e == n) break;
    int next = e + 1;
    if (next < n && (text[next] == '\r' || text[next] == '\n') && text[next] != text[e]) ++next;
    i = next;
  }
  return out;
}

Lines PlainWrap(const ui::Font& font, std::string_view text, int width) {
  return PlainWrap(text, width, [&](int s, int n) {
    return ui::TextMetrics::TextWidth(font,
                                      text.substr(static_cast<size_t>(s), static_cast<size_t>(n)));
  });
}

ui::Font FontOf(const char* name, double size, bool bold, bool italic) {
  ui::Font f;
  f.Name = name;
  f.Size = size;
  f.Bold = bold;
  f.Italic = italic;
  return f;
}

// ---- The wrap itself

TEST(FastWrapTest, BreaksWhereMeasuringEveryWordBreaksForOrdinaryText) {
  const std::vector<std::string> texts = {
      "El guardia dice: bienvenido a la ciudad, viajero cansado del camino.",
      "AVANTE, Tómalo y vete. \"Wa\" y Te dijo: \"¡Ya voy!\" -- LTA, r. y, f) (j",
      "Has ganado 1.234 puntos de experiencia.  Dos  espacios   y tres.",
      "   empieza con espacios y acaba con ellos   ",
      "Una_palabra_muy_larga_sin_espacios_que_no_cabe_en_ninguna_linea_del_cuadro y otra",
      "uno\r\ndos\n\rtres\rcuatro\n\ncinco",
      "",
      "x",
  };
  const std::vector<ui::Font> fonts = {
      FontOf("Tahoma", 8.25, false, false), FontOf("Tahoma", 8.25, true, false),
      FontOf("Verdana", 10, false, true), FontOf("Courier New", 10, false, false),
      FontOf("Times New Roman", 12, true, true)};
  for (const ui::Font& font : fonts) {
    for (const std::string& text : texts) {
      for (int width : {1, 8, 30, 57, 100, 151, 200, 333, 451, 0}) {
        SCOPED_TRACE(font.Name + " " + std::to_string(width) + " \"" + text + "\"");
        EXPECT_EQ(ui::WrapText(std::string_view(text), width, ui::FontMeasure(font, text)),
                  PlainWrap(font, text, width));
      }
    }
  }
}

TEST(FastWrapTest, ALongWordIsBrokenBetweenCharactersInTimeLinearInItsLength) {
  // Ten pixels a character, every character measured counted: the plain rule measures the rest
  // of the word for every line, about n * n / 20 characters here.
  const std::string word(20000, 'w');
  long long measured = 0;
  const auto counting = [&](int, int n) {
    measured += n;
    return 10 * n;
  };
  const Lines lines = ui::WrapText(word, 100, counting);
  ASSERT_EQ(lines.size(), 2000u);
  for (size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(lines[i], (ui::TextLine{static_cast<int>(10 * i), 10}));
  EXPECT_LE(measured, 10LL * static_cast<long long>(word.size()));

  // In a real font: a few texts shaped a line, each of about a line's characters, and every
  // line as long as the width lets it be.
  const ui::Font font = FontOf("Tahoma", 8.25, true, false);
  std::string mixed;
  for (int i = 0; i < 60000; ++i) mixed += static_cast<char>("AVWimlj1.!TeyMW"[i % 15]);
  const uint64_t shapedBefore = ui::TextMetrics::ShapedCount();
  const Lines mixedLines = ui::WrapText(std::string_view(mixed), 431, ui::FontMeasure(font, mixed));
  const uint64_t shaped = ui::TextMetrics::ShapedCount() - shapedBefore;
  ASSERT_GT(mixedLines.size(), 100u);
  EXPECT_LE(shaped, 4 * mixedLines.size());
  int next = 0;
  for (const ui::TextLine& l : mixedLines) {
    ASSERT_EQ(l.start, next);
    const std::string_view part = std::string_view(mixed).substr(l.start, l.length);
    EXPECT_LE(ui::TextMetrics::TextWidth(font, part), 431);
    if (l.start + l.length < static_cast<int>(mixed.size())) {
      EXPECT_GT(
          ui::TextMetrics::TextWidth(font, std::string_view(mixed).substr(l.start, l.length + 1)),
          431);
    }
    next = l.start + l.length;
  }
  EXPECT_EQ(next, static_cast<int>(mixed.size()));
}

TEST(FastWrapTest, AMeasureRepeatedShapesNothingNew) {
  const ui::Font font = FontOf("Tahoma", 8.25, false, false);
  const std::string text = "Nivel: 12 Experiencia: 3400/5000 (68%)";
  const int width = ui::TextMetrics::TextWidth(font, text);
  const uint64_t before = ui::TextMetrics::ShapedCount();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ui::TextMetrics::TextWidth(font, text), width);
  EXPECT_EQ(ui::TextMetrics::ShapedCount(), before);
  // Another text, or the same in another face, is shaped.
  ui::TextMetrics::TextWidth(font, text + ".");
  ui::Font bold = font;
  bold.Bold = true;
  EXPECT_GT(ui::TextMetrics::TextWidth(bold, text), width);
  EXPECT_EQ(ui::TextMetrics::ShapedCount(), before + 2);
}

TEST(FastWrapTest, ALongRowIsDrawnFromWhatCanShowWithTheSamePixels) {
  // The part drawn gives the pixels the whole text gives within the width.
  std::mt19937 rng(7);
  const char* kChars = "AVWTaeijlmrtyf1.,;() WAVTo";
  for (const ui::Font& font :
       {FontOf("Tahoma", 8.25, false, false), FontOf("Tahoma", 8.25, true, true),
        FontOf("Times New Roman", 14, false, true)}) {
    for (int width : {0, 37, 120, 251}) {
      std::string text;
      for (int i = 0; i < 400; ++i) text += kChars[rng() % 26];
      const std::string_view part = ui::VisiblePart(font, text, width);
      SCOPED_TRACE(font.Name + " " + std::to_string(width));
      ASSERT_LT(part.size(), text.size());
      const ui::Picture whole = ui::RenderText(font, ui::Rgb(0, 0, 0), text);
      const ui::Picture drawn = ui::RenderText(font, ui::Rgb(0, 0, 0), part);
      ASSERT_FALSE(whole.Empty());
      ASSERT_FALSE(drawn.Empty());
      ASSERT_EQ(whole.Image().Height(), drawn.Image().Height());
      ASSERT_GT(drawn.Image().Width(), width);
      for (int y = 0; y < whole.Image().Height(); ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(whole.Image().Pixel(x, y), drawn.Image().Pixel(x, y)) << x << "," << y;
    }
  }
  // Short texts go whole.
  EXPECT_EQ(ui::VisiblePart(FontOf("Tahoma", 8.25, false, false), "Pedro", 3), "Pedro");
}

// ---- Lines kept per paragraph

class Boxes : public ui::Form {
 public:
  Boxes() : Form("Boxes") {
    Move(0, 0, 800, 600);
    Build({
        {"RecTxt", ui::ControlKind::RichTextBox, -1, {10, 10, 200, 60}, {}},
        {"RecFresh", ui::ControlKind::RichTextBox, -1, {10, 100, 200, 60}, {}},
        {"txtMulti",
         ui::ControlKind::TextBox,
         -1,
         {300, 10, 150, 60},
         ui::LayoutProps().MultiLine()},
        {"txtFresh",
         ui::ControlKind::TextBox,
         -1,
         {300, 100, 150, 60},
         ui::LayoutProps().MultiLine()},
        {"lblWrap", ui::ControlKind::Label, -1, {500, 10, 120, 80}, {}},
    });
  }
};

class TextLayoutTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Boxes>();
    form->Show();
  }
  // Appends a line as the consoles do: caret to the end, text, scroll to the caret.
  static void AddLine(ui::RichTextBox& r, const std::string& text) {
    r.SetSelStart(r.Length());
    r.SetSelText((r.Length() > 0 ? "\r\n" : "") + text);
    r.ScrollToCaret();
  }
  Boxes* form = nullptr;
};

// Pieces of text the edits insert: words, every kind of line break, runs of blanks, long words.
std::string RandomPiece(std::mt19937& rng) {
  static const char* kPieces[] = {"hola",
                                  " ",
                                  "  ",
                                  "\r\n",
                                  "\r",
                                  "\n",
                                  "\n\r",
                                  "mundo cruel",
                                  "AVANTE",
                                  "x",
                                  "una frase con varias palabras cortas"};
  switch (rng() % 8) {
    case 0:
      return std::string(40 + rng() % 120, static_cast<char>('a' + rng() % 26));
    default: {
      std::string out;
      for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i) out += kPieces[rng() % 11];
      return out;
    }
  }
}

TEST_F(TextLayoutTest, ARichTextBoxAfterAnyEditsHoldsTheLinesAFreshOneMakes) {
  auto& rec = form->Ctl<ui::RichTextBox>("RecTxt");
  auto& fresh = form->Ctl<ui::RichTextBox>("RecFresh");
  std::mt19937 rng(25);
  for (int step = 0; step < 600; ++step) {
    const int len = rec.Length();
    const int op = static_cast<int>(rng() % 10);
    if (op <= 2) {
      // The console's append, in a style of its own.
      rec.SetSelStart(len);
      rec.SetSelBold(rng() % 3 == 0);
      rec.SetSelItalic(rng() % 4 == 0);
      AddLine(rec, RandomPiece(rng));
    } else if (op == 3 && len > 0) {
      // The console's trim: the first line and its break, or one character.
      const size_t crlf = rec.TextView().find("\r\n");
      rec.DropFront(crlf == std::string_view::npos ? 1 : static_cast<int32_t>(crlf + 2));
    } else if (op <= 5) {
      rec.SetSelStart(static_cast<int32_t>(rng() % (len + 1)));
      rec.SetSelText(RandomPiece(rng));
    } else if (op == 6 && len > 0) {
      rec.SetSelStart(static_cast<int32_t>(rng() % len));
      rec.SetSelLength(static_cast<int32_t>(rng() % 30));
      rec.SetSelText("");
    } else if (op == 7 && len > 0) {
      rec.SetSelStart(static_cast<int32_t>(rng() % len));
      rec.SetSelLength(static_cast<int32_t>(rng() % 60));
      if (rng() % 2)
        rec.SetSelBold(rng() % 2 == 0);
      else
        rec.SetSelItalic(rng() % 2 == 0);
    } else if (op == 8) {
      // A new width wraps everything again.
      const int w = 120 + static_cast<int>(rng() % 200);
      rec.Move(10, 10, w, 60);
      fresh.Move(10, 100, w, 60);
    } else if (rec.LineCount() > 40) {
      rec.Clear();
    }
    // Read sometimes only, so that several edits pile up between layouts too.
    if (rng() % 3 != 0) continue;
    rec.SetSelStart(0);
    rec.SetSelLength(rec.Length());
    fresh.SetContent(rec.SelFragment());
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(rec.Layout(), fresh.Layout());
    ASSERT_EQ(rec.HasScrollBar(), fresh.HasScrollBar());
    const Lines& lines = rec.Layout();
    ASSERT_EQ(rec.LineCount(), static_cast<int>(lines.size()));
    for (int i = 0; i < rec.LineCount(); ++i) ASSERT_EQ(rec.Line(i), lines[i]);
  }
}

TEST_F(TextLayoutTest, AMaskedRichTextBoxWrapsItsMaskAgainAfterEveryChange) {
  auto& rec = form->Ctl<ui::RichTextBox>("RecTxt");
  auto& fresh = form->Ctl<ui::RichTextBox>("RecFresh");
  // A mask wider in bold than plain: Arial's "m" (Liberation Sans) is, at 11 pixels.
  const ui::Font arial = FontOf("Arial", 8.25, false, false);
  ui::Font arialBold = arial;
  arialBold.Bold = true;
  ASSERT_GT(ui::TextMetrics::TextWidth(arialBold, std::string(200, 'm')),
            ui::TextMetrics::TextWidth(arial, std::string(200, 'm')));
  rec.SetFont(arial);
  fresh.SetFont(arial);
  rec.SetPasswordChar('m');
  fresh.SetPasswordChar('m');
  auto same = [&] {
    rec.SetSelStart(0);
    rec.SetSelLength(rec.Length());
    fresh.SetContent(rec.SelFragment());
    return rec.Layout() == fresh.Layout();
  };
  rec.SetSelText(std::string(200, 'x'));
  ASSERT_GT(rec.LineCount(), 1);
  EXPECT_TRUE(same());
  // Bold masks are wider: more lines.
  const int plainLines = rec.LineCount();
  rec.SetSelStart(0);
  rec.SetSelLength(rec.Length());
  rec.SetSelBold(true);
  EXPECT_GT(rec.LineCount(), plainLines);
  EXPECT_TRUE(same());
  rec.SetSelStart(10);
  rec.SetSelText("hola");
  EXPECT_TRUE(same());
  rec.DropFront(30);
  EXPECT_TRUE(same());
}

TEST_F(TextLayoutTest, AMultiLineTextBoxAfterAnyEditsHoldsTheLinesAFreshOneMakes) {
  auto& box = form->Ctl<ui::TextBox>("txtMulti");
  auto& fresh = form->Ctl<ui::TextBox>("txtFresh");
  std::mt19937 rng(2025);
  for (int step = 0; step < 500; ++step) {
    const int len = static_cast<int>(box.Text().size());
    const int op = static_cast<int>(rng() % 6);
    if (op <= 2) {
      box.SetSelStart(static_cast<int>(rng() % (len + 1)));
      box.SetSelText(RandomPiece(rng));
    } else if (op == 3 && len > 0) {
      box.SetSelStart(static_cast<int>(rng() % len));
      box.SetSelLength(static_cast<int>(rng() % 40));
      box.SetSelText("");
    } else if (op == 4) {
      const int w = 80 + static_cast<int>(rng() % 200);
      box.Move(300, 10, w, 60);
      fresh.Move(300, 100, w, 60);
    } else if (len > 2000) {
      box.SetText(box.Text().substr(static_cast<size_t>(len) / 2));
    }
    fresh.SetText(box.Text());
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(box.Layout(), fresh.Layout());
    for (int i = 0; i < box.LineCount(); ++i) ASSERT_EQ(box.Line(i), box.Layout()[i]);
  }
}

// ---- The console holding a word of 60,000 characters

// The width of a line as the rich-text box draws it: stretches of one style, each in the box's
// font with that stretch's bold and italic.
int DrawnWidth(const ui::RichTextBox& rec, int start, int length) {
  int width = 0;
  for (int i = start; i < start + length;) {
    const ui::TextStyle st = rec.StyleAt(i);
    int j = i + 1;
    while (j < start + length && rec.StyleAt(j) == st) ++j;
    ui::Font font = rec.Font();
    font.Bold = st.bold;
    font.Italic = st.italic;
    width += ui::TextMetrics::TextWidth(font, rec.TextView().substr(i, j - i));
    i = j;
  }
  return width;
}

TEST_F(TextLayoutTest, AConsoleHoldingA60000CharacterWordScrollsSelectsAndShowsItsLastLine) {
  // The main window's console: its place, size and bold Tahoma.
  auto& rec = form->Ctl<ui::RichTextBox>("RecTxt");
  form->SetFont(FontOf("Tahoma", 8.25, true, false));
  rec.Move(8, 30, 451, 99);
  for (int i = 0; i < 20; ++i) AddLine(rec, "Linea " + std::to_string(i) + " del servidor");
  std::string word;
  for (int i = 0; i < 60000; ++i) word += static_cast<char>("abcdefghijklmnopqrstuvwxyzW"[i % 27]);
  uint64_t shaped = ui::TextMetrics::ShapedCount();
  AddLine(rec, word);
  const int lines = rec.LineCount();
  ASSERT_GT(lines, 500);
  EXPECT_LE(ui::TextMetrics::ShapedCount() - shaped, static_cast<uint64_t>(4 * lines));

  // Every line drawn within the box (the text width less the bar's), and the word's lines as
  // long as that lets them be.
  ASSERT_TRUE(rec.HasScrollBar());
  const std::string_view text = rec.TextView();
  const int wordStart = static_cast<int>(text.size() - word.size());
  for (const ui::TextLine& l : rec.Layout()) {
    ASSERT_LE(DrawnWidth(rec, l.start, l.length), rec.TextWidth())
        << text.substr(l.start, l.length);
    if (l.start >= wordStart && l.start + l.length < static_cast<int>(text.size())) {
      ASSERT_GT(DrawnWidth(rec, l.start, l.length + 1), rec.TextWidth());
    }
  }

  // The last line shows, at the bottom; the recording says so too.
  const int visible = rec.VisibleLines();
  EXPECT_EQ(rec.TopLine(), lines - visible);
  EXPECT_EQ(rec.Line(lines - 1).start + rec.Line(lines - 1).length, rec.Length());
  ui::App::Get().Present();
  const auto* op = ui::App::Get().Recording()->Find("Boxes", "RecTxt");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->value, lines - visible);

  // The wheel scrolls it, and the caret brings the end back.
  inject.MouseMove(100, 60);
  ui::DoEvents();
  inject.Wheel(2);
  ui::DoEvents();
  EXPECT_EQ(rec.TopLine(), lines - visible - 6);
  rec.SetSelStart(rec.Length());
  rec.ScrollToCaret();
  EXPECT_EQ(rec.TopLine(), lines - visible);

  // A drag over two shown lines of the word selects what lies between.
  const int skip = ui::TextMetrics::LineSkip(rec.Font());
  inject.MouseDown(1, 8 + 2 + 40, 30 + 2 + skip / 2);
  inject.MouseMove(8 + 2 + 100, 30 + 2 + skip + skip / 2);
  inject.MouseUp(1, 8 + 2 + 100, 30 + 2 + skip + skip / 2);
  ui::DoEvents();
  EXPECT_GE(rec.SelStart(), rec.Line(lines - visible).start);
  EXPECT_GT(rec.SelLength(), rec.Line(lines - visible).length / 2);
  EXPECT_EQ(rec.SelText(), std::string(text.substr(rec.SelStart(), rec.SelLength())));
  EXPECT_EQ(rec.SelText().find_first_of(" \r\n"), std::string::npos);

  // A line appended after it wraps that line alone, and shows it.
  shaped = ui::TextMetrics::ShapedCount();
  AddLine(rec, "Una linea mas");
  EXPECT_EQ(rec.LineCount(), lines + 1);
  EXPECT_LE(ui::TextMetrics::ShapedCount() - shaped, 4u);
  EXPECT_EQ(rec.TopLine(), lines + 1 - visible);
  // Dropping the lines before it leaves the word's lines as they were.
  const ui::TextLine firstOfWord = rec.Line(20);
  const int before = wordStart;
  rec.DropFront(before);
  EXPECT_EQ(rec.Line(0), (ui::TextLine{0, firstOfWord.length}));
  EXPECT_EQ(rec.LineCount(), lines + 1 - 20);
}

// ---- Labels

TEST_F(TextLayoutTest, AWordWrappedLabelIsWrappedOnceUntilItsCaptionWidthOrFontChange) {
  auto& label = form->Ctl<ui::Label>("lblWrap");
  label.SetWordWrap(true);
  const std::string caption = "No tienes suficientes monedas de oro para comprar ese objeto.";
  label.SetCaption(caption);
  const std::vector<std::string> first = label.DisplayLines();
  ASSERT_GT(first.size(), 1u);
  EXPECT_EQ(first, ui::WrapLines(label.Font(), caption, 120));
  // Asked again, the same lines are handed out, not made again.
  const std::string* kept = label.DisplayLines().data();
  const uint64_t shaped = ui::TextMetrics::ShapedCount();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(label.DisplayLines(), first);
    EXPECT_EQ(label.DisplayLines().data(), kept);
  }
  EXPECT_EQ(ui::TextMetrics::ShapedCount(), shaped);

  label.Move(500, 10, 60, 80);
  EXPECT_EQ(label.DisplayLines(), ui::WrapLines(label.Font(), caption, 60));
  EXPECT_GT(label.DisplayLines().size(), first.size());
  label.SetFont(FontOf("Tahoma", 14, false, false));
  EXPECT_EQ(label.DisplayLines(), ui::WrapLines(label.Font(), caption, 60));
  label.SetCaption("corto");
  EXPECT_EQ(label.DisplayLines(), (std::vector<std::string>{"corto"}));
  label.SetWordWrap(false);
  label.SetCaption("uno\r\ndos");
  EXPECT_EQ(label.DisplayLines(), (std::vector<std::string>{"uno", "dos"}));
}

// ---- Painting

class Painted : public ui::Form {
 public:
  Painted() : Form("Painted") {
    Move(0, 0, 800, 600);
    Build({
        {"lblCentre",
         ui::ControlKind::Label,
         -1,
         {10, 10, 200, 20},
         ui::LayoutProps().Caption("Nivel 12")},
        {"lblWrap",
         ui::ControlKind::Label,
         -1,
         {10, 40, 120, 80},
         ui::LayoutProps().Caption("Un texto largo que se parte en varias lineas al dibujarse")},
        {"RecTxt", ui::ControlKind::RichTextBox, -1, {8, 130, 451, 99}, {}},
        {"txtMulti",
         ui::ControlKind::TextBox,
         -1,
         {300, 10, 150, 60},
         ui::LayoutProps().MultiLine()},
    });
    Ctl<ui::Label>("lblCentre").SetAlignment(ui::vbCenter);
    Ctl<ui::Label>("lblWrap").SetWordWrap(true);
  }
};

TEST(PaintTextTest, AWindowRepaintedUnchangedShapesNoText) {
  ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600)) << SDL_GetError();
  {
    auto& form = ui::Forms::Get<Painted>();
    form.Show();
    auto& rec = form.Ctl<ui::RichTextBox>("RecTxt");
    for (int i = 0; i < 30; ++i) {
      rec.SetSelStart(rec.Length());
      rec.SetSelColor(static_cast<uint32_t>(i * 0x102030));
      rec.SetSelText((i ? "\r\n" : "") + std::string("Mensaje del servidor numero ") +
                     std::to_string(i));
    }
    rec.ScrollToCaret();
    form.Ctl<ui::TextBox>("txtMulti").SetText("Una nota\r\ncon dos lineas y alguna palabra mas");
    ui::App::Get().Present();
    const uint64_t shaped = ui::TextMetrics::ShapedCount();
    for (int i = 0; i < 3; ++i) {
      form.Refresh();
      ui::App::Get().Present();
    }
    EXPECT_EQ(ui::TextMetrics::ShapedCount(), shaped);
  }
  ui::App::Get().Shutdown();
}

}  // namespace
}  // namespace toolkit_test
