// Server message dispatch: the id table with its failure rules, the dispatch, the handler table
// the program fills, and the shared text forms of server texts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "platform/kernel/MessageReader.h"

namespace Protocol {

// ---- Dispatch.

// How a handler's failures end (see DispatchIncomingMessages).
enum class TrapMode { Yes, No, Resume };

struct ServerMessageEntry {
  const char* handler;  // "HandleLogged"; 118 to 121 all "HandleCharacterStep"
  TrapMode trap;
  const char* component;  // log component of a trapped failure; mostly the handler name
  const char* prefix;     // put before a trapped failure's description; mostly ""
  // Reads the message's fields (all of them, or raises), sets `applying`, then runs the
  // handler bound to the id on the message read.
  void (*parseAndApply)(MessageReader& reader, bool& applying);
};

inline constexpr size_t kServerMessageCount = 137;  // ids 0..136
extern const std::array<ServerMessageEntry, kServerMessageCount> ServerMessageTable;

enum class DispatchResult {
  Continue,  // every message of the frame ran
  Abandon,   // the rest of the frame is to be dropped: the reader may still hold data
};

// Runs the messages of one received frame in order, each read whole before its handler runs:
// - an id that is not 0..136, or an id field of another kind: Abandon, nothing logged;
// - a read that fails (a field of another kind 13, past the end or a count beyond the data
//   62): trap Yes logs with the entry's component and prefix, No under the handler name,
//   Resume logs nothing; then Abandon;
// - a handler that fails: trap Yes logs with the entry's component and prefix and the next
//   message runs; No logs under the handler name and Abandon; Resume logs nothing and the next
//   message runs.
// Failures are VbError (its number) and other std::exception (out of memory 7, else 51); other
// exceptions (the terminator's) pass through untouched.
DispatchResult DispatchIncomingMessages(MessageReader& reader);

// Tests watch the apply step through this hook: it runs with each message read, just before
// its handler and inside the same failure rules (so raising from it is a failing handler).
// An empty function removes it.
using ApplyHook = std::function<void(int32_t id, const ServerMsg::Any& message)>;
void SetApplyHookForTests(ApplyHook hook);

// ---- Shared text forms of server texts.

// A NUL list: one text whose items are separated by the character 0; "" is one empty item.
std::vector<std::string> SplitNulList(const std::string& text);

// How a console line of a server text looks.
struct ColouredText {
  std::string text;  // what is shown
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const ColouredText&) const = default;
};

// A text holding "~" carries its look: shown text ~ red ~ green ~ blue ~ bold ~ italic. The
// shown text is what stands before the first "~"; fields 2 to 6 (Mod_General::DelimitedField
// at "~") read as numbers (an optional sign and the digits that follow, 0 when there are
// none), colours above 255 taken as 255, bold and italic set when not 0. A text without "~"
// takes its look from row `fontRow` of the console font table (a row outside it raises 9).
ColouredText ParseColouredText(const std::string& text, int32_t fontRow);

// ---- The handler table.

// The apply step of one message, given the message read (of the type its id names).
using ApplyFn = void (*)(const void* message);

// One line of the handler table: a message id and what applies it. The handlers live with the
// state they change, in the layers above this one; the program pairs them with their ids once,
// at the top, and installs the table at start-up.
struct HandlerBinding {
  int32_t id = -1;
  ApplyFn apply = nullptr;  // nullptr: the message is read whole and changes nothing
};

// M's id applied by Apply.
template <class M, void (*Apply)(const M&)>
constexpr HandlerBinding On() {
  return {M::kId, [](const void* message) { Apply(*static_cast<const M*>(message)); }};
}

// M's id read whole and otherwise left alone (no handler built for it yet).
template <class M>
constexpr HandlerBinding Ignore() {
  return {M::kId, nullptr};
}

// Ids 118 to 121 are one message, the step, whose heading comes from the id: they share the
// handler bound to the first.
constexpr int32_t HandlerSlot(int32_t id) {
  constexpr int32_t kStep = ServerMsg::CharacterStep::kId;
  return id > kStep && id <= kStep + 3 ? kStep : id;
}

// Whether the bindings name every message exactly once (the step once, under its first id).
constexpr bool NamesEveryMessageOnce(std::span<const HandlerBinding> bindings) {
  std::array<int, kServerMessageCount> seen{};
  for (const HandlerBinding& b : bindings) {
    if (b.id < 0 || b.id >= static_cast<int32_t>(kServerMessageCount)) return false;
    if (HandlerSlot(b.id) != b.id) return false;
    ++seen[static_cast<size_t>(b.id)];
  }
  for (int32_t id = 0; id < static_cast<int32_t>(kServerMessageCount); ++id) {
    if (seen[static_cast<size_t>(id)] != (HandlerSlot(id) == id ? 1 : 0)) return false;
  }
  return true;
}

// Replaces the whole table: the bound ids get their handlers, every other id none. A binding
// whose id is not a message id raises 9 and changes nothing.
void SetHandlers(std::span<const HandlerBinding> bindings);

// Runs the handler bound to M's id on a message that did not come through the dispatch (the
// closed connection runs the disconnect's); nothing when none is bound.
void ApplyBound(int32_t id, const void* message);
template <class M>
void ApplyBound(const M& message) {
  ApplyBound(M::kId, &message);
}

// The one handler this layer owns: the server is ready, the pending purpose runs again.
void HandleConnectionReady(const ServerMsg::ConnectionReady& message);  // 38

}  // namespace Protocol
