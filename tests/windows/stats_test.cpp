// The statistics window, headless: the opening's requests and its wait for the three answers
// (delivered through the dispatch from inside the wait by the kernel poll), the bounds of that
// wait, the labels, the skill points' plus and minus, the close's message, and the hover looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Mod_General.h"
#include "client/net/Protocol.h"
#include "client/net/modNetwork.h"
#include "client/windows/Protocol_Handlers_Login.h"
#include "client/windows/Protocol_Handlers_Status.h"
#include "client/windows/frmEstadisticas.h"
#include "platform/kernel/MessageReader.h"
#include "platform/sys/Sys.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/Pictures.h"
#include "tests/support/ServerMessageSamples.h"
#include "tests/windows/ItemWindowsFixture.h"

namespace {

using namespace itemwin_test;

// SetUp installs this table as the whole set of handlers, so a test that delivers another kind of
// message has to bind its handler here first.
constexpr Protocol::HandlerBinding kAnswers[] = {
    Protocol::On<ServerMsg::Atributes, Protocol::HandleAtributes>(),
    Protocol::On<ServerMsg::Disconnect, Protocol::HandleDisconnect>(),
    Protocol::On<ServerMsg::Fame, Protocol::HandleFame>(),
    Protocol::On<ServerMsg::MiniStats, Protocol::HandleMiniStats>(),
    Protocol::On<ServerMsg::SendSkills, Protocol::HandleSendSkills>(),
};

// Skill k of the fixture's answer is 4 k, except skill 3 at the top (100).
int32_t ServerSkill(int k) {
  // Skill 3 starts at the cap so that its plus can be shown to do nothing even with a free point
  // in hand. Skill 21, the last, comes out at 84.
  return k == 3 ? 100 : 4 * k;
}

// Skills are numbered from 1 and stored from index 0. The default changedSkill of 0 matches no
// skill, so all 21 keep the fixture's values; Skills(5, 21) sends 21 for skill 5 in place of 20.
ServerMsg::SendSkills Skills(int changedSkill = 0, int32_t changedValue = 0) {
  ServerMsg::SendSkills m;
  m.classNumber = 2;
  for (int k = 1; k <= 21; ++k) {
    m.skills[static_cast<size_t>(k - 1)].value = k == changedSkill ? changedValue : ServerSkill(k);
  }
  return m;
}
// Five different values, so that a label reading the wrong index shows a wrong number: the first
// must end up as "Fuerza: 18" and the fifth as "Constitucion: 14".
ServerMsg::Atributes Attributes() {
  return ServerMsg::Atributes{.attributes = {18, 17, 16, 15, 14}};
}
// Only the average varies between tests, because its sign picks the status line: -5 reads as
// criminal, 0 as citizen.
ServerMsg::Fame Reputation(int32_t average) {
  return ServerMsg::Fame{.asesino = 1,
                         .bandido = 2,
                         .burgues = 3,
                         .ladron = 4,
                         .noble = 5,
                         .plebe = 6,
                         .promedio = average};
}
// The window opens without waiting for these figures. Their message order also differs from the
// label order: citizens (7) come before criminals (8) here, but after them in the window.
ServerMsg::MiniStats KillFigures() {
  return ServerMsg::MiniStats{.citizensKilled = 7,
                              .criminalsKilled = 8,
                              .usersKilled = 9,
                              .npcsKilled = 120,
                              .classNumber = 3,
                              .jailTime = 4};
}

// The click on the button does not return until the opening's wait is over, so a test cannot
// answer the requests afterwards. It plans the answers beforehand in frames, and the PollKernel
// hook hands them over from inside the wait.
class StatsTest : public ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    Mod_General::InitTables();
    Protocol::SetHandlers(kAnswers);
    modNetwork::State.Connected = true;
    modNetwork::State.ConnectPurpose = 1;
    MainWindow.UserLevel = 12;
    MainWindow.UserExp = 1500;
    MainWindow.UserExpToLevel = 3000;
    // The points a test can spend come from here and not from the planned answers.
    Session.FreeSkillPoints = 10;
    // Each poll of the wait hands over the frame planned for it and lets 100 ms pass.
    MainWindowCalls.PollKernel = [this] {
      // turn counts from 0 to index the plan, while polls, already raised, counts from 1 for
      // onPoll: the first poll delivers frames[0] and then calls onPoll(1).
      const size_t turn = polls++;
      // Noted before the delivery, so the entry tells whether the window was loaded before this
      // poll's answers arrived.
      loadedAtPoll.push_back(ui::Forms::IsLoaded<frmEstadisticas>());
      if (turn < frames.size()) Deliver(frames[turn]);
      if (onPoll) onPoll(polls);
      // The clock moves even when the plan has run out. Without this a wait that lacks an answer
      // would never reach its time bound.
      clock.AdvanceMs(100);
    };
  }
  // The handlers, hooks and session flags are globals that outlive the test, and the PollKernel
  // hook holds this fixture's pointer, so they are cleared here before the base is torn down.
  void TearDown() override {
    Protocol::SetHandlers({});
    MainWindowCalls.Reset();
    StatsOpening.Reset();
    modNetwork::State.Connected = false;
    Mod_General::Names.Reset();
    ItemWindowFixture::TearDown();
  }

  // Encodes the list as one frame and sends it through the real dispatch instead of calling the
  // handlers. The loop goes on until the reader is empty, as one dispatch call need not use up the
  // frame. An empty list stands for a poll in which nothing arrived.
  static void Deliver(const std::vector<ServerMsg::Any>& messages) {
    if (messages.empty()) return;
    MessageReader frame(testsupport::EncodeServerMessages(messages));
    while (frame.Remaining() > 0) Protocol::DispatchIncomingMessages(frame);
  }
  // The statistics button pressed with the answers the server will send, poll by poll.
  void OpenWith(std::vector<std::vector<ServerMsg::Any>> plan) {
    // The plan and the counters must be set before the click, which runs the whole wait.
    frames = std::move(plan);
    polls = 0;
    loadedAtPoll.clear();
    Click(Main(), "imgEstadisticas");
  }
  // Opens in a single poll and then drops the four requests, so that Sent() holds only what the
  // window itself sends. A failed ASSERT leaves just this helper; the calling test goes on.
  void OpenWithAllAnswers(int32_t average = -5) {
    OpenWith({{Skills(), Attributes(), Reputation(average), KillFigures()}});
    ASSERT_TRUE(ui::Forms::IsVisible<frmEstadisticas>());
    writer.Clear();
  }
  // Valid only while the window is loaded, since the result of Find is dereferenced unchecked.
  frmEstadisticas& Stats() { return *ui::Forms::Find<frmEstadisticas>(); }
  // The buttons lie in pairs, plus at the even index and minus right after it: skill 1 has 0 and
  // 1, skill 21 has 40 and 41.
  void Plus(int skill, int times = 1) {
    for (int i = 0; i < times; ++i) Click(Stats(), "command1", 2 * (skill - 1));
  }
  void Minus(int skill) { Click(Stats(), "command1", 2 * (skill - 1) + 1); }
  // These flags record which answers have come. They must be clear after a wait, whether it opened
  // the window or not, or the next opening would take old answers for new ones.
  static bool NoFlagSet() {
    return !UserStats.SkillsReceived && !Session.AttributesReceived && !UserStats.FameReceived;
  }
  // The message expected on close: one byte for each of the 21 skills, holding the points added in
  // the window and not the new totals. {{2, 3}, {21, 1}} puts 3 at index 1, 1 at index 20 and 0
  // elsewhere.
  static Fields SkillPoints(const std::vector<std::pair<int, int>>& added) {
    std::vector<WireField> bytes(21, B(0));
    for (auto [skill, n] : added)
      bytes[static_cast<size_t>(skill - 1)] = B(static_cast<uint8_t>(n));
    return Msg(46, bytes);
  }

  std::vector<std::vector<ServerMsg::Any>> frames;
  size_t polls = 0;
  std::vector<bool> loadedAtPoll;
  // Optional. It runs after the poll's frame has been delivered, while the opening is still inside
  // its wait.
  std::function<void(size_t)> onPoll;
};

