// The console flooded end to end: the real program, logged in with its window focused, reads
// 20,000 console messages from the scripted server (ordinary lines in every console colour,
// long texts, 60,000-character words, lines continued without a break, texts holding line
// breaks) while the player moves the pointer over the map and types chat lines. The program
// keeps its turns: between two turns it reads at most what one kernel poll delivers, the
// player's commands are taken and answered while each batch is still arriving, every chat line
// reaches the server, every message reaches the console, and the console ends showing the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

using testsupport::WireField;

constexpr int kBatches = 4;
constexpr int kPerBatch = 5000;
// The kernel raises at most this many received frames in one poll, and the main loop polls
// once a turn; each message below travels in a frame of its own.
constexpr int kFramesPerPoll = 256;

// The text of message i: a tag that tells it apart, then what it carries.
std::string FloodText(int i) {
  static const char* kWords[] = {"el", "herrero", "te",     "vende", "una", "espada",
                                 "de", "acero",   "Tester", "ganas", "oro", "nivel"};
  std::string text = "L" + std::to_string(100000 + i) + " ";
  if (i % 2003 == 500) {
    // A word of 60,000 characters without a blank.
    for (int k = 0; k < 60000; ++k) text += static_cast<char>('a' + (k * 7 + i) % 26);
  } else if (i % 199 == 40) {
    // A long text of words.
    for (int k = 0; text.size() < 3500; ++k) text += std::string(kWords[(k + i) % 12]) + " ";
  } else if (i % 503 == 7) {
    text += "dos lineas\r\nen un mensaje";
  } else {
    for (int k = 0; text.size() < 60; ++k) text += std::string(kWords[(k * 5 + i) % 12]) + " ";
  }
  return text;
}

std::vector<ServerMsg::Any> Batch(int b) {
  std::vector<ServerMsg::Any> out;
  for (int i = b * kPerBatch; i < (b + 1) * kPerBatch; ++i) {
    ServerMsg::ConsoleMessage m;
    m.text = FloodText(i);
    m.fontRow = i % 31;
    m.newLine = i % 211 == 13 ? 0 : 1;  // now and then continued on the line before
    out.push_back(m);
  }
  return out;
}

// The number in a console event's tag, or -1 for any other event.
int ConsoleIndex(const std::string& line) {
  if (line.rfind("console L", 0) != 0 || line.size() < 15) return -1;
  return std::stoi(line.substr(9, 6)) - 100000;
}

class ConsoleFloodTest : public ClientCase {};

TEST_F(ConsoleFloodTest, TheProgramKeepsReadingAndAnsweringThroughAFloodOfConsoleText) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server));
  const size_t from = client->Lines().size();
  // A block of the player's commands takes a turn for every pointer move or key, and the
  // `query` read with each is answered in that turn. All of a block goes out in one write, so
  // the program finds commands waiting at every turn while the block lasts.
  std::vector<size_t> blockStarts;
  for (int b = 0; b < kBatches; ++b) {
    SCOPED_TRACE("batch " + std::to_string(b));
    server.SendEach(Batch(b));
    // One turn each: a `query`, then a pointer move over the map or a key.
    std::vector<std::string> inputs;
    const int turns = kPerBatch / kFramesPerPoll + 4;
    for (int t = 0; t < turns; ++t) {
      inputs.push_back("move " + std::to_string(40 + (t * 37) % 480) + " " +
                       std::to_string(180 + (t * 53) % 360));
      if (t == turns / 2) {
        // The speech line opened, typed into and sent, mid-batch.
        for (const char* key : {"key down 13", "key up 13"}) inputs.push_back(key);
        inputs.push_back("text hola " + std::to_string(b) + "\nkey down 13");
        inputs.push_back("key up 13");
      }
    }
    std::string block;
    for (const std::string& input : inputs) block += "query\n" + input + "\n";
    block.pop_back();  // Send adds the last line's end
    blockStarts.push_back(client->Lines().size());
    client->Send(block);
    // The bounds below are far beyond what the program needs (a batch takes it well under a
    // second in an optimised build); they only end a program that stalls.
    const auto said = server.Expect(11, Millis{30000});
    ASSERT_TRUE(said.has_value()) << ::testing::PrintToString(server.Errors());
    EXPECT_EQ(said->fields,
              (std::vector<WireField>{WireField::Long(11),
                                      WireField::String("hola " + std::to_string(b))}));
    const int last = (b + 1) * kPerBatch - 1;
    ASSERT_TRUE(client->WaitFor([&](const std::string& l) { return ConsoleIndex(l) == last; },
                                Millis{30000}))
        << "the batch's last message never reached the console";
  }

  // Every message reached the console, in order; between two turns the program read no more
  // than a poll or two delivers; the player's turns fell while each batch was being read.
  const std::vector<std::string> lines = client->Lines();
  int next = 0;
  int sinceTurn = 0, worstBetweenTurns = 0, turnsInsideBatches = 0;
  bool inBlock = false;
  size_t block = 0;
  for (size_t i = from; i < lines.size(); ++i) {
    if (block < blockStarts.size() && i >= blockStarts[block]) {
      inBlock = false;  // a new block's first answer starts the count afresh
      ++block;
    }
    const int index = ConsoleIndex(lines[i]);
    if (index >= 0) {
      ASSERT_EQ(index, next) << "console events out of order";
      ++next;
      ++sinceTurn;
      continue;
    }
    if (lines[i].rfind("state ", 0) != 0) continue;
    if (inBlock) worstBetweenTurns = std::max(worstBetweenTurns, sinceTurn);
    // An answer with messages of the current batch both before and after it.
    const int batch = next / kPerBatch;
    if (next % kPerBatch != 0 && batch < kBatches) ++turnsInsideBatches;
    inBlock = true;
    sinceTurn = 0;
  }
  EXPECT_EQ(next, kBatches * kPerBatch);
  EXPECT_LE(worstBetweenTurns, 2 * kFramesPerPoll);
  EXPECT_GE(turnsInsideBatches, 2 * kBatches);

  // The console shows the last message at its end.
  const auto console = Inspect("frmMain.RecTxt");
  ASSERT_TRUE(console.has_value());
  const std::string lastText = FloodText(kBatches * kPerBatch - 1);
  EXPECT_GE(console->text.size(), lastText.size());
  EXPECT_EQ(console->text.substr(console->text.size() - lastText.size()), lastText);
}

}  // namespace
}  // namespace e2e
