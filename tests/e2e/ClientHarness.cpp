// The client's harness: the kernel registered in a private class store and a sample client
// folder, then the client program started on them.
#include "tests/e2e/ClientHarness.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/SampleWorld.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleClient.h"

namespace e2e {

// Prepares and drives a client program for end-to-end tests. Construction registers the kernel
// module in a class store under the root folder and writes a sample client folder; a failed step
// is recorded, not thrown. Start then launches the program on that same store. From there the
// harness sends text commands and waits for answer lines, with clicks and text reads built on
// Inspect, and the login on typed keys and a scripted server. The free functions poll up to a
// shared deadline, compare received messages and look up files.
ClientHarness::ClientHarness(uint16_t serverPort) {
  if (!error_.empty()) return;
  store_ = root_ + "/classes.store";
  const auto env = Environment({{"BRANNOCH_CLASS_STORE", store_}, {"HOME", home_}});
  if (RunAndWait({REGSVR_HELPER_PATH, "register", AVELOTH_MODULE_PATH}, env) != 0) {
    Fail("regsvr-helper register failed");
    return;
  }
  try {
    samplegen::Options options;
    options.serverPort = serverPort;
    samplegen::WriteSampleClient(clientDir_, options);
  } catch (const std::exception& e) {
    Fail(std::string("sample client folder: ") + e.what());
  }
}

bool ClientHarness::Start(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> all = env;
  // Set after the copy, so it replaces a caller's own value: the program must read the store in
  // which the constructor registered the module.
  all["BRANNOCH_CLASS_STORE"] = store_;
  return StartProgram(BRANNOCH_PROGRAM_PATH, all);
}

std::optional<Reading> ClientHarness::Inspect(const std::string& what) {
  Send("inspect " + what);
  // The closing space keeps the answer for a longer name that merely begins with this one from
  // matching.
  const std::string head = "inspect " + what + " ";
  const auto line = WaitFor([&](const std::string& l) {
    // An error answer ends the wait as well, so an unknown name gives nullopt without waiting for
    // a line that will not come.
    return l.rfind(head, 0) == 0 || l.rfind("error inspect", 0) == 0;
  });
  if (!line || line->rfind(head, 0) != 0) return std::nullopt;
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(*line);
  while (std::getline(in, part, '\t')) parts.push_back(part);
  Reading r;
  int v = 0, e = 0;
  const std::string flags = parts[0].substr(head.size());
  // Seven, not eight: visible, enabled, four rectangle numbers and listindex. The %*d reads the
  // value field but neither stores nor counts it.
  if (std::sscanf(flags.c_str(), "visible=%d enabled=%d rect=%d,%d,%d,%d value=%*d listindex=%d",
                  &v, &e, &r.x, &r.y, &r.w, &r.h, &r.listIndex) != 7)
    return std::nullopt;
  r.visible = v != 0, r.enabled = e != 0;
  // After the flags come the text and then the list items, split at tabs. getline yields nothing
  // after a final tab, so an empty last text leaves only one part.
  if (parts.size() > 1) r.text = parts[1];
  r.items.assign(parts.begin() + std::min<size_t>(2, parts.size()), parts.end());
  return r;
}

bool ClientHarness::Click(const std::string& what, int dy) {
  const auto r = Inspect(what);
  if (!r) return false;
  // A negative dy means half the height; otherwise dy counts from the top. For a rectangle at
  // 100,50 of 80 by 20, dy -1 clicks 140,60 and dy 5 clicks 140,55.
  Send("click " + std::to_string(r->x + r->w / 2) + " " +
       std::to_string(r->y + (dy < 0 ? r->h / 2 : dy)));
  return true;
}

std::string ClientHarness::Text(const std::string& what) {
  const auto r = Inspect(what);
  // The marker lets a failed comparison tell a control that was not found from one whose text is
  // empty.
  return r ? r->text : "<missing>";
}

bool ClientHarness::WaitForState(const std::string& field, const std::string& value) {
  return Eventually([&] {
    const auto state = Query();
    return state.count(field) && state.at(field) == value;
  });
}

::testing::AssertionResult ClientHarness::TypeLogin() {
  Send("key down 67");
  Send("text c");
  Send("key up 67");
  // The name and password are typed only once the panel has reported itself shown.
  if (!WaitForLine("form frmOldPersonaje shown"))
    return ::testing::AssertionFailure() << "the login panel never showed";
  Send("text tester");
  Send("key down 9");
  Send("key up 9");
  Send("text secreto");
  Send("key down 13");
  Send("key up 13");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClientHarness::LogIn(testsupport::ScriptedServer& server,
                                                const std::vector<ServerMsg::Any>& frame) {
  if (!WaitForLine("form frmConnect shown"))
    return ::testing::AssertionFailure() << "the start menu never showed";
  if (auto typed = TypeLogin(); !typed) return typed;
  if (!server.WaitForClient()) return ::testing::AssertionFailure() << "no connection";
  if (!server.Expect(8, kDeadline))
    return ::testing::AssertionFailure() << "no login message reached the server";
  // The reply goes out only after login message 8 has arrived. An empty frame stands for the
  // default login sequence.
  server.SendFrame(frame.empty() ? testsupport::LoginSequence("Tester") : frame);
  if (!WaitForLine("form frmMain shown"))
    return ::testing::AssertionFailure() << "the main window never showed";
  return ::testing::AssertionSuccess();
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::optional<std::filesystem::path> FindNoCase(const std::string& root, const std::string& rel) {
  std::filesystem::path at = root;
  std::istringstream parts(rel);
  for (std::string part; std::getline(parts, part, '/');) {
    std::optional<std::filesystem::path> next;
    std::error_code ec;
    // With the error code a folder that cannot be listed gives no entries instead of throwing, and
    // the search ends in nullopt.
    for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
      std::string name = entry.path().filename().string();
      if (std::equal(name.begin(), name.end(), part.begin(), part.end(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        next = entry.path();
    }
    if (!next) return std::nullopt;
    at = *next;
  }
  return at;
}

bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(Millis{20});
  }
}

ui::Rgb24Image CaptureWhen(ClientHarness& client,
                           const std::function<bool(const ui::Rgb24Image&)>& ready) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  ui::Rgb24Image shot;
  do {
    shot = client.Capture();
    // Empty is tested first, so ready never sees an empty image. At the deadline the last capture
    // is returned even if it was not ready, so callers must check it themselves.
    if (!shot.Empty() && ready(shot)) break;
    std::this_thread::sleep_for(Millis{50});
  } while (std::chrono::steady_clock::now() < end);
  return shot;
}

::testing::AssertionResult Received(testsupport::ScriptedServer& server, int32_t id,
                                    const std::vector<testsupport::WireField>& fields) {
  const auto message = server.Expect(id, kDeadline);
  if (!message) {
    return ::testing::AssertionFailure()
           << "no message " << id << ": " << ::testing::PrintToString(server.Errors());
  }
  // The id travels as the first field, so callers list only the fields after it; their order and
  // number must match too.
  std::vector<testsupport::WireField> expected{testsupport::WireField::Long(id)};
  expected.insert(expected.end(), fields.begin(), fields.end());
  if (message->fields != expected) {
    return ::testing::AssertionFailure()
           << "message " << id << " carries " << ::testing::PrintToString(message->fields);
  }
  if (!testsupport::HasClientMessageKinds(*message)) {
    return ::testing::AssertionFailure() << "message " << id << " has fields of other kinds";
  }
  return ::testing::AssertionSuccess();
}

bool IsButtonPicture(uint32_t rgb) {
  const uint32_t want = samplegen::palette::kPictureButtonHover;
  for (int shift : {0, 8, 16}) {
    const int got = static_cast<int>((rgb >> shift) & 0xFF);
    const int expected = static_cast<int>((want >> shift) & 0xFF);
    // Each channel may differ by up to 6 either way: an expected 100 would accept 94 to 106.
    if (std::abs(got - expected) > 6) return false;
  }
  return true;
}

}  // namespace e2e
