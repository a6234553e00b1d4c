// Sample server messages for every id and branch, and the frame payload encoder.
#include "tests/support/ServerMessageSamples.h"

#include <string_view>

#include "platform/kernel/MessageWriter.h"

namespace testsupport {

namespace {

using namespace std::string_literals;
namespace S = ServerMsg;

// Builds the samples in the order of their labels. A label starts with the message number, and
// where one number has several forms a suffix names the form, as in "21 amount 0" and "21 amount
// 5". A new form needs its own add call with its own label, so that a failing test can say which
// one it was.
std::vector<ServerMessageSample> BuildSamples() {
  std::vector<ServerMessageSample> v;
  // Each message struct converts to S::Any at the call, and label and message are then moved into
  // the vector. The lambda holds v by reference, so it must not outlive this function.
  auto add = [&v](std::string label, S::Any message) {
    v.push_back({std::move(label), std::move(message)});
  };

  // Designated initialisers must follow the order in which the struct declares its fields, and a
  // field left out keeps its default. Reordering fields in a message struct therefore stops these
  // lines from compiling.
  add("0", S::CountdownStart{.seconds = 5, .kind = 1});
  add("1", S::AddSlots{.value = 7});
  // The s suffix keeps the bytes after the embedded NUL: this list has 13 characters, while a
  // plain literal converted to a string would end after the 6 of "Clan A". Every list below with a
  // \0 inside relies on it.
  add("2", S::AlianceProposalsList{.list = "Clan A\0Clan B"s});
  add("3", S::AreaChanged{.x = 40, .y = 61});
  add("4", S::Atributes{.attributes = {18, 17, 16, 15, 14}});
  // Five different values in falling order, so two attributes swapped on the way show up in a
  // comparison.
  add("5", S::BankEnd{});
  add("6", S::BankInit{.value = 123456});
  add("7", S::BankOK{});
  // The inner braces fill the part of the struct that holds count and objects, so both pairs are
  // needed. Keep count equal to the number of objects listed, here 3.
  add("8", S::BlacksmithArmors{{.count = 3, .objects = {201, 202, 203}}});
  add("9", S::BlacksmithWeapons{{.count = 2, .objects = {301, 302}}});
  add("10", S::Blind{});
  add("11", S::BlindNoMore{});
  add("12", S::BlockPosition{.x = 12, .y = 34, .blocked = true});
  add("13", S::BonifStatus{.first = 1, .second = 2});
  add("14", S::CancelOfferItem{.slot = 4});
  add("15", S::CarpenterObjects{{.count = 1, .objects = {401}}});
  // Each maximum differs from its minimum, 12 against 5 and 3 against 1, so a mix-up of the pair
  // changes the message.
  add("16", S::ChangeBankSlot{.slot = 3,
                              .objIndex = 120,
                              .name = "Espada Larga",
                              .amount = 1,
                              .graphic = 510,
                              .objType = 2,
                              .maxHit = 12,
                              .minHit = 5,
                              .maxDef = 3,
                              .minDef = 1,
                              .price = 900});
  // The name holds the single byte F3 for the accented letter, not a two-byte UTF-8 sequence, so
  // its length is 11. The price 12.5 is exact in binary floating point, so it can be compared for
  // equality after a round trip.
  add("17", S::ChangeInventorySlot{.slot = 5,
                                   .objIndex = 38,
                                   .name = "Poci\xF3n Roja",
                                   .amount = 20,
                                   .equipped = true,
                                   .graphic = 540,
                                   .objType = 11,
                                   .maxHit = 4,
                                   .minHit = 2,
                                   .maxDef = 6,
                                   .minDef = 3,
                                   .price = 12.5f});
  add("18", S::ChangeMap{.map = 34});
  // The price 150.25 is also exact in binary, being a whole number of quarters.
  add("19", S::ChangeNPCInventorySlot{.slot = 2,
                                      .name = "Escudo",
                                      .amount = 3,
                                      .price = 150.25f,
                                      .graphic = 600,
                                      .objIndex = 129,
                                      .objType = 16,
                                      .maxHit = 1,
                                      .minHit = 2,
                                      .maxDef = 9,
                                      .minDef = 4});
  add("20", S::ChangeSpellSlot{.row = 6, .spell = 23});
  // With amount 0 only the slot is given besides the amount; the next sample, with amount 5, adds
  // an object index. The two together cover the empty and the filled slot.
  add("21 amount 0", S::ChangeUserTradeSlot{.slot = 21, .amount = 0});
  add("21 amount 5", S::ChangeUserTradeSlot{.slot = 4, .amount = 5, .objIndex = 77});
  add("22", S::CharacterChange{.index = 301,
                               .body = 21,
                               .head = 4,
                               .heading = 3,
                               .weapon = 12,
                               .shield = 2,
                               .helmet = 5,
                               .effect = 16,
                               .effectLoops = 1});
  add("23", S::CharacterChangeBody{.index = 302, .body = 88});
  add("24", S::CharacterChangeHelmet{.index = 303, .helmet = 7});
  add("25", S::CharacterChangeNick{.index = 304, .name = "Goro <Los Grises>"});
  add("26", S::CharacterChangeShield{.index = 305, .shield = 3});
  add("27", S::CharacterChangeSpecial{.index = 306, .value = 2});
  add("28", S::CharacterChangeWeapon{.index = 307, .weapon = 9});
  add("29", S::CharacterCreate{.index = 12,
                               .body = 1,
                               .head = 2,
                               .heading = 3,
                               .createFlag = true,
                               .x = 50,
                               .y = 51,
                               .weapon = 4,
                               .shield = 5,
                               .helmet = 6,
                               .effect = 7,
                               .effectLoops = 8,
                               .name = "Ana",
                               .flags = 13,
                               .statusLevel = 2});
  // Both gold amounts are beyond 32767, so they would not survive being cut to 16 bits, and the
  // negative reputation shows whether the sign is kept.
  add("30", S::CharacterInfo{.name = "Ana",
                             .race = 1,
                             .classNumber = 2,
                             .gender = 1,
                             .level = 33,
                             .gold = 1'500'000,
                             .bankGold = 2'000'000,
                             .criminal = 1,
                             .clanRequests = "Los Grises",
                             .foundedClan = "Rojos",
                             .leaderOf = "Azules",
                             .faction = 2,
                             .citizensKilled = 10,
                             .criminalsKilled = 20,
                             .reputation = -30000});
  add("31", S::CharacterRelocate{.index = 40, .x = 33, .y = 72});
  add("32", S::CharacterGone{.index = 41});
  add("33", S::ChatOverHead{.text = "hola", .index = 42, .colour = 16776960});
  add("34", S::CloseClient{});
  add("35", S::CommerceChat{.text = "Vendo~255~0~0~1~0", .fontRow = 3});
  add("36", S::CommerceEnd{});
  add("37", S::CommerceInit{});
  add("38", S::ConnectionReady{});
  add("39", S::ConsoleMessage{.text = "Bienvenido", .fontRow = 4, .newLine = 1});
  // A negative amount next to positive colour parts checks that the sign is kept.
  add("40", S::CreateDamage{.index = 43, .amount = -17, .red = 255, .green = 10, .blue = 20});
  add("41", S::CreateFX{.index = 44, .effect = 12, .loops = 3});
  add("42", S::CreateProjectile{.attacker = 45, .target = 46, .graphic = 7});
  add("43", S::DiceRoll{.attributes = {13, 14, 15, 16, 17}});
  add("44", S::Disconnect{});
  add("45", S::Dumb{});
  add("46", S::DumbNoMore{});
  add("47", S::ErrorMessage{.text = "Cuenta inexistente"});
  // The values mix signs and sizes: -2000 and -7 need a signed field, and 500000 does not fit in
  // 16 bits.
  add("48", S::Fame{.asesino = 1000,
                    .bandido = -2000,
                    .burgues = 30000,
                    .ladron = 4,
                    .noble = 500000,
                    .plebe = 6,
                    .promedio = -7});
  add("49", S::OwnForcedStep{.heading = 2});
  add("50", S::GuildChat{.text = "[Rojos] hola"});
  // The codex is eight entries joined by seven NULs. An entry that starts with a digit from 0 to 7
  // must not directly follow \0 in the literal, because the octal escape would take it in: \012 is
  // one newline character, not a NUL and "12".
  add("51", S::GuildDetails{.name = "Rojos",
                            .founder = "Ana",
                            .creationDate = "01/02/2003",
                            .leader = "Goro",
                            .webSite = "www.example.org",
                            .members = 12,
                            .electionsOpen = true,
                            .alignment = "Neutral",
                            .enemyClans = 2,
                            .alliedClans = 3,
                            .antiFactionPoints = "4/10",
                            .codex = "uno\0dos\0tres\0cuatro\0cinco\0seis\0siete\0ocho"s,
                            .description = "Un clan."});
  // The news literal is split after \xF1 because a hex escape runs on as long as hex digits
  // follow. Written in one piece it would read the "a" of "ana" as part of the escape and give a
  // value too large for a char.
  add("52", S::GuildLeaderInfo{.guilds = "Rojos\0Azules"s,
                               .members = "Ana\0Goro\0Lia"s,
                               .news = "Hoy|Ma\xF1"
                                       "ana",
                               .joinRequests = ""});
  add("53", S::GuildList{.guilds = "Rojos\0Azules\0Verdes"s});
  // The allied clans are one NUL character, which is a list of two empty entries and not an empty
  // string. Without the s suffix the text would have length 0.
  add("54", S::GuildNews{.news = "Nada nuevo", .enemyClans = "Azules"s, .alliedClans = "\0"s});
  // Eight different values in rising order tie each interval to its position.
  add("55", S::Intervalos{.values = {1, 2, 3, 4, 5, 6, 7, 8}});
  add("56", S::LevelUp{.freeSkillPoints = 5});
  add("57", S::Logged{.itemUseInterval = 300, .title = "Brannoch"});
  add("58", S::MeditateToggle{});
  add("59", S::Mensajeshort{.number = 27});
  add("60", S::MiniStats{.citizensKilled = 11,
                         .criminalsKilled = 22,
                         .usersKilled = 33,
                         .npcsKilled = 44,
                         .classNumber = 5,
                         .jailTime = 66});
  add("61", S::MovimientSW{.index = 47, .unused = 9});
  // These twelve sub-codes are sampled with nothing but the code itself, so one loop serves them;
  // the ones that carry more fields are spelt out below.
  for (int32_t sub : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    add("62 sub " + std::to_string(sub), S::MultiMessage{.subCode = sub});
  }
  // Sub-code 12 has two forms, told apart here by the body part: 3 comes with a damage value,
  // while 7 in the next sample leaves the damage unset.
  add("62 sub 12 with damage", S::MultiMessage{.subCode = 12, .bodyPart = 3, .damage = 25});
  add("62 sub 12 without damage", S::MultiMessage{.subCode = 12, .bodyPart = 7});
  // The damage of 150000 is more than 16 bits can hold, unlike the 25 used for sub-code 12.
  add("62 sub 13", S::MultiMessage{.subCode = 13, .damage = 150000});
  add("62 sub 14", S::MultiMessage{.subCode = 14, .charIndex = 48});
  add("62 sub 15", S::MultiMessage{.subCode = 15, .charIndex = 49, .bodyPart = 2, .damage = 33});
  add("62 sub 16", S::MultiMessage{.subCode = 16, .charIndex = 50, .bodyPart = 8, .damage = 4});
  add("62 sub 17", S::MultiMessage{.subCode = 17, .skill = 12});
  add("62 sub 18", S::MultiMessage{.subCode = 18, .charIndex = 51, .experience = 1200});
  add("62 sub 19", S::MultiMessage{.subCode = 19, .charIndex = 52});
  add("62 sub 20", S::MultiMessage{.subCode = 20, .experience = 99999});
  add("62 sub 21", S::MultiMessage{.subCode = 21});
  add("62 sub 22", S::MultiMessage{.subCode = 22});
  add("62 sub 23", S::MultiMessage{.subCode = 23, .spell = 14, .name = "Merl\xEDn"});
  add("62 sub 24", S::MultiMessage{.subCode = 24});
  add("62 sub 25", S::MultiMessage{.subCode = 25, .name = "Goro"});
  add("62 sub 26", S::MultiMessage{.subCode = 26});
  add("62 sub 27", S::MultiMessage{.subCode = 27});
  // 99 lies outside the codes 0 to 27 sampled above and stands for any sub-code without a form of
  // its own.
  add("62 sub other", S::MultiMessage{.subCode = 99});
  add("63", S::NavigateToggle{});
  add("64", S::ObjectCreate{.x = 20, .y = 21, .graphic = 650});
  add("65", S::ObjectDelete{.x = 22, .y = 23});
  add("66", S::OfferDetails{.text = "Ofrezco paz"});
  add("67", S::ParalizeOK{});
  // The one member has an empty name and no experience given, in contrast to the next sample,
  // where both members have a name and an experience value.
  add("68 empty name", S::PartyDetails{.count = 1, .members = {{.name = ""}}});
  // The values 1500.5 and 0.25 are exact in binary floating point, and count matches the two
  // members listed.
  add("68 name", S::PartyDetails{.count = 2,
                                 .members = {{.name = "Ana", .experience = 1500.5},
                                             {.name = "Goro", .experience = 0.25}}});
  add("69", S::PartyExit{});
  add("70", S::PauseToggle{});
  add("71", S::PeaceProposalsList{.list = "Azules\0Verdes"s});
  add("72", S::PlayMIDI{.music = 6, .loop = 1});
  add("73", S::WaveSound{.sound = 200, .x = 31, .y = 32});
  add("74", S::Pong{});
  add("75", S::PosUpdate{.x = 55, .y = 56});
  add("76", S::RainToggle{.raining = true});
  add("77", S::RemoveCharDialog{.index = 53});
  add("78", S::RemoveDialogs{});
  add("79", S::RestOK{});
  // The leader's form carries the join requests. The next sample, for a member who does not lead,
  // leaves that field out and gives only member data and total experience.
  add("80 leader",
      S::SendPartyData{
          .leader = true, .requests = "Lia,Tom", .memberData = "Ana 10", .totalExperience = 123.5});
  add("80 not leader",
      S::SendPartyData{.leader = false, .memberData = "Goro 20", .totalExperience = 7});
  // This message is filled by a loop before it is added. The 21 entries get value 1 to 21 and
  // second 100 down to 80; for i = 20 that is 21 and 80. The two ranges do not overlap, so swapped
  // fields or shifted entries cannot go unnoticed.
  S::SendSkills skills{.classNumber = 3};
  for (int32_t i = 0; i < 21; ++i) {
    skills.skills[static_cast<size_t>(i)] = {.value = i + 1, .second = 100 - i};
  }
  add("81", skills);
  add("82", S::SetCombatMode{.combat = true});
  // Index 0 is sampled without the two flags. Index 7 sets them to different values, true and
  // false, so that exchanging them would show.
  add("83 index 0", S::SetInvisible{.index = 0});
  add("83 index 7", S::SetInvisible{.index = 7, .invisible = true, .hidden = false});
  add("84", S::ShowBlacksmithForm{});
  add("85", S::ShowCarpenterForm{});
  add("86", S::ShowGMPanelForm{});
  add("87", S::ShowGuildFundationForm{});
  add("88", S::ShowMessageBox{.text = "Servidor en mantenimiento"});
  add("89", S::ShowSignal{.text = "Camino de Velgora", .graphic = 700, .x = 45, .y = 46});
  add("90", S::ShowSOSForm{.list = "Ana\0Goro"s});
  add("91", S::ShowUserRequest{.text = "Quiero entrar"});
  add("92", S::SpawnList{.list = "Lobo\0Rata\0Orco"s});
  add("93", S::StopWorking{});
  add("94", S::TradeOK{});
  add("95", S::TrainerCreatureList{.list = "Gallina\0Lobo"s});
  add("96", S::UpdateBankGold{.bankGold = 7777777});
  add("97", S::UpdateDexterity{.agility = 19});
  add("98", S::UpdateEnvenenado{.poisoned = 1});
  add("99", S::UpdateExp{.experience = 450000});
  add("100", S::UpdateFaccion{.faction = 2});
  add("101", S::UpdateGold{.gold = 12345});
  // All four numbers differ, so neither a maximum and its current value nor thirst and hunger can
  // be exchanged unnoticed.
  add("102", S::UpdateHP{.hp = 250});
  add("103",
      S::UpdateHungerAndThirst{.maxThirst = 100, .thirst = 80, .maxHunger = 90, .hunger = 70});
  add("104", S::UpdateMana{.mana = 1200});
  add("105", S::UpdateSta{.stamina = 400});
  add("106", S::UpdateStatsNew{.hp = 251, .mana = 1201, .stamina = 401});
  add("107", S::UpdateStrenght{.strength = 21});
  add("108", S::UpdateStrenghtAndDexterity{.strength = 22, .agility = 23});
  add("109", S::UpdateTagAndStatus{.index = 54, .flags = 5, .name = "Lia <Rojos>"});
  // Each current value is one below its maximum, such as 299 of 300 and 1999999 of 2000000, so the
  // pairs stay plausible and yet differ. Gold and both experience values need more than 16 bits.
  add("110", S::UpdateUserStats{.maxHp = 300,
                                .hp = 299,
                                .maxMana = 1500,
                                .mana = 1499,
                                .maxStamina = 500,
                                .stamina = 499,
                                .gold = 100000,
                                .level = 40,
                                .experienceToLevel = 2000000,
                                .experience = 1999999});
  add("111", S::UserCharIndexInServer{.index = 55});
  add("112", S::UserCommerceEnd{});
  add("113", S::UserCommerceInit{.partner = "Goro"});
  add("114", S::UserIndexInServer{.index = 56});
  add("115", S::UserNameList{.list = "Ana\0Goro\0Lia"s});
  add("116", S::UserOfferConfirm{});
  add("117", S::WorkRequestTarget{.skill = 13});
  // Numbers 118 to 121 share one struct, and the heading alone tells them apart: it is the number
  // less 117, so 120 goes with heading 3. Changing a heading here would make the label wrong.
  add("118", S::CharacterStep{.index = 57, .heading = 1});
  add("119", S::CharacterStep{.index = 58, .heading = 2});
  add("120", S::CharacterStep{.index = 59, .heading = 3});
  add("121", S::CharacterStep{.index = 60, .heading = 4});
  add("122", S::CharacterTurn{.index = 61, .heading = 3});
  add("123", S::ShowBorrarPjForm{});
  // Mode 0 gives only the text, while mode 1 in the next sample also gives a replacement for it.
  add("124 mode 0", S::BorrarMensajeConsola{.mode = 0, .text = "insulto"});
  add("124 mode 1",
      S::BorrarMensajeConsola{.mode = 1, .text = "insulto", .replacement = "*******"});
  add("125", S::ResetCharQuestion{});
  add("126", S::NameIconToggle{.value = 1});
  add("127", S::CharacterFlags{.index = 62,
                               .marked = 1,
                               .markP = 2,
                               .markI = 3,
                               .markE = 4,
                               .valueT = 500,
                               .minutesAway = 15});
  add("128", S::WorkMacroState{.on = 1});
  // Mode 1 comes with gender and race; mode 2 is sampled with the mode alone.
  add("129 mode 1", S::ShowSpecialForm{.mode = 1, .gender = 2, .race = 3});
  add("129 mode 2", S::ShowSpecialForm{.mode = 2});
  // A quest in progress also gives how many of each kill goal are done, such as 3 of 10 for the
  // first. Each count must match its list: 2 kill goals, 1 item goal and 2 rewards. One reward has
  // a negative object number, so the sign matters.
  add("130 in progress",
      S::QuestSheet{.inProgress = 1,
                    .name = "Ratas",
                    .details = "Mata ratas",
                    .requiredLevel = 5,
                    .killGoalCount = 2,
                    .killGoals = {{.amount = 10, .npc = 501, .killed = 3},
                                  {.amount = 2, .npc = 502, .killed = 1}},
                    .itemGoalCount = 1,
                    .itemGoals = {{.amount = 4, .object = 601}},
                    .gold = 1000,
                    .exchangePoints = 20,
                    .experience = 3000,
                    .rewardCount = 2,
                    .rewards = {{.amount = 1, .object = 701}, {.amount = 5, .object = -702}}});
  // The kill goal leaves its killed field unset, since the quest is not in progress. Item goals
  // are absent and their count is 0, which covers the empty list in the middle of the message.
  add("130 not in progress", S::QuestSheet{.inProgress = 0,
                                           .name = "Lobos",
                                           .details = "Mata lobos",
                                           .requiredLevel = 9,
                                           .killGoalCount = 1,
                                           .killGoals = {{.amount = 7, .npc = 503}},
                                           .itemGoalCount = 0,
                                           .gold = 2000,
                                           .exchangePoints = 0,
                                           .experience = 5000,
                                           .rewardCount = 1,
                                           .rewards = {{.amount = 3, .object = 703}}});
  add("131 count 0", S::QuestNames{.count = 0});
  // The names are one text joined by "-", not by NUL as in the other lists, with count giving how
  // many there are.
  add("131 count 2", S::QuestNames{.count = 2, .names = "Ratas-Lobos"});
  // Each value is written with its exact type, because the type chosen here is part of the sample:
  // int16_t{5} and int32_t{5} are different values to the message. Keep the casts and the s
  // suffixes when editing.
  add("132 sub 1", S::CVC{.subCommand = 1, .values = {int16_t{5}, "Rojos"s}});
  // The longest form, with eleven values: three short numbers, a long one, three names, a long one
  // and three more names. 40000 is above the 16-bit limit of 32767 and -8 is negative, which tests
  // both size and sign of the long fields.
  add("132 sub 2", S::CVC{.subCommand = 2,
                          .values = {int16_t{1}, int16_t{2}, int16_t{3}, int32_t{40000}, "Ana"s,
                                     "Goro"s, "Lia"s, int32_t{-8}, "Tom"s, "Eva"s, "Noa"s}});
  add("132 sub 3", S::CVC{.subCommand = 3});
  add("132 sub 4", S::CVC{.subCommand = 4, .values = {true, "Ana"s, "Goro"s}});
  add("132 sub 5", S::CVC{.subCommand = 5, .values = {false, int16_t{6}}});
  add("132 sub 6", S::CVC{.subCommand = 6});
  // For sub-command 7 the first value is the kind: kind 3 is followed by a name, while kind 1 in
  // the next sample stands alone.
  add("132 sub 7 kind 3", S::CVC{.subCommand = 7, .values = {int16_t{3}, "Ana"s}});
  add("132 sub 7 kind 1", S::CVC{.subCommand = 7, .values = {int16_t{1}}});
  add("132 sub 8", S::CVC{.subCommand = 8, .values = {true}});
  // 9 is outside the sub-commands 1 to 8 sampled above and has no values.
  add("132 sub other", S::CVC{.subCommand = 9});
  add("133", S::IndexedChatOverHead{.spell = 14, .index = 63});
  add("134", S::CVCInvitation{.clan = "Rojos", .playerCount = 5});
  // As with the object lists, the inner braces fill the part that holds count and points, and
  // count must equal the number of points.
  add("135", S::MiniMapMarks{{.count = 2, .points = {{.x = 10, .y = 20}, {.x = 30, .y = 40}}}});
  add("136", S::MiniMapHighlights{{.count = 1, .points = {{.x = 5, .y = 6}}}});
  return v;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so references to its
// entries stay valid between tests. The language makes this first call safe even when two threads
// reach it together.
const std::vector<ServerMessageSample>& ServerMessageSamples() {
  static const std::vector<ServerMessageSample> samples = BuildSamples();
  return samples;
}

// All messages go through one writer, so they stand back to back in list order with nothing added
// between them. Decoding must therefore consume each message exactly to find the start of the
// next.
std::string EncodeServerMessages(const std::vector<ServerMsg::Any>& messages) {
  MessageWriter writer;
  for (const ServerMsg::Any& m : messages) ServerMsg::Encode(writer, m);
  return writer.Content();
}

// A NUL goes before each item but the first, so there is none at the end: "Ana" and "Goro" give 8
// characters. No items and one empty item both give an empty text.
std::string NulList(const std::vector<std::string>& items) {
  std::string text;
  // The separator is built as a string of length 1, because appending the literal "\0" would add
  // nothing.
  for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : std::string(1, '\0')) + items[i];
  return text;
}

// Only the codex varies between callers; the other fields are fixed, so tests can compare against
// them. The caller joins the codex entries itself, for example with NulList.
ServerMsg::GuildDetails SampleGuildDetails(std::string codex) {
  ServerMsg::GuildDetails m;
  m.name = "Beta";
  m.founder = "Ana";
  m.creationDate = "01/02/2024";
  m.leader = "Luis";
  m.webSite = "www.beta.example";
  m.members = 12;
  m.electionsOpen = true;
  m.alignment = "Neutral";
  m.enemyClans = 1;
  m.alliedClans = 2;
  m.antiFactionPoints = "0";
  m.codex = std::move(codex);
  // The bytes ED and BA are single characters, not UTF-8. The letters after them, n and S, are not
  // hex digits, so the literal needs no split here.
  m.description = "Primera l\xEDnea\xBASegunda";
  return m;
}

}  // namespace testsupport
