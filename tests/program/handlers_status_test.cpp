// The status and statistics handlers through the real dispatch, on a loaded main window: label
// texts, bar widths, colours, flags, console lines and the action intervals, and fields that do
// not fit. Expected numbers are worked out by hand.
#include <string>
#include <vector>

#include "client/core/clsTimer.h"
#include "client/windows/Protocol_Handlers_Status.h"
#include "client/windows/mod_Barras.h"
#include "tests/program/HandlersFixture.h"

namespace handlers_test {
namespace {

// Runs the status messages against a loaded main window. Statistics, action timers and class names
// are globals shared with the handlers, so they are put in a known state before each test and
// released after it.
class StatusHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    UserStats.Reset();
    ReleaseActionTimers();
    // Class names exist for 1 to 15, which makes 16 the first class number that cannot be looked
    // up.
    Mod_General::Names.ClassNames.ReDim(1, 15);
    for (int c = 1; c <= 15; ++c) Mod_General::Names.ClassNames(c) = "Clase " + std::to_string(c);
    frmMain& f = ui::Forms::Get<frmMain>();
    // Done before any message is delivered, because the tests read the label arrays through
    // Copies(), which expects nine labels in each.
    mod_Barras::CreateLabelOutlines({f.lblEnergia, f.lblVida, f.lblMana, f.lblSed, f.lblHambre,
                                     f.lblLvl, f.lblName, f.lblPorcLvl, f.Image("STAShp"),
                                     f.Image("MANShp"), f.Image("Hpshp"), f.Image("AGUAsp"),
                                     f.Image("COMIDAsp")});
    // Console checks compare the whole text, so anything printed during the set-up has to go
    // first.
    Main().RecTxt().Clear();
  }
  // Clears the same globals as SetUp(), before the base fixture is torn down.
  void TearDown() override {
    UserStats.Reset();
    ReleaseActionTimers();
    Mod_General::Names.Reset();
    HandlersTest::TearDown();
  }
  frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  std::string Console() { return Main().RecTxt().Text(); }
  // The text all nine copies of a label array show; "<differ>" when they do not agree.
  static std::string Copies(ui::ControlArray<ui::Label>& labels) {
    // Each caption is compared with the one before it, which is enough to find any disagreement.
    // The text returned on failure is no caption a test expects, so a wrong number of labels fails
    // the comparison just as differing captions do.
    std::string text;
    int count = 0;
    bool differ = false;
    labels.ForEach([&](int, ui::Label& l) {
      // The first label has nothing to be compared with; without the count test, any caption other
      // than an empty one would be reported as a difference.
      if (count++ > 0 && l.Caption() != text) differ = true;
      text = l.Caption();
    });
    return differ || count != 9 ? "<differ or not nine>" : text;
  }
};

// These are plain functions of their arguments, so no window or fixture is needed.
TEST(StatusFigures, BarWidthsAndLevelPercentages) {
  using Protocol::BarZero;
  struct Bar {
    int32_t current, maximum;
    // The rule names the value that gives an empty bar when it is not above zero. The table also
    // has cases where the other value is zero or negative, and the width is 0 there too.
    BarZero rule;
    int32_t width;
  };
  // A full bar is 97 wide. The width is 97 * current / maximum, rounded with halves going to the
  // even number and kept within 0 to 97: 50 of 100 is 48.5 and gives 48, and 150 of 100 gives 97.
  const Bar bars[] = {
      {50, 100, BarZero::CurrentNotAbove0, 48},   // 48.5 to even
      {2, 3, BarZero::CurrentNotAbove0, 65},      // 64.67
      {1, 3, BarZero::CurrentNotAbove0, 32},      // 32.33
      {150, 100, BarZero::CurrentNotAbove0, 97},  // clamped
      {100, 100, BarZero::CurrentNotAbove0, 97},
      {0, 100, BarZero::CurrentNotAbove0, 0},
      {-5, 100, BarZero::CurrentNotAbove0, 0},
      {-5, 100, BarZero::MaximumNotAbove0, 0},  // clamped at 0
      {50, 0, BarZero::CurrentNotAbove0, 0},    // no division by zero
      {50, -3, BarZero::MaximumNotAbove0, 0},
      {0, 10, BarZero::MaximumNotAbove0, 0},
      {3, 200, BarZero::MaximumNotAbove0, 1},  // 1.455
  };
  for (const Bar& b : bars) {
    EXPECT_EQ(Protocol::StatusBarWidth(b.current, b.maximum, b.rule), b.width)
        << b.current << "/" << b.maximum;
  }
  // The percentage has a decimal comma and at most two decimals, with trailing zeros dropped: 1234
  // of 5000 is 24,68 and 1 of 8 is 12,5. Halves go to the even digit, so 0.125 becomes 0,12, and a
  // maximum of 0 gives 0%.
  EXPECT_EQ(Protocol::LevelPercentText(1234, 5000), "24,68%");
  EXPECT_EQ(Protocol::LevelPercentText(1, 8), "12,5%");
  EXPECT_EQ(Protocol::LevelPercentText(1, 800), "0,12%");
  EXPECT_EQ(Protocol::LevelPercentText(3, 800), "0,38%");  // 0.375, half to even
  EXPECT_EQ(Protocol::LevelPercentText(50, 100), "50%");
  EXPECT_EQ(Protocol::LevelPercentText(5, 0), "0%");
}

