// The client's end-to-end harness: the program harness plus a class store with the kernel
// registered and a generated client folder pointed at a scripted server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ProgramHarness.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {

// One `inspect` answer: the flags, the window rectangle, the caption or text and the rows.
struct Reading {
  bool visible = false, enabled = false;
  int x = 0, y = 0, w = 0, h = 0;
  int listIndex = -1;
  std::string text;
  std::vector<std::string> items;
};

class ClientHarness : public ProgramHarness {
 public:
  // Registers the kernel and writes the sample client folder whose game server port is
  // `serverPort`. Failures are reported through Error().
  explicit ClientHarness(uint16_t serverPort);

  // Starts the client program and waits for its channel to connect. After Stop, starts it
  // again on the same folders. `env` adds to or replaces the headless environment.
  bool Start(const std::map<std::string, std::string>& env = {});

  // A control of a loaded form, "frmX.name" or "frmX.name(i)"; nullopt when the program
  // answers with an error or not within the deadline.
  std::optional<Reading> Inspect(const std::string& what);
  // Clicks the centre of a control, or a point `dy` below its top when given.
  bool Click(const std::string& what, int dy = -1);
  // The control's caption or text; "<missing>" when it cannot be inspected.
  std::string Text(const std::string& what);
  // Queries until the `state` field reads `value`, at most for about a second.
  bool WaitForState(const std::string& field, const std::string& value);

  // From the start menu: "C" opens the login panel, then the account "tester", Tab, the
  // password "secreto" and Enter send the login.
  ::testing::AssertionResult TypeLogin();
  // The whole login: started program to the main window, the server answering the login
  // with `frame` (the sample character "Tester" unless given).
  ::testing::AssertionResult LogIn(testsupport::ScriptedServer& server,
                                   const std::vector<ServerMsg::Any>& frame = {});

 private:
  std::string store_;
};

// A whole-program case of the client: the scripted server, and the harness on its port. A
// failed case reports the program's events and output.
class ClientCase : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_unique<ClientHarness>(server.port());
    ASSERT_EQ(client->Error(), "");
  }
  void TearDown() override {
    if (HasFailure()) ADD_FAILURE() << client->FailureReport();
    client.reset();
  }

  std::optional<Reading> Inspect(const std::string& what) { return client->Inspect(what); }
  bool Click(const std::string& what, int dy = -1) { return client->Click(what, dy); }
  std::string Text(const std::string& what) { return client->Text(what); }

  testsupport::ScriptedServer server;
  std::unique_ptr<ClientHarness> client;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// A file of the client folder found without regard to letter case ("init" is "INIT").
std::optional<std::filesystem::path> FindNoCase(const std::string& root, const std::string& rel);
// Polls `done` until it holds, at most for the deadline; whether it held.
bool Eventually(const std::function<bool()>& done);
// Captures until `ready` holds for one, at most for the deadline; the last capture. A screen
// is drawn by the loop's turns, so the first frame after a window shows may still be blank.
ui::Rgb24Image CaptureWhen(ClientHarness& client,
                           const std::function<bool(const ui::Rgb24Image&)>& ready);

// Whether the pixel is the sample's picture-button hover colour, give or take what JPEG makes
// of a flat colour.
bool IsButtonPicture(uint32_t rgb);

// The server's next message (keep-alives aside) is `id` with exactly `fields` after the id,
// each of the kind the client's writers put on the wire for that message.
::testing::AssertionResult Received(testsupport::ScriptedServer& server, int32_t id,
                                    const std::vector<testsupport::WireField>& fields);

}  // namespace e2e
