// The console and notice handlers through the real dispatch on a loaded main window: whole
// console lines with their colours, every multi-message sub-code, the ping, target prompts,
// console edits and the restart through the launcher.
#include <string>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "tests/program/HandlersFixture.h"

namespace handlers_test {
namespace {

// One console line as the tests compare it. Equality covers every field, so a wrong colour or a
// lost bold flag fails just as a wrong word does.
struct Line {
  std::string text;
  int red, green, blue;
  bool bold, italic;
  bool operator==(const Line&) const = default;
};
// GoogleTest finds this overload by argument lookup and uses it in failure messages, where a Line
// would otherwise be shown as raw bytes.
void PrintTo(const Line& l, std::ostream* os) {
  *os << '"' << l.text << "\" (" << l.red << ',' << l.green << ',' << l.blue << ')'
      << (l.bold ? " bold" : "") << (l.italic ? " italic" : "");
}
Line RedBold(const std::string& text) {
  return {text, 255, 0, 0, true, false};
}

// Fixture for the console tests. A test delivers messages through the dispatch, then Lines() turns
// the text box into styled lines that are compared as a whole, so a missing, extra or misplaced
// line fails. SetUp writes character 2 and the spell table directly into the shared globals, and
// TearDown resets the items and tables.
class ConsoleHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    // The window has to be visible, because a text with its own "~" colours is not printed while
    // it is hidden.
    ui::Forms::Get<frmMain>().Show();
    Console().Clear();
    // The name includes a clan because some messages print it whole and others, such as the hits,
    // cut it down to "Pepe".
    World.CharacterTable(2).DisplayName = "Pepe <Clan>";
    World.HighestCharSlot = 2;
    // Rows run from 1 to 30, so spell 31 is the first one outside the list.
    m_GameInfo::Tables.SpellTable.ReDim(1, 30);
    m_GameInfo::Tables.SpellCount = 30;
    m_GameInfo::Tables.SpellTable(1).TargetMsg = "te ha curado.";
  }
  void TearDown() override {
    Items.Reset();
    m_GameInfo::Tables.Reset();
    HandlersTest::TearDown();
  }
  ui::RichTextBox& Console() { return ui::Forms::Get<frmMain>().RecTxt(); }
  // The console's lines, each with the style of its first character (an empty line: of the
  // line break that began it, which was appended in the line's style).
  std::vector<Line> Lines() {
    // Holds one style per character, so styles[i] belongs to text[i]. This relies on the runs,
    // joined together, having the same length as the text.
    std::vector<ui::TextStyle> styles;
    for (const ui::StyledRun& run : Console().Runs())
      styles.insert(styles.end(), run.text.size(), run.style);
    const std::string text = Console().Text();
    std::vector<Line> lines;
    // An empty console has no lines. Without this return the loop would look up a style where
    // there is none.
    if (text.empty()) return lines;
    size_t start = 0;
    for (;;) {
      // For "a\r\n" the first pass finds the break at 1 and moves start to 3, the end of the text.
      // The second pass finds no break, takes an empty line and uses the style at 1, that of the
      // "\r".
      const size_t end = text.find("\r\n", start);
      const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
      const ui::TextStyle& st =
          start < text.size() && !line.empty() ? styles[start] : styles[start - 2];
      // Red is in the lowest byte, then green, then blue: 0x9CBE41 gives 65, 190, 156.
      const uint32_t c = st.color;
      lines.push_back({line, static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                       static_cast<int>((c >> 16) & 0xFF), st.bold, st.italic});
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }
  static ServerMsg::MultiMessage Multi(int32_t sub) {
    ServerMsg::MultiMessage m;
    m.subCode = sub;
    return m;
  }
};

TEST_F(ConsoleHandlersTest, MultiMessageSubCodesPrintWholeLines) {
  struct Case {
    ServerMsg::MultiMessage message;
    std::vector<Line> lines;
  };
  // Starts from a bare message of the sub-code and lets the caller set just the fields that this
  // sub-code uses. The others keep their defaults.
  auto with = [](int32_t sub, auto set) {
    ServerMsg::MultiMessage m = Multi(sub);
    set(m);
    return m;
  };
  // An empty list means that nothing may be printed, as for body part 9, spell 31 or sub-code 99.
  // Some literals are split after "\xA1" because a hex escape swallows the hex digits that follow,
  // and the E of "El" would be one. Sub-code 18 is tested twice, since its second line appears
  // only when experience was gained.
  const Case cases[] = {
      {Multi(0), {{"No ves nada interesante.", 65, 190, 156, false, false}}},
      {Multi(1), {RedBold("\xA1\xA1\xA1La criatura fall\xF3 el golpe!!!")}},
      {Multi(2), {RedBold("\xA1\xA1\xA1La criatura te ha matado!!!")}},
      {Multi(3), {RedBold("\xA1\xA1\xA1Has rechazado el ataque con el escudo!!!")}},
      {Multi(4),
       {RedBold("\xA1\xA1\xA1"
                "El usuario rechaz\xF3 el ataque con su escudo!!!")}},
      {Multi(5), {RedBold("\xA1\xA1\xA1Has fallado el golpe!!!")}},
      {Multi(11),
       {{"\xA1"
         "Est\xE1s meditando! Debes dejar de meditar para usar objetos.",
         255, 0, 0, false, false}}},
      {with(12, [](auto& m) { m.bodyPart = 1, m.damage = 15; }),
       {RedBold("\xA1\xA1La criatura te ha pegado en la cabeza por 15!!")}},
      {with(12, [](auto& m) { m.bodyPart = 6, m.damage = 3; }),
       {RedBold("\xA1\xA1La criatura te ha pegado en el torso por 3!!")}},
      {with(13, [](auto& m) { m.damage = 70000; }),
       {RedBold("\xA1\xA1Le has pegado a la criatura por 70000!!")}},
      {with(14, [](auto& m) { m.charIndex = 2; }),
       {RedBold("\xA1\xA1Pepe <Clan> te atac\xF3 y fall\xF3!!")}},
      {with(15, [](auto& m) { m.charIndex = 2, m.bodyPart = 4, m.damage = 7; }),
       {RedBold("\xA1\xA1Pepe te ha pegado el brazo derecho por 7!!")}},
      {with(15, [](auto& m) { m.charIndex = 2, m.bodyPart = 9, m.damage = 7; }), {}},
      {with(16, [](auto& m) { m.charIndex = 2, m.bodyPart = 2, m.damage = 9; }),
       {RedBold("\xA1\xA1Le has pegado a Pepe en la pierna izquierda por 9!!")}},
      {with(18, [](auto& m) { m.charIndex = 2, m.experience = 0; }),
       {RedBold("Has matado a Pepe <Clan>!")}},
      {with(18, [](auto& m) { m.charIndex = 2, m.experience = 40; }),
       {RedBold("Has matado a Pepe <Clan>!"), RedBold("Has ganado 40 puntos de experiencia.")}},
      {with(19, [](auto& m) { m.charIndex = 2; }), {RedBold("Pepe <Clan> te ha matado!")}},
      {with(20, [](auto& m) { m.experience = 5; }),
       {RedBold("Has ganado 5 puntos de experiencia.")}},
      {with(23, [](auto& m) { m.spell = 1, m.name = "Juan"; }), {RedBold("Juan te ha curado.")}},
      {with(23, [](auto& m) { m.spell = 31, m.name = "Juan"; }), {}},
      {Multi(25), {}},  // no spell cast yet: spell 0, nothing
      {Multi(27), {}},
      {Multi(99), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sub-code " + std::to_string(c.message.subCode));
    // Cleared for each case, so the lines compared belong to this message alone.
    Console().Clear();
    ASSERT_EQ(Deliver({c.message}), Protocol::DispatchResult::Continue) << ErrorLog();
    EXPECT_EQ(Lines(), c.lines);
  }
  // Shows that the cases with no output were passed over quietly and were not handler failures
  // that left the console empty.
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ConsoleHandlersTest, MultiMessageStateChangesAndFailures) {
  frmMain& main = ui::Forms::Get<frmMain>();
  // Any value but 0 would do: it gives the cure something to clear.
  Session.UserPoisoned = 4;
  ServerMsg::MultiMessage cure = Multi(23);
  cure.spell = 1;
  cure.name = "Juan";
  ASSERT_EQ(Deliver({cure}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Session.UserPoisoned, 0);

  // The toggles 4 (drag lock), 1 (attack lock).
  ASSERT_EQ(Deliver({Multi(21)}), Protocol::DispatchResult::Continue);
  EXPECT_TRUE(MainWindow.DragSafeOn);
  // Sub-code 22 undoes what 21 switched on. Sub-code 7 travels in the same block and is checked
  // through the label's "X".
  ASSERT_EQ(Deliver({Multi(22), Multi(7)}), Protocol::DispatchResult::Continue);
  EXPECT_FALSE(MainWindow.DragSafeOn);
  EXPECT_EQ(main.Label("lblSeguro").Caption(), "X");

  // 17 asks for a target without a sound; no prompt while the work macro runs.
  Console().Clear();
  ServerMsg::MultiMessage target = Multi(17);
  target.skill = 13;
  ASSERT_EQ(Deliver({target}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(MainWindow.UsingSkill, 13);
  EXPECT_EQ(main.MousePointer(), ui::vbCrosshair);
  EXPECT_EQ(Lines(),
            (std::vector<Line>{{"Haz click sobre el yacimiento...", 100, 100, 120, false, false}}));
  // This is where it differs from WorkRequestTarget, which plays Click.wav when it asks for a
  // target.
  EXPECT_TRUE(audio_.Of("effect").empty());
  main.Timer("macrotrabajo").SetEnabled(true);
  Console().Clear();
  ASSERT_EQ(Deliver({target}), Protocol::DispatchResult::Continue);
  EXPECT_TRUE(Lines().empty());

  // A character outside the table, and a spell row outside the spell list, fail with nothing
  // shown; the next message of the frame runs.
  ServerMsg::MultiMessage kill = Multi(18);
  kill.charIndex = 10001;
  // Experience is above 0 so that a handler which carried on after the bad character would print
  // its second line and be caught.
  kill.experience = 3;
  Console().Clear();
  // Sub-code 0 goes last on purpose: its line is the proof that the three messages before it did
  // not stop the block.
  ASSERT_EQ(Deliver({kill, Multi(24), Multi(26), Multi(0)}), Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleMultiMessage"), std::string::npos);
  EXPECT_EQ(Lines(), (std::vector<Line>{{"No ves nada interesante.", 65, 190, 156, false, false}}));
}

TEST_F(ConsoleHandlersTest, TheCastSpellsTextsComeFromItsSpellListRow) {
  // Row 2 of the spell list holds spell 1; the last cast was from row 2.
  m_GameInfo::SpellDef& cure = m_GameInfo::Tables.SpellTable(1);
  cure.PropioMsg = "Te has curado.";
  cure.HechizeroMsg = "Has curado a ";
  // The array counts from 0 and the cast row from 1, so row 2 is element 1.
  Items.UserSpells[1] = 1;
  MainWindow.LastCastSpellRow = 2;
  Session.UserPoisoned = 4;
  ServerMsg::MultiMessage on = Multi(25);
  on.name = "Juan";
  // The four lines are expected in the order sent. HechizeroMsg ends in a space, and the text for
  // 26 has two spaces before "alguien", so trimming either part would break the comparison.
  ASSERT_EQ(Deliver({Multi(24), on, Multi(26), Multi(27)}), Protocol::DispatchResult::Continue)
      << ErrorLog();
  EXPECT_EQ(Lines(), (std::vector<Line>{RedBold("Te has curado."), RedBold("Has curado a Juan."),
                                        RedBold("Has curado a  alguien."),
                                        RedBold("Has curado a la criatura.")}));
  EXPECT_EQ(Session.UserPoisoned, 0);
  // An empty row names no spell: nothing shows and nothing fails.
  Items.UserSpells[1] = 0;
  Console().Clear();
  ASSERT_EQ(Deliver({Multi(24)}), Protocol::DispatchResult::Continue);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ConsoleHandlersTest, ConsoleTextsShortMessagesPingAndHelpRequests) {
  // Rows 1 to 500 exist, so number 501 has no text and is shown as its number. Rows that were not
  // filled, such as 243, print an empty line.
  mod_Strings::Tables.ShortMessageTable.ReDim(1, 500);
  // The parts after the text are red, green, blue, bold and italic: this one is "Hola" in (1, 2,
  // 3), bold and not italic.
  mod_Strings::Tables.ShortMessageTable(7) = "Hola~1~2~3~1~0";
  mod_Strings::Tables.ShortMessageTable(8) = "Sin color";
  // The length 3 is given for "a\0b" because a string built from the literal alone would stop at
  // the null. The null separates two entries, shown as two lines. The text "|x" is sent too but
  // has no line in the expected list.
  ASSERT_EQ(Deliver({ServerMsg::ConsoleMessage{"uno~10~20~30~1~1", 3, 0},
                     ServerMsg::ConsoleMessage{"dos", 3, 1}, ServerMsg::ConsoleMessage{"|x", 3, 1},
                     ServerMsg::Mensajeshort{501}, ServerMsg::Mensajeshort{7},
                     ServerMsg::Mensajeshort{8}, ServerMsg::Mensajeshort{243},
                     ServerMsg::ShowSOSForm{std::string("a\0b", 3)}, ServerMsg::ShowSOSForm{""}}),
            Protocol::DispatchResult::Continue);
  const GameIni::ConsoleFont& row3 = GameIni::Fonts.ConsoleFonts(3);
  // Takes the style from the loaded font table, so the expectation follows the table and not a
  // copy of its numbers.
  const auto inRow3 = [&](const std::string& t) {
    return Line{t, row3.Red, row3.Green, row3.Blue, row3.Bold, row3.Italic};
  };
  const std::vector<Line> expected = {
      {"uno", 10, 20, 30, true, true},
      inRow3("dos"),
      inRow3("!! Mensaje_ID: 501"),
      {"Hola", 1, 2, 3, true, false},
      inRow3("Sin color"),
      inRow3(""),
      {"a", 65, 190, 156, false, false},
      {"b", 65, 190, 156, false, false},
      {"", 65, 190, 156, false, false},
  };
  EXPECT_EQ(Lines(), expected);

  // A row beyond the table and a number 0 fail; a "~" text waits for a visible window.
  folder_.WriteFile("logs/Errores.log", "");
  Console().Clear();
  ui::Forms::Get<frmMain>().Hide();
  // Two messages fail and two are valid. Short message 7 has its own colours and is dropped while
  // the window is hidden; 8 has none and is the one line left.
  ASSERT_EQ(Deliver({ServerMsg::ConsoleMessage{"x", 31, 1}, ServerMsg::Mensajeshort{0},
                     ServerMsg::Mensajeshort{7}, ServerMsg::Mensajeshort{8}}),
            Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleConsoleMessage"), std::string::npos);
  EXPECT_NE(ErrorLog().find("HandleMensajeshort"), std::string::npos);
  EXPECT_EQ(Lines(), std::vector<Line>{inRow3("Sin color")});

  // The ping: the time since the request on the same clock.
  Console().Clear();
  Protocol_Writes::WriteCmdPing();
  // The clock is moved by hand between request and answer, so the result is exactly 37.
  clock_.AdvanceMs(37);
  ASSERT_EQ(Deliver({ServerMsg::Pong{}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Lines(), std::vector<Line>{RedBold("El ping es 37 ms.")});
}

TEST_F(ConsoleHandlersTest, AColouredConsoleTextShowsWhateverItsFontRow) {
  // The row is used only by a text without "~": a coloured text with a row outside 0..30
  // still shows in its own colours; the plain text with such a row is the failure.
  ASSERT_EQ(Deliver({ServerMsg::ConsoleMessage{"uno~10~20~30~1~0", 31, 1},
                     ServerMsg::ConsoleMessage{"dos~1~2~3~0~1", -1, 1},
                     ServerMsg::ConsoleMessage{"tres", 31, 1},
                     ServerMsg::ConsoleMessage{"cuatro~4~5~6~0~0", 70000, 1}}),
            Protocol::DispatchResult::Continue);
  // "tres" is the one text missing. "cuatro" comes after it in the same block, so the failure did
  // not stop the rest.
  EXPECT_EQ(Lines(), (std::vector<Line>{{"uno", 10, 20, 30, true, false},
                                        {"dos", 1, 2, 3, false, true},
                                        {"cuatro", 4, 5, 6, false, false}}));
  const std::string log = ErrorLog();
  const size_t first = log.find("HandleConsoleMessage");
  // Has to be fatal: with nothing found, first + 1 would wrap around to 0 and the search below
  // would start over from the beginning.
  ASSERT_NE(first, std::string::npos);
  // The name appears once, for "tres". The coloured texts with rows 31, -1 and 70000 must not add
  // an entry.
  EXPECT_EQ(log.find("HandleConsoleMessage", first + 1), std::string::npos) << log;
}

TEST_F(ConsoleHandlersTest, TargetRequestsStopWorkingAndConsoleEdits) {
  frmMain& main = ui::Forms::Get<frmMain>();
  World.OwnCharIndex = 1;
  // A marker value: the click must be played from the emitter of the user's own character, so 44
  // is expected back below.
  World.CharacterTable(1).Emitter = 44;
  ASSERT_EQ(Deliver({ServerMsg::WorkRequestTarget{5}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(main.MousePointer(), ui::vbCrosshair);
  EXPECT_EQ(MainWindow.UsingSkill, 5);
  const auto effects = audio_.Of("effect");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].name, "Click.wav");
  EXPECT_EQ(effects[0].emitter, 44);
  EXPECT_FALSE(effects[0].flag);
  // Skill 5 changes the cursor and the skill but prints no prompt, while skill 2 below prints one.
  EXPECT_TRUE(Lines().empty());
  ASSERT_EQ(Deliver({ServerMsg::WorkRequestTarget{2}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Lines(), (std::vector<Line>{{"Haz click sobre la v\xED"
                                         "ctima...",
                                         100, 100, 120, false, false}}));

  // Work stopped: the line, then the running macro stops with its own.
  Console().Clear();
  // With the macro running, the stop message has a second effect to show: it disables the timer
  // and adds that line after its own.
  main.Timer("macrotrabajo").SetEnabled(true);
  ASSERT_EQ(Deliver({ServerMsg::StopWorking{}}), Protocol::DispatchResult::Continue);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].text, "\xA1Has terminado de trabajar!");
  EXPECT_EQ(Lines()[1].text, "Macro Trabajo DESACTIVADO");
  EXPECT_FALSE(main.Timer("macrotrabajo").Enabled());

  Console().Clear();
  Mod_General::AppendConsoleText(Console(), "hola Hola", 0, 0, 0, false, false, false);
  // The search ignores case, so "HOLA" replaces both "hola" and "Hola".
  ASSERT_EQ(Deliver({ServerMsg::BorrarMensajeConsola{1, "HOLA", "chau"}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(Console().Text(), "chau chau");
  // The box must still be locked against typing after the handler has edited its text.
  EXPECT_TRUE(Console().Locked());
  // An empty replacement deletes both words and leaves the space between them.
  ASSERT_EQ(Deliver({ServerMsg::BorrarMensajeConsola{0, "CHAU", ""}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(Console().Text(), " ");
}

TEST_F(ConsoleHandlersTest, ResetUpdateStartsTheLauncherAndEndsTheClient) {
  struct Case {
    std::string text;
    bool restarts;
  };
  // The whole text must match, in upper or lower case: one trailing space is enough to make it no
  // restart.
  const Case cases[] = {{"|resetupd", true},
                        {"|RESETUPD", true},
                        {"|ReSeTuPd", true},
                        {"|resetupd ", false},
                        {"|x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Made anew for each case, so launches recorded in one case are not counted in the next.
    testsupport::RecordingSpawner spawner;
    testsupport::ScopedTerminator terminator;
    int shutdowns = 0;
    MainWindowCalls.ShutdownClient = [&] { ++shutdowns; };
    // Works as a probe. The Blind message behind the text sets it, so it shows whether the rest of
    // the block was run.
    UserStatus.UserBlind = false;
    // Gives the exit code if the client ended inside the block, or no value if the block returned
    // normally.
    const std::optional<int> code = testsupport::ExitCodeOf([&] {
      Deliver({ServerMsg::ConsoleMessage{c.text, 3, 1}, ServerMsg::Blind{}});
    });
    // Holds for both outcomes: none of these texts starting with "|" reaches the console.
    EXPECT_TRUE(Lines().empty());
    if (!c.restarts) {
      EXPECT_EQ(code, std::nullopt);
      EXPECT_TRUE(spawner.calls().empty());
      EXPECT_TRUE(UserStatus.UserBlind);
      continue;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shutdowns, 1);
    EXPECT_FALSE(UserStatus.UserBlind) << "nothing after the restart runs";
    // Fatal unless there was exactly one launch, because the next lines read element 0.
    ASSERT_EQ(spawner.calls().size(), 1u);
    // The launcher beside the client, given the running program's name.
    EXPECT_EQ(spawner.calls()[0].path, folder_.path() + "/Morvane");
    EXPECT_EQ(spawner.calls()[0].args, std::vector<std::string>{"tests_program"});
    EXPECT_EQ(spawner.calls()[0].workdir, folder_.path());
  }
}

}  // namespace
}  // namespace handlers_test