TEST_F(StatusHandlersTest, FiguresFillLabelsAndBars) {
  // For life, mana and energy the maximum comes before the current value, so 100, 45 reads as
  // "45/100". Then follow gold, level, the experience needed for the next level and the experience
  // so far.
  ServerMsg::UpdateUserStats stats{100, 45, 0, 0, 80, 0, 99999, 12, 5000, 1234};
  ASSERT_EQ(Deliver({stats}), Protocol::DispatchResult::Continue) << ErrorLog();
  EXPECT_EQ(Copies(Main().lblVida), "45/100");
  EXPECT_EQ(Copies(Main().lblMana), "0/0");
  EXPECT_EQ(Copies(Main().lblEnergia), "0/80");
  EXPECT_EQ(Copies(Main().lblLvl), "12");
  EXPECT_EQ(Copies(Main().lblPorcLvl), "24,68%");
  EXPECT_EQ(Main().Image("Hpshp").Width(), 44);  // 43.65
  EXPECT_EQ(Main().Image("MANShp").Width(), 0);
  EXPECT_EQ(Main().Image("STAShp").Width(), 0);
  EXPECT_EQ(Main().Label("GldLbl").Caption(), "99999");
  // At level 12 the gold is yellow at 99999; the next message brings it to 100000, where it turns
  // red.
  EXPECT_EQ(Main().Label("GldLbl").ForeColor(), ui::ToColorLong(ui::Rgb(255, 255, 0)));
  EXPECT_FALSE(UserStatus.UserDead);

  // These short messages rely on maxima kept from the full one: life 50 is drawn against 100,
  // giving 48.5 and so 48, and experience 2500 against 5000 gives 50%. In the hunger and thirst
  // message, thirst comes first, again with the maximum before the current value.
  ASSERT_EQ(
      Deliver({ServerMsg::UpdateHP{50}, ServerMsg::UpdateGold{100000},
               ServerMsg::UpdateHungerAndThirst{100, 0, 200, 50}, ServerMsg::UpdateExp{2500}}),
      Protocol::DispatchResult::Continue);
  EXPECT_EQ(Main().Image("Hpshp").Width(), 48);
  EXPECT_EQ(Main().Label("GldLbl").Caption(), "100000");
  EXPECT_EQ(Main().Label("GldLbl").ForeColor(), ui::ToColorLong(ui::Rgb(255, 0, 0)));
  EXPECT_EQ(Copies(Main().lblHambre), "50/200");
  EXPECT_EQ(Copies(Main().lblSed), "0/100");
  EXPECT_EQ(Main().Image("COMIDAsp").Width(), 24);  // 24.25
  EXPECT_EQ(Main().Image("AGUAsp").Width(), 0);
  EXPECT_EQ(Copies(Main().lblPorcLvl), "50%");
  // Only left and height stay as laid out.
  EXPECT_EQ(Main().Image("Hpshp").Height(), 13);

  // Level 47 shows 0% on the experience message, above 46 on the full figures.
  MainWindow.UserLevel = 47;
  ASSERT_EQ(Deliver({ServerMsg::UpdateExp{10}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Copies(Main().lblPorcLvl), "0%");
  // The full figures bring their own level. With the same 1234 of 5000 that gave 24,68% at level
  // 12, the text is now 0%.
  stats.level = 47;
  ASSERT_EQ(Deliver({stats}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Copies(Main().lblPorcLvl), "0%");
}

// Follows one character from full life to death, a second death message and revival, checking that
// the macro's console line is printed a single time.
TEST_F(StatusHandlersTest, DeathStopsARunningWorkMacroOnceAndRevivalClearsIt) {
  ASSERT_EQ(Deliver({ServerMsg::UpdateUserStats{100, 100, 10, 10, 10, 10, 0, 1, 100, 0}}),
            Protocol::DispatchResult::Continue);
  Main().ActivarMacroTrabajo();
  // Cleared after the macro is started, so that the console holds nothing but what the death
  // prints.
  Main().RecTxt().Clear();
  ASSERT_EQ(Deliver({ServerMsg::UpdateHP{0}}), Protocol::DispatchResult::Continue);
  EXPECT_TRUE(UserStatus.UserDead);
  EXPECT_EQ(Console(), "Macro Trabajo DESACTIVADO");
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  EXPECT_EQ(Main().Image("Hpshp").Width(), 0);

  // Dead again without a macro: no line. Alive again after a 102 sent before any maximum.
  Session.UserPoisoned = 3;
  ASSERT_EQ(Deliver({ServerMsg::UpdateStatsNew{0, 5, 5}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Console(), "Macro Trabajo DESACTIVADO");
  EXPECT_EQ(Session.UserPoisoned, 0);
  // Forgets the maximum life while UserDead, which is kept in UserStatus, still has to be cleared
  // by the message. Life 30 against a maximum of 0 then gives an empty bar and no error.
  UserStats.Reset();
  ASSERT_EQ(Deliver({ServerMsg::UpdateHP{30}}), Protocol::DispatchResult::Continue);
  EXPECT_FALSE(UserStatus.UserDead);
  EXPECT_EQ(Main().Image("Hpshp").Width(), 0);
  EXPECT_EQ(ErrorLog(), "");
}

// Eight fields become ten timer slots, in a different order. Slots 1, 3, 4, 6, 7, 8 and 10 take a
// field plus 1, slot 2 takes the sixth field unchanged, and slot 9 is 120 in every case.
TEST_F(StatusHandlersTest, IntervalsSetTheActionTimersAndStopTheWorkMacro) {
  struct Case {
    std::array<int32_t, 8> fields;
    std::array<int32_t, 10> slots;
  };
  // Slot 5 is the sixth field plus one percent, with halves going to the even number: 600 gives
  // 606, 150 gives 151.5 and so 152, and 250 gives 252.5 and so 252. The last two cases differ in
  // which way the half goes.
  const Case cases[] = {
      {{100, 200, 300, 400, 500, 600, 700, 800},
       {101, 600, 701, 801, 606, 301, 201, 401, 120, 501}},
      {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 1, 1, 1, 120, 1}},
      {{0, 0, 0, 0, 0, 150, 0, 0}, {1, 150, 1, 1, 152, 1, 1, 1, 120, 1}},
      {{0, 0, 0, 0, 0, 250, 0, 0}, {1, 250, 1, 1, 252, 1, 1, 1, 120, 1}},
  };
  for (const Case& c : cases) {
    // The macro is started again for each case, since the message before has stopped it. Clearing
    // the console afterwards leaves it empty unless the stop itself prints.
    Main().ActivarMacroTrabajo();
    Main().RecTxt().Clear();
    ServerMsg::Intervalos message;
    message.values = c.fields;
    ASSERT_EQ(Deliver({message}), Protocol::DispatchResult::Continue) << ErrorLog();
    for (int slot = 1; slot <= 10; ++slot) {
      EXPECT_EQ(ActionTimers().GetInterval(slot), c.slots[slot - 1]) << "slot " << slot;
    }
    // The macro's own timer gets the same interval as slot 5, in addition to being switched off.
    EXPECT_EQ(Main().Timer("macrotrabajo").Interval(), c.slots[4]);
    EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
    EXPECT_EQ(Console(), "") << "the interval message stops the macro silently";
  }

  // A field beyond 16 bits, or a negative work interval, changes nothing.
  for (const std::array<int32_t, 8>& bad : {std::array<int32_t, 8>{40000, 0, 0, 0, 0, 0, 0, 0},
                                            std::array<int32_t, 8>{0, 0, 0, 0, 0, -10, 0, 0}}) {
    ServerMsg::Intervalos message;
    message.values = bad;
    folder_.WriteFile("logs/Errores.log", "");
    ASSERT_EQ(Deliver({message, ServerMsg::Blind{}}), Protocol::DispatchResult::Continue);
    EXPECT_NE(ErrorLog().find("HandleIntervalos"), std::string::npos);
    EXPECT_EQ(ActionTimers().GetInterval(1), 1);
    EXPECT_EQ(ActionTimers().GetInterval(5), 252);
    EXPECT_TRUE(UserStatus.UserBlind);
    // Cleared for the second round; left set, it would let the check pass without the Blind
    // message having run.
    UserStatus.UserBlind = false;
  }
}

// Works through messages with one bad value each. Most failures are logged and let the frame go
// on, while the strength message abandons it; in both cases the stored values stay as they were.
TEST_F(StatusHandlersTest, AFieldThatDoesNotFitChangesNothing) {
  UserStats.MinHAM = 10;
  UserStats.MaxHAM = 20;
  // The hunger of 300 is the one field too large for a byte. The thirst fields before it would
  // fit, yet the maximum stays 0 and the label empty, so nothing is stored until every field has
  // been checked.
  ASSERT_EQ(Deliver({ServerMsg::UpdateHungerAndThirst{100, 50, 200, 300}, ServerMsg::Dumb{}}),
            Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleUpdateHungerAndThirst"), std::string::npos);
  EXPECT_EQ(UserStats.MinHAM, 10);
  EXPECT_EQ(UserStats.MaxHAM, 20);
  EXPECT_EQ(UserStats.MaxAGU, 0);
  EXPECT_EQ(Copies(Main().lblSed), "");
  EXPECT_TRUE(UserStatus.UserDumb) << "the next message of the frame runs";

  // Strength does not trap: the failure drops the rest of the frame.
  folder_.WriteFile("logs/Errores.log", "");
  // UserDumb is still set from the frame above, so its staying true shows that DumbNoMore was
  // dropped.
  EXPECT_EQ(Deliver({ServerMsg::UpdateStrenght{300}, ServerMsg::DumbNoMore{}}),
            Protocol::DispatchResult::Abandon);
  EXPECT_NE(ErrorLog().find("HandleUpdateStrenght"), std::string::npos);
  EXPECT_EQ(MainWindow.UserStrength, 0);
  EXPECT_TRUE(UserStatus.UserDumb);

  // A class outside 1..15 leaves the statistics as they were.
  ServerMsg::MiniStats stats{1, 2, 3, 4, 16, 6};
  folder_.WriteFile("logs/Errores.log", "");
  ASSERT_EQ(Deliver({stats}), Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleMiniStats"), std::string::npos);
  EXPECT_EQ(UserStats.OwnMiniStats.CiudadanosMatados, 0);
  stats.classNumber = 15;
  ASSERT_EQ(Deliver({stats}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(UserStats.OwnMiniStats.Clase, "Clase 15");
  EXPECT_EQ(UserStats.OwnMiniStats.NpcsMatados, 4);
  EXPECT_EQ(UserStats.OwnMiniStats.TiempoCarcel, 6);

  // A skill of 256 leaves every skill as it was.
  ServerMsg::SendSkills skills;
  skills.classNumber = 3;
  // Each skill is a pair: the first number ends up in Session.UserSkills, the second in
  // UserStats.SkillProgress.
  for (auto& s : skills.skills) s = {10, 20};
  // The bad value sits at index 20, so the check on skill 0 shows that earlier entries are not
  // stored before a later one fails.
  skills.skills[20].second = 256;
  folder_.WriteFile("logs/Errores.log", "");
  ASSERT_EQ(Deliver({skills}), Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleSendSkills"), std::string::npos);
  EXPECT_EQ(Session.UserSkills[0], 0);
  EXPECT_FALSE(UserStats.SkillsReceived);
  // 255 is the largest value that fits, and the same message is now taken whole, with the class
  // and the received flag.
  skills.skills[20].second = 255;
  ASSERT_EQ(Deliver({skills}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Session.UserSkills[20], 10);
  EXPECT_EQ(UserStats.SkillProgress[20], 255);
  EXPECT_EQ(UserStats.UserClass, 3);
  EXPECT_TRUE(UserStats.SkillsReceived);
}

TEST_F(StatusHandlersTest, StatesToggleAndSet) {
  // Two toggles in one frame cancel out, which shows that the message flips the flag and does not
  // simply set it.
  ASSERT_EQ(Deliver({ServerMsg::MeditateToggle{}, ServerMsg::MeditateToggle{}}),
            Protocol::DispatchResult::Continue);
  EXPECT_FALSE(UserStatus.UserMeditating);
  // The flags are off at this point, so one toggle each is enough to turn them on.
  ASSERT_EQ(Deliver({ServerMsg::ParalizeOK{}, ServerMsg::NavigateToggle{}, ServerMsg::RestOK{},
                     ServerMsg::PauseToggle{}, ServerMsg::Blind{}, ServerMsg::Dumb{},
                     ServerMsg::UpdateEnvenenado{2}, ServerMsg::UpdateFaccion{2}}),
            Protocol::DispatchResult::Continue);
  EXPECT_TRUE(UserStatus.UserParalyzed);
  EXPECT_TRUE(UserStatus.UserSailing);
  EXPECT_TRUE(UserStatus.UserResting);
  EXPECT_TRUE(UserStatus.GamePaused);
  EXPECT_TRUE(UserStatus.UserBlind);
  EXPECT_TRUE(UserStatus.UserDumb);
  EXPECT_EQ(Session.UserPoisoned, 2);
  // Faction 2 sets the second flag and leaves the first at 0. The value 7, sent next, clears the
  // second flag again.
  EXPECT_EQ(UserStats.OwnReputation.FirstFaction, 0);
  EXPECT_EQ(UserStats.OwnReputation.SecondFaction, 1);
  ASSERT_EQ(
      Deliver({ServerMsg::UpdateFaccion{7}, ServerMsg::BlindNoMore{}, ServerMsg::DumbNoMore{}}),
      Protocol::DispatchResult::Continue);
  EXPECT_EQ(UserStats.OwnReputation.SecondFaction, 0);
  EXPECT_FALSE(UserStatus.UserBlind);
  EXPECT_FALSE(UserStatus.UserDumb);

  // Combat mode clears only a pending magic target.
  MainWindow.UsingSkill = 1;
  Main().SetMousePointer(ui::vbCrosshair);
  ASSERT_EQ(Deliver({ServerMsg::SetCombatMode{true}}), Protocol::DispatchResult::Continue);
  EXPECT_TRUE(UserStatus.UserCombatMode);
  EXPECT_EQ(MainWindow.UsingSkill, 0);
  EXPECT_EQ(Main().MousePointer(), ui::vbDefault);
  MainWindow.UsingSkill = 13;
  Main().SetMousePointer(ui::vbCrosshair);
  ASSERT_EQ(Deliver({ServerMsg::SetCombatMode{false}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(MainWindow.UsingSkill, 13);
  EXPECT_EQ(Main().MousePointer(), ui::vbCrosshair);

  // The work macro's switch from the server prints nothing.
  ASSERT_EQ(Deliver({ServerMsg::WorkMacroState{1}}), Protocol::DispatchResult::Continue);
  EXPECT_TRUE(Main().Timer("macrotrabajo").Enabled());
  ASSERT_EQ(Deliver({ServerMsg::WorkMacroState{0}}), Protocol::DispatchResult::Continue);
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  EXPECT_EQ(Console(), "");

  // The fields are the seconds and then the kind of countdown.
  ASSERT_EQ(Deliver({ServerMsg::CountdownStart{5, 1}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(MainWindow.CountdownSeconds, 5);
  EXPECT_EQ(MainWindow.CountdownKind, 1);
  // The message stores the free points and also makes Label1 visible.
  ASSERT_EQ(Deliver({ServerMsg::LevelUp{3}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Session.FreeSkillPoints, 3);
  EXPECT_TRUE(Main().Label("Label1").Visible());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(StatusHandlersTest, PotionsRestartTheirCountAndRecolourBothLabels) {
  // The agility is set directly because the strength message does not carry it, yet recolours its
  // label as well. Each label is coloured by its own function, from its own value.
  MainWindow.UserAgility = 18;
  ASSERT_EQ(Deliver({ServerMsg::UpdateStrenght{35}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(MainWindow.PotionEffectSeconds, 90);
  EXPECT_TRUE(Main().Timer("TimerPociones").Enabled());
  EXPECT_EQ(Main().Label("lblStrg").Caption(), "35");
  EXPECT_EQ(Main().Label("lblStrg").ForeColor(),
            static_cast<ui::ColorRef>(Mod_General::StrengthColor(35)));
  EXPECT_EQ(Main().Label("lblDext").ForeColor(),
            static_cast<ui::ColorRef>(Mod_General::AgilityColor(18)));
  // Stands for an effect that has partly run down. The next potion sets the count back to 90 and
  // does not add to the 12 left.
  MainWindow.PotionEffectSeconds = 12;
  ASSERT_EQ(Deliver({ServerMsg::UpdateDexterity{30}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(MainWindow.PotionEffectSeconds, 90);
  EXPECT_EQ(Main().Label("lblDext").Caption(), "30");
  // The message carrying both values ends the effect: the count drops to 0 and the timer stops,
  // while both labels take the new numbers.
  ASSERT_EQ(Deliver({ServerMsg::UpdateStrenghtAndDexterity{18, 19}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(MainWindow.PotionEffectSeconds, 0);
  EXPECT_FALSE(Main().Timer("TimerPociones").Enabled());
  EXPECT_EQ(Main().Label("lblStrg").Caption(), "18");
  EXPECT_EQ(Main().Label("lblDext").Caption(), "19");
}

// The reminder depends on a random draw, so the test first finds seeds with a known outcome and
// then seeds the generator again before each delivery.
TEST_F(StatusHandlersTest, TheBonusReminderComesOnADrawOfOneUnlessSwitchedOff) {
  // A seed whose first draw in 1..30 is 1, and one whose first draw is not.
  uint64_t one = 0, other = 0;
  for (uint64_t seed = 1; seed < 10000 && (one == 0 || other == 0); ++seed) {
    Mod_General::SeedRandomForTests(seed);
    (Mod_General::RandomInRange(1, 30) == 1 ? one : other) = seed;
  }
  ASSERT_NE(one, 0u);
  const std::string reminder =
      "Recordatorio: Para activar/desactivar y ver el tiempo de exp bonus escribe /BONUS";
  // The search leaves the generator on another seed and past its first draw, so it has to be
  // seeded again here.
  Mod_General::SeedRandomForTests(one);
  ASSERT_EQ(Deliver({ServerMsg::BonifStatus{}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Console(), reminder);
  Main().RecTxt().Clear();
  Mod_General::SeedRandomForTests(other);
  ASSERT_EQ(Deliver({ServerMsg::BonifStatus{}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Console(), "");
  Session.ExpBonusFlag = true;
  // The seed that printed the reminder is used again, so the silence can only come from the flag.
  Mod_General::SeedRandomForTests(one);
  ASSERT_EQ(Deliver({ServerMsg::BonifStatus{}}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(Console(), "");
}

}  // namespace
}  // namespace handlers_test