const std::vector<Fields> kRequests = {Msg(22), Msg(24), Msg(25), Msg(23)};

TEST_F(StatsTest, TheButtonAsksFourTimesAndOpensOnceTheThreeAnswersHaveCome) {
  // Skills and attributes first, the kill figures next, the reputation last.
  OpenWith({{Skills(), Attributes()}, {KillFigures()}, {}, {Reputation(-5)}});
  EXPECT_EQ(Sent(), kRequests);
  // The third poll brings nothing and the fourth brings the reputation, the last of the awaited
  // answers, which ends the wait.
  EXPECT_EQ(polls, 4u);
  EXPECT_EQ(loadedAtPoll, (std::vector<bool>{false, false, false, false}));
  ASSERT_TRUE(ui::Forms::IsVisible<frmEstadisticas>());
  EXPECT_EQ(Stats().Owner(), &Main());
  EXPECT_EQ(Stats().Left(), 171);
  EXPECT_EQ(Stats().Top(), 91);
  EXPECT_TRUE(MainWindow.StatsWindowOpen);
  EXPECT_TRUE(NoFlagSet());
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));

  frmEstadisticas& w = Stats();
  EXPECT_EQ(w.Atri(1).Caption(), "Fuerza: 18");
  EXPECT_EQ(w.Atri(5).Caption(), "Constitucion: 14");
  EXPECT_EQ(w.Skills(1).Caption(), "Magia:");
  EXPECT_EQ(w.Skills(21).Caption(), "Resistencia M\xE1gica:");
  EXPECT_EQ(w.Text1(1).Caption(), "4");
  // 4 * 21 = 84, the value sent for the last skill.
  EXPECT_EQ(w.Text1(21).Caption(), "84");
  const std::vector<std::string> reputation = {"Asesino: 1",           "Bandido: 2", "Burgues: 3",
                                               "Ladr\xF3n: 4",         "Noble: 5",   "Plebe: 6",
                                               "Status: CRIMINAL (-5)"};
  // Label4 is numbered from 1 and Label6 below from 0, hence the different index arithmetic in the
  // two loops.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(w.Label4(i).Caption(), reputation[size_t(i - 1)]);
  EXPECT_EQ(w.Label4(7).ForeColor(), ui::ToColorLong(ui::Rgb(255, 128, 128)));
  const std::vector<std::string> kills = {"Criminales matados: 8", "Ciudadanos matados: 7",
                                          "Usuarios matados: 9",   "NPCs matados: 120",
                                          "Clase: Guerrero",       "Tiempo restante en carcel: 4"};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(w.Label6(i).Caption(), kills[size_t(i)]);
  EXPECT_EQ(w.lblDATOS().Caption(), "Nivel: 12 Experiencia: 1500/3000 Skills Libres: 10");
}

TEST_F(StatsTest, ACitizensStatusLineAndColour) {
  // Zero is the boundary and falls on the citizen's side; the -5 of the test above is a criminal.
  OpenWithAllAnswers(0);
  EXPECT_EQ(Stats().Label4(7).Caption(), "Status: Ciudadano (0)");
  EXPECT_EQ(Stats().Label4(7).ForeColor(), ui::ToColorLong(ui::Rgb(0, 192, 192)));
}

TEST_F(StatsTest, TheWaitEndsWithoutAWindowOnTimeOrOnADisconnect) {
  struct Case {
    const char* name;
    std::vector<std::vector<ServerMsg::Any>> plan;
    size_t polls;  // how many polls the wait made
  };
  // A turn takes 101 ms (100 in the poll, 1 waiting for events): the 49th poll ends at 4948 ms,
  // the 50th at 5049 ms, the first past the bound.
  const Case cases[] = {
      {"no reputation", {{Skills(), Attributes(), KillFigures()}}, 50},
      {"no answer at all", {}, 50},
      {"the connection closes", {{Skills()}, {ServerMsg::Disconnect{}}}, 2},
      // The window would open over the start screen, with the emptied skills.
      {"the answers and the disconnect in one poll",
       {{Skills(), Attributes(), Reputation(-5), ServerMsg::Disconnect{}}},
       1},
  };
  // The rows share one fixture, so each also shows that a wait which ended without a window does
  // not block the next opening.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modNetwork::State.Connected = true;
    Main().Show();  // a disconnect case hid it
    writer.Clear();
    const int64_t start = sys::TickCount();
    OpenWith(c.plan);
    EXPECT_EQ(polls, c.polls);
    EXPECT_FALSE(ui::Forms::IsLoaded<frmEstadisticas>());
    EXPECT_FALSE(MainWindow.StatsWindowOpen);
    EXPECT_TRUE(NoFlagSet());
    EXPECT_FALSE(StatsOpening.Waiting);
    // The requests go out before the wait, so even a failed opening sends exactly these four, and
    // none is repeated.
    EXPECT_EQ(Sent(), kRequests);
    // Only the rows that run out of time make 50 polls; the rows with a disconnect end early and
    // have no minimum duration.
    if (c.polls == 50) {
      EXPECT_GE(sys::TickCount() - start, frmEstadisticas::kFreshDataWaitMs);
    }
  }
}

TEST_F(StatsTest, ASecondClickDuringTheWaitAsksNothing) {
  onPoll = [this](size_t n) {
    if (n == 1) {
      // Both ways to the window are clicked from inside the first wait. If either started a second
      // opening, four more requests would show up in Sent().
      Main().Label("Label1").Click.Emit();
      Main().Image("imgEstadisticas").Click.Emit();
    }
  };
  Main().LightSkillStar(true);
  // No kill figures in this plan: they are asked for, but the window does not wait for them.
  OpenWith({{}, {Skills(), Attributes(), Reputation(1)}});
  EXPECT_EQ(Sent(), kRequests);
  EXPECT_EQ(polls, 2u);
  EXPECT_TRUE(ui::Forms::IsVisible<frmEstadisticas>());
  // The star opens it too, once the first wait is over.
  onPoll = nullptr;
  Stats().Unload();
  writer.Clear();
  // This opening goes through the star and not through OpenWith, so the plan and the poll count
  // are set by hand.
  frames = {{Skills(), Attributes(), Reputation(1)}};
  polls = 0;
  Click(Main(), "Label1");
  EXPECT_EQ(Sent(), kRequests);
  EXPECT_TRUE(ui::Forms::IsVisible<frmEstadisticas>());
}

TEST_F(StatsTest, PlusSpendsTheFreePointsUpToAHundredAndMinusOnlyTakesBackItsOwn) {
  OpenWithAllAnswers();
  frmEstadisticas& w = Stats();
  // Ten free points: ten presses on "Magia" raise it by ten, the eleventh does nothing.
  Plus(1, 10);
  EXPECT_EQ(w.Text1(1).Caption(), "14");
  EXPECT_EQ(w.SkillPointsAdded(1), 10);
  // StatsSavedSkillPoints is what is left to spend while the window is open: 10 at the start, 0
  // after ten presses.
  EXPECT_EQ(Session.StatsSavedSkillPoints, 0);
  Plus(1);
  EXPECT_EQ(w.Text1(1).Caption(), "14");
  EXPECT_EQ(w.lblDATOS().Caption(), "Nivel: 12 Experiencia: 1500/3000 Skills Libres: 0");
  // One back, and it goes nowhere else: a skill at 100 does not rise.
  Minus(1);
  EXPECT_EQ(w.Text1(1).Caption(), "13");
  EXPECT_EQ(Session.StatsSavedSkillPoints, 1);
  // One point is free again, so it is the cap of 100 that stops this press and not a lack of
  // points.
  Plus(3);
  EXPECT_EQ(w.Text1(3).Caption(), "100");
  EXPECT_EQ(Session.StatsSavedSkillPoints, 1);
  // Minus on a skill that got no point here does nothing, though its value is above 0.
  Minus(4);
  EXPECT_EQ(w.Text1(4).Caption(), "16");
  EXPECT_EQ(Session.StatsSavedSkillPoints, 1);
  EXPECT_EQ(w.lblDATOS().Caption(), "Nivel: 12 Experiencia: 1500/3000 Skills Libres: 1");
  // Plus and minus change only the window's own figures; the server hears of them on close.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(StatsTest, CloseSendsThePointsAddedHere) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> added;
    int16_t freeAfter;
  };
  const Case cases[] = {
      {"nothing spent", {}, 10},
      {"three on skill 2, one on skill 21", {{2, 3}, {21, 1}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session.FreeSkillPoints = 10;
    OpenWithAllAnswers();
    for (auto [skill, n] : c.added) Plus(skill, n);
    // Drops the sounds of the opening and the plus buttons, leaving the one of the close button.
    sounds.clear();
    Click(Stats(), "lblCerrar");
    // A message goes out even when nothing was spent; it then holds 21 zeros.
    EXPECT_EQ(Sent(), (std::vector<Fields>{SkillPoints(c.added)}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));
    EXPECT_FALSE(ui::Forms::IsLoaded<frmEstadisticas>());
    EXPECT_FALSE(MainWindow.StatsWindowOpen);
    EXPECT_EQ(Session.FreeSkillPoints, c.freeAfter);
    for (auto [skill, n] : c.added) {
      // Close also adds the points to the stored skills: skill 2 goes from 8 to 11, skill 21 from
      // 84 to 85.
      EXPECT_EQ(Session.UserSkills[size_t(skill - 1)], ServerSkill(skill) + n);
    }
  }
}

TEST_F(StatsTest, AnAnswerWhileOpenDoesNotChangeWhatCloseSends) {
  OpenWithAllAnswers();
  Plus(5, 2);
  // Another request's answer raises skill 5 from 20 to 21 meanwhile.
  Deliver({Skills(5, 21)});
  Click(Stats(), "lblCerrar");
  // The window counts its own presses. Taking the difference between the value shown (22) and the
  // stored one (now 21) would send 1 instead of 2.
  EXPECT_EQ(Sent(), (std::vector<Fields>{SkillPoints({{5, 2}})}));
  // The two points are added to the newer value, 21 + 2 = 23, so the server's raise is not lost.
  EXPECT_EQ(Session.UserSkills[4], 23);
}

TEST_F(StatsTest, ASecondOpeningForgetsThePointsAddedBefore) {
  OpenWithAllAnswers();
  Plus(1, 3);
  OpenWithAllAnswers();
  EXPECT_EQ(Stats().Text1(1).Caption(), "4");
  // The first three points were never sent, so the full ten are free again. The added counts
  // restart at 0 as well, which is why the minus below has nothing to take back.
  EXPECT_EQ(Session.StatsSavedSkillPoints, 10);
  Minus(1);
  EXPECT_EQ(Stats().Text1(1).Caption(), "4");
  EXPECT_EQ(Session.StatsSavedSkillPoints, 10);
}

TEST_F(StatsTest, ADisconnectUnloadsTheWindowWithoutSending) {
  OpenWithAllAnswers();
  // A point is pending when the connection drops; it must be discarded and not sent while the
  // window unloads.
  Plus(2);
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmEstadisticas>());
  EXPECT_FALSE(MainWindow.StatsWindowOpen);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(StatsTest, HoverMakesASkillBoldAndMovesItsValue) {
  // The hovered pictures as files of the client folder (a PNG is read whatever its name).
  const std::string png = testsupport::PngFromArgb(16, 16, std::vector<uint32_t>(256, 0xFF00FF00u));
  for (const char* kind : {"NonSelected", "Selected"}) {
    folder.MakeDir(std::string("Graficos/Button/") + kind);
    // File names are in UTF-8, two bytes for each accented letter, unlike the captions, which hold
    // one byte for each.
    folder.WriteFile(std::string("Graficos/Button/") + kind + "/Bot\xC3\xB3nM\xC3\xA1s.jpg", png);
    folder.WriteFile(std::string("Graficos/Button/") + kind + "/Bot\xC3\xB3nMenos.jpg", png);
  }
  folder.WriteFile("Graficos/Button/Selected/bExitEstadisticas.jpg", png);
  OpenWithAllAnswers();
  frmEstadisticas& w = Stats();
  auto rightEdge = [&](int k) { return w.Skills(k).Left() + w.Skills(k).Width(); };
  const bool seen = w.command1(0).PictureSource().find("NonSelected") != std::string::npos;
  EXPECT_TRUE(seen);
  // Skill 21's value is pulled left by at most its designed shift, and never onto its caption.
  auto skill21Placed = [&](int shift) {
    const ui::Label& name = w.Skills(21);
    const int textEnd = name.Left() + ui::TextMetrics::TextWidth(name.Font(), name.Caption());
    const int left = w.Text1(21).Left();
    // A range and not one position: the pull may fall short of the shift where the caption's text
    // leaves too little room.
    return left >= textEnd && left >= rightEdge(21) - shift && left <= rightEdge(21);
  };
  EXPECT_EQ(w.Text1(2).Left(), rightEdge(2));
  EXPECT_TRUE(skill21Placed(23)) << w.Text1(21).Left();
  const int plainWidth = w.Skills(2).Width();

  struct Case {
    int button;
    int skill;
    int shift;  // skill 21's designed pull to the left
  };
  // Button b belongs to skill b / 2 + 1, so 2 and 3 are the pair of skill 2, and 40 and 41 that of
  // skill 21.
  for (const Case& c : {Case{2, 2, 0}, Case{3, 2, 0}, Case{41, 21, 7}, Case{40, 21, 7}}) {
    SCOPED_TRACE(c.button);
    w.command1_MouseMove(c.button);
    EXPECT_TRUE(w.Skills(c.skill).Font().Bold);
    EXPECT_TRUE(w.Text1(c.skill).Font().Bold);
    if (c.skill == 21) {
      EXPECT_TRUE(skill21Placed(c.shift)) << w.Text1(21).Left();
    } else {
      EXPECT_EQ(w.Text1(c.skill).Left(), rightEdge(c.skill));
    }
    const std::string& source = w.command1(c.button).PictureSource();
    // The slashes matter: a plain "Selected" would also be found in "NonSelected".
    EXPECT_NE(source.find("/Selected/"), std::string::npos) << source;
    EXPECT_NE(source.find(c.button % 2 == 0 ? "M\xC3\xA1s" : "Menos"), std::string::npos) << source;
    w.Form_MouseMove();
    EXPECT_FALSE(w.Skills(c.skill).Font().Bold);
    if (c.skill == 21) {
      EXPECT_TRUE(skill21Placed(23)) << w.Text1(21).Left();
    } else {
      EXPECT_EQ(w.Text1(c.skill).Left(), rightEdge(c.skill));
    }
    EXPECT_NE(w.command1(c.button).PictureSource().find("NonSelected"), std::string::npos);
  }
  // Bold names are wider: the value follows the name's new edge.
  w.command1_MouseMove(2);
  EXPECT_GT(w.Skills(2).Width(), plainWidth);
  w.lblCerrar_MouseMove();
  EXPECT_NE(w.lblCerrar().PictureSource().find("bExitEstadisticas"), std::string::npos);
  w.Form_MouseMove();
  EXPECT_TRUE(w.lblCerrar().PictureSource().empty());
}

}  // namespace
