// The server messages: one struct per message id 0..136, each with the one schema function
// (Fields) that lists its fields in wire order, and the three walkers over it: the reader
// (ParseIO), the writer (EncodeIO) and the kind lister (KindRecorder). No client state here, so
// the client, the scripted test server and the tools share one description of every message.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/runtime/VbError.h"

namespace ServerMsg {

// ---- Field walkers.

// The kinds a field can have. Int and Int32 are both a Long on the wire; they differ in the
// read the field is taken with, and the signature keeps that difference visible.
enum class FieldKind { Int, Int32, Int8, Int16, Bool, Single, Double, String };
// The returned text is a literal, so a caller may keep the pointer and must not free it.
const char* KindName(FieldKind kind);

// The smallest number of payload bytes a field of each kind takes (tag included), for
// checking a count against the data left before anything is sized.
inline constexpr int32_t kMinBoolBytes = 2;
// One tag byte and one value byte.
inline constexpr int32_t kMinByteBytes = 2;
// One tag byte and a two-byte value.
inline constexpr int32_t kMinIntegerBytes = 3;
// One tag byte and a four-byte value; this covers both Int and Int32 fields.
inline constexpr int32_t kMinLongBytes = 5;
inline constexpr int32_t kMinSingleBytes = 5;
// One tag byte and an eight-byte value.
inline constexpr int32_t kMinDoubleBytes = 9;
// The size of an empty string. Text adds to it, so a count that passes a check with this value may
// still turn out too large for the data.
inline constexpr int32_t kMinStringBytes = 5;

// Reads a message's fields from the reader. A field of another kind raises 13, a read past
// the end 62 (the reader's own errors); a repeat count larger than the data left could hold
// raises 62 before anything is sized. Fills a fresh (default) message. Reader is any reader
// with the codec reader's reads: the codec's own, or the kernel's reader of a received frame.
template <class Reader = MessageReader>
class ParseIO {
 public:
  // Tells the CVC schema at compile time that this walker creates values, so it clears the list
  // and appends to it instead of using what is already there.
  static constexpr bool kFills = true;

  // Keeps a reference, so the reader must outlive the walker. Each field call moves that reader
  // forward.
  explicit ParseIO(Reader& reader) : reader_(reader) {}

  void Int(int32_t& v) { v = reader_.ReadInt(); }
  void Int32(int32_t& v) { v = reader_.ReadInt32(); }
  void Int8(uint8_t& v) { v = reader_.ReadInt8(); }
  void Int16(int16_t& v) { v = reader_.ReadInt16(); }
  void Bool(bool& v) { v = reader_.ReadBool(); }
  // ReadSingle fills its argument, while the other reads return the value.
  void Single(float& v) { reader_.ReadSingle(v); }
  void Double(double& v) { v = reader_.ReadDouble(); }
  void String(std::string& v) { v = reader_.ReadString(); }

  // `count` items, each read by `each(io, item)`; a count of 0 or less gives none.
  template <class T, class Fn>
  void Repeat(int32_t count, std::vector<T>& items, int32_t minWireBytes, Fn&& each) {
    // Cleared before the count is looked at, so a zero, negative or oversized count leaves no old
    // items behind.
    items.clear();
    if (count <= 0) return;
    // Divides the bytes left instead of multiplying the count, so a huge count cannot overflow.
    // With 23 bytes left and 5 per item, 23 / 5 = 4: a count of 4 passes and 5 raises. Items
    // longer than the minimum can still run out of data later, in their own reads.
    if (count > reader_.Remaining() / minWireBytes) vb::Raise(vb::kErrPastEnd);
    // The count is above 0 here, so the cast cannot wrap. The items start with their defaults and
    // are then filled in place.
    items.resize(static_cast<size_t>(count));
    // If a read raises partway, the vector keeps its full size with the later items at their
    // defaults, so a message whose parse failed must be dropped.
    for (T& item : items) each(*this, item);
  }

 private:
  Reader& reader_;
};

// Writes a message's fields. A repeat writes exactly the items held: whoever builds a message
// keeps its count and items consistent (a malformed message is written field by field).
class EncodeIO {
 public:
  // Makes CvcItem use the values the list holds; a missing one then throws instead of being
  // appended.
  static constexpr bool kFills = false;

  // Keeps a reference, so the writer must outlive this object.
  explicit EncodeIO(MessageWriter& writer) : writer_(writer) {}

  // These methods take non-const references because the schema functions share one signature with
  // the reader. This walker just passes the value on, but the message must still be mutable, which
  // is why Encode works on a copy.
  void Int(int32_t& v) { writer_.WriteInt(v); }
  void Int32(int32_t& v) { writer_.WriteInt32(v); }
  void Int8(uint8_t& v) { writer_.WriteInt8(v); }
  void Int16(int16_t& v) { writer_.WriteInt16(v); }
  void Bool(bool& v) { writer_.WriteBool(v); }
  void Single(float& v) { writer_.WriteSingle(v); }
  void Double(double& v) { writer_.WriteDouble(v); }
  void String(std::string& v) { writer_.WriteString(v); }

  // The count and the minimum size are ignored, since the schema has already written the count as
  // a field of its own. A count of 3 with two items held therefore sends the number 3 followed by
  // two items.
  template <class T, class Fn>
  void Repeat(int32_t /*count*/, std::vector<T>& items, int32_t /*minWireBytes*/, Fn&& each) {
    for (T& item : items) each(*this, item);
  }

 private:
  MessageWriter& writer_;
};

// Lists the kinds of a message's fields in order, as the encoder would write them.
class KindRecorder {
 public:
  // Walks a message that already has its values, so conditional fields are listed when those
  // values call for them.
  static constexpr bool kFills = false;

  // Notes the kind and ignores the value. Int and Int32 are noted apart although both take five
  // bytes.
  void Int(int32_t&) { kinds.push_back(FieldKind::Int); }
  void Int32(int32_t&) { kinds.push_back(FieldKind::Int32); }
  void Int8(uint8_t&) { kinds.push_back(FieldKind::Int8); }
  void Int16(int16_t&) { kinds.push_back(FieldKind::Int16); }
  void Bool(bool&) { kinds.push_back(FieldKind::Bool); }
  void Single(float&) { kinds.push_back(FieldKind::Single); }
  void Double(double&) { kinds.push_back(FieldKind::Double); }
  void String(std::string&) { kinds.push_back(FieldKind::String); }

  // Visits the items held, like the encoder: a list of three quest item goals adds six kinds, and
  // an empty list adds nothing beyond its count.
  template <class T, class Fn>
  void Repeat(int32_t /*count*/, std::vector<T>& items, int32_t /*minWireBytes*/, Fn&& each) {
    for (T& item : items) each(*this, item);
  }

  // Keeps growing from call to call, so each message needs a fresh recorder, as Kinds gives it.
  std::vector<FieldKind> kinds{};
};

// ---- The messages, by id. Fields hold wire kinds (Long as int32_t, Byte as uint8_t, ...);
// narrowing to what the client stores belongs to the handler.

struct CountdownStart {  // 0
  // The Message concept asks for this constant and for a working ==, so a new message struct must
  // have both.
  static constexpr int32_t kId = 0;
  uint8_t seconds = 0;
  uint8_t kind = 0;  // 1 home, else challenge
  bool operator==(const CountdownStart&) const = default;
};
// One schema serves reading, writing and kind listing. The order of the calls is the wire order;
// the order of the members in the struct does not matter to it.
template <class IO>
void Fields(IO& io, CountdownStart& m) {
  io.Int8(m.seconds);
  io.Int8(m.kind);
}

struct AddSlots {  // 1
  static constexpr int32_t kId = 1;
  int32_t value = 0;  // unused
  bool operator==(const AddSlots&) const = default;
};
template <class IO>
void Fields(IO& io, AddSlots& m) {
  // The value has no use in the client, but it is on the wire: without this call its five bytes
  // would stay in the reader ahead of the next message.
  io.Int(m.value);
}

// The whole list travels as one string with NUL between its parts, so the text must be handled by
// its length; code that stops at the first NUL would see just the first entry.
struct AlianceProposalsList {  // 2
  static constexpr int32_t kId = 2;
  std::string list{};  // NUL list
  bool operator==(const AlianceProposalsList&) const = default;
};
template <class IO>
void Fields(IO& io, AlianceProposalsList& m) {
  io.String(m.list);
}

struct AreaChanged {  // 3
  static constexpr int32_t kId = 3;
  // Coordinates are Int here, as in PosUpdate, while CharacterRelocate carries them as bytes.
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const AreaChanged&) const = default;
};
template <class IO>
void Fields(IO& io, AreaChanged& m) {
  io.Int(m.x);
  io.Int(m.y);
}

struct Atributes {  // 4
  static constexpr int32_t kId = 4;
  std::array<int32_t, 5> attributes{};  // attributes 1-5
  bool operator==(const Atributes&) const = default;
};
template <class IO>
void Fields(IO& io, Atributes& m) {
  // Five Ints with no count in front. The array size fixes the length, so changing the 5 in the
  // struct changes the message.
  for (int32_t& a : m.attributes) io.Int(a);
}

struct BankEnd {  // 5
  static constexpr int32_t kId = 5;
  bool operator==(const BankEnd&) const = default;
};
// The id alone is the message. The empty schema is still needed, because Encode and Kinds call
// Fields for whatever message type they are given.
template <class IO>
void Fields(IO&, BankEnd&) {}

struct BankInit {  // 6
  static constexpr int32_t kId = 6;
  int32_t value = 0;  // unused
  bool operator==(const BankInit&) const = default;
};
template <class IO>
void Fields(IO& io, BankInit& m) {
  // Taken with Int32, although the unused value in AddSlots is taken with Int; the recorded kinds
  // keep the two apart.
  io.Int32(m.value);
}

struct BankOK {  // 7
  static constexpr int32_t kId = 7;
  bool operator==(const BankOK&) const = default;
};
template <class IO>
void Fields(IO&, BankOK&) {}

// A count followed by that many object indexes (8, 9, 15).
struct ObjectIndexList {
  // Holds the number as sent, which may be negative or, in a message built by hand, differ from
  // the list. Loop over the list's own size, not over this.
  int32_t count = 0;
  std::vector<int32_t> objects{};
  bool operator==(const ObjectIndexList&) const = default;
};
// The shared body of the three object lists, which differ in nothing but their ids. It has its own
// name so that each message can still have a Fields of its own.
template <class IO>
void FieldsOfObjectList(IO& io, ObjectIndexList& m) {
  io.Int(m.count);
  // Each object is one Long, so a count of 3 needs at least 15 bytes left in the reader.
  io.Repeat(m.count, m.objects, kMinLongBytes,
            [](auto& each, int32_t& object) { each.Int(object); });
}

// Adds just the id to the shared list. The separate type is what lets Any::GetIf tell armors from
// weapons, although their contents look the same.
struct BlacksmithArmors : ObjectIndexList {  // 8
  static constexpr int32_t kId = 8;
  // Compares the base part, so count and objects decide. Declaring it here also hides the base
  // operator, without which an armor list could be compared with a weapon list.
  bool operator==(const BlacksmithArmors&) const = default;
};
template <class IO>
void Fields(IO& io, BlacksmithArmors& m) {
  FieldsOfObjectList(io, m);
}

struct BlacksmithWeapons : ObjectIndexList {  // 9
  static constexpr int32_t kId = 9;
  bool operator==(const BlacksmithWeapons&) const = default;
};
template <class IO>
void Fields(IO& io, BlacksmithWeapons& m) {
  FieldsOfObjectList(io, m);
}

struct Blind {  // 10
  static constexpr int32_t kId = 10;
  bool operator==(const Blind&) const = default;
};
template <class IO>
void Fields(IO&, Blind&) {}

struct BlindNoMore {  // 11
  static constexpr int32_t kId = 11;
  bool operator==(const BlindNoMore&) const = default;
};
template <class IO>
void Fields(IO&, BlindNoMore&) {}

struct BlockPosition {  // 12
  static constexpr int32_t kId = 12;
  int32_t x = 0;
  int32_t y = 0;
  bool blocked = false;
  bool operator==(const BlockPosition&) const = default;
};
template <class IO>
void Fields(IO& io, BlockPosition& m) {
  io.Int(m.x);
  io.Int(m.y);
  io.Bool(m.blocked);
}

struct BonifStatus {  // 13
  static constexpr int32_t kId = 13;
  int32_t first = 0;   // unused
  int32_t second = 0;  // unused
  bool operator==(const BonifStatus&) const = default;
};
template <class IO>
void Fields(IO& io, BonifStatus& m) {
  // Neither value is used, yet both must be taken: together they are ten bytes that would
  // otherwise be read as the next message.
  io.Int(m.first);
  io.Int(m.second);
}

struct CancelOfferItem {  // 14
  static constexpr int32_t kId = 14;
  int32_t slot = 0;
  bool operator==(const CancelOfferItem&) const = default;
};
template <class IO>
void Fields(IO& io, CancelOfferItem& m) {
  io.Int(m.slot);
}

struct CarpenterObjects : ObjectIndexList {  // 15
  static constexpr int32_t kId = 15;
  bool operator==(const CarpenterObjects&) const = default;
};
template <class IO>
void Fields(IO& io, CarpenterObjects& m) {
  FieldsOfObjectList(io, m);
}

struct ChangeBankSlot {  // 16
  static constexpr int32_t kId = 16;
  int32_t slot = 0;
  int32_t objIndex = 0;
  std::string name{};
  int32_t amount = 0;
  int32_t graphic = 0;
  int32_t objType = 0;
  // The maximum goes before the minimum, for hit and for defence, in all three item slot messages;
  // all four are Int, so a swap would parse without an error.
  int32_t maxHit = 0;
  int32_t minHit = 0;
  int32_t maxDef = 0;
  int32_t minDef = 0;
  int32_t price = 0;
  bool operator==(const ChangeBankSlot&) const = default;
};
template <class IO>
void Fields(IO& io, ChangeBankSlot& m) {
  io.Int(m.slot);
  io.Int(m.objIndex);
  io.String(m.name);
  io.Int(m.amount);
  io.Int(m.graphic);
  io.Int(m.objType);
  io.Int(m.maxHit);
  io.Int(m.minHit);
  io.Int(m.maxDef);
  io.Int(m.minDef);
  // The price is a whole number taken with Int32 here, while messages 17 and 19 carry it as a
  // Single. A copied line would raise the kind error.
  io.Int32(m.price);
}

struct ChangeInventorySlot {  // 17
  static constexpr int32_t kId = 17;
  int32_t slot = 0;
  int32_t objIndex = 0;
  std::string name{};
  int32_t amount = 0;
  bool equipped = false;
  int32_t graphic = 0;
  int32_t objType = 0;
  int32_t maxHit = 0;
  int32_t minHit = 0;
  int32_t maxDef = 0;
  int32_t minDef = 0;
  float price = 0;
  bool operator==(const ChangeInventorySlot&) const = default;
};
template <class IO>
void Fields(IO& io, ChangeInventorySlot& m) {
  io.Int(m.slot);
  io.Int(m.objIndex);
  io.String(m.name);
  io.Int(m.amount);
  // Sits between the amount and the graphic; apart from this flag and the kind of the price, the
  // layout matches ChangeBankSlot.
  io.Bool(m.equipped);
  io.Int(m.graphic);
  io.Int(m.objType);
  io.Int(m.maxHit);
  io.Int(m.minHit);
  io.Int(m.maxDef);
  io.Int(m.minDef);
  io.Single(m.price);
}

struct ChangeMap {  // 18
  static constexpr int32_t kId = 18;
  int32_t map = 0;
  bool operator==(const ChangeMap&) const = default;
};
template <class IO>
void Fields(IO& io, ChangeMap& m) {
  io.Int(m.map);
}

// Not laid out like the other two slot messages: the name comes second, the price follows the
// amount, and the object index comes after the graphic.
struct ChangeNPCInventorySlot {  // 19
  static constexpr int32_t kId = 19;
  int32_t slot = 0;
  std::string name{};
  int32_t amount = 0;
  float price = 0;
  int32_t graphic = 0;
  int32_t objIndex = 0;
  int32_t objType = 0;
  int32_t maxHit = 0;
  int32_t minHit = 0;
  int32_t maxDef = 0;
  int32_t minDef = 0;
  bool operator==(const ChangeNPCInventorySlot&) const = default;
};
template <class IO>
void Fields(IO& io, ChangeNPCInventorySlot& m) {
  io.Int(m.slot);
  io.String(m.name);
  io.Int(m.amount);
  io.Single(m.price);
  io.Int(m.graphic);
  io.Int(m.objIndex);
  io.Int(m.objType);
  io.Int(m.maxHit);
  io.Int(m.minHit);
  io.Int(m.maxDef);
  io.Int(m.minDef);
}

struct ChangeSpellSlot {  // 20
  static constexpr int32_t kId = 20;
  int32_t row = 0;
  int32_t spell = 0;
  bool operator==(const ChangeSpellSlot&) const = default;
};
template <class IO>
void Fields(IO& io, ChangeSpellSlot& m) {
  io.Int(m.row);
  io.Int(m.spell);
}

struct ChangeUserTradeSlot {  // 21
  static constexpr int32_t kId = 21;
  int32_t slot = 0;  // 21 = gold
  int32_t amount = 0;
  // Stays 0 after parsing when the amount is 0 or less.
  int32_t objIndex = 0;  // only when amount > 0
  bool operator==(const ChangeUserTradeSlot&) const = default;
};
template <class IO>
void Fields(IO& io, ChangeUserTradeSlot& m) {
  io.Int(m.slot);
  io.Int32(m.amount);
  // Tests the amount just walked, so the amount must come before this line. An amount of 0 ends
  // the message after 10 bytes; an amount of 5 adds the object index and makes 15.
  if (m.amount > 0) io.Int(m.objIndex);
}

struct CharacterChange {  // 22
  static constexpr int32_t kId = 22;
  int32_t index = 0;
  int32_t body = 0;
  int32_t head = 0;
  int32_t heading = 0;
  int32_t weapon = 0;
  int32_t shield = 0;
  int32_t helmet = 0;
  int32_t effect = 0;
  int32_t effectLoops = 0;
  bool operator==(const CharacterChange&) const = default;
};
// Nine Ints in a row: two swapped lines would parse, encode and list the same kinds, so neither
// the reader nor Kinds can reveal the mistake.
template <class IO>
void Fields(IO& io, CharacterChange& m) {
  io.Int(m.index);
  io.Int(m.body);
  io.Int(m.head);
  io.Int(m.heading);
  io.Int(m.weapon);
  io.Int(m.shield);
  io.Int(m.helmet);
  io.Int(m.effect);
  io.Int(m.effectLoops);
}

// One part of message 22 on its own. 24, 26 and 28 do the same for helmet, shield and weapon, so
// each is an index and one value.
struct CharacterChangeBody {  // 23
  static constexpr int32_t kId = 23;
  int32_t index = 0;
  int32_t body = 0;
  bool operator==(const CharacterChangeBody&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterChangeBody& m) {
  io.Int(m.index);
  io.Int(m.body);
}

struct CharacterChangeHelmet {  // 24
  static constexpr int32_t kId = 24;
  int32_t index = 0;
  int32_t helmet = 0;
  bool operator==(const CharacterChangeHelmet&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterChangeHelmet& m) {
  io.Int(m.index);
  io.Int(m.helmet);
}

struct CharacterChangeNick {  // 25
  static constexpr int32_t kId = 25;
  int32_t index = 0;
  std::string name{};
  bool operator==(const CharacterChangeNick&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterChangeNick& m) {
  io.Int(m.index);
  io.String(m.name);
}

struct CharacterChangeShield {  // 26
  static constexpr int32_t kId = 26;
  int32_t index = 0;
  int32_t shield = 0;
  bool operator==(const CharacterChangeShield&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterChangeShield& m) {
  io.Int(m.index);
  io.Int(m.shield);
}

struct CharacterChangeSpecial {  // 27
  static constexpr int32_t kId = 27;
  int32_t index = 0;
  int32_t value = 0;
  bool operator==(const CharacterChangeSpecial&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterChangeSpecial& m) {
  io.Int(m.index);
  io.Int(m.value);
}

struct CharacterChangeWeapon {  // 28
  static constexpr int32_t kId = 28;
  int32_t index = 0;
  int32_t weapon = 0;
  bool operator==(const CharacterChangeWeapon&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterChangeWeapon& m) {
  io.Int(m.index);
  io.Int(m.weapon);
}

struct CharacterCreate {  // 29
  static constexpr int32_t kId = 29;
  int32_t index = 0;
  int32_t body = 0;
  int32_t head = 0;
  int32_t heading = 0;
  bool createFlag = false;  // kept, never used
  int32_t x = 0;
  int32_t y = 0;
  int32_t weapon = 0;
  int32_t shield = 0;
  int32_t helmet = 0;
  int32_t effect = 0;
  int32_t effectLoops = 0;
  std::string name{};
  // Several bits share one Int: 5 means bits 1 and 4 together. Test each bit with a mask instead
  // of comparing the whole number.
  int32_t flags = 0;  // bit values 1, 4, 8
  int32_t statusLevel = 0;
  bool operator==(const CharacterCreate&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterCreate& m) {
  io.Int(m.index);
  io.Int(m.body);
  io.Int(m.head);
  io.Int(m.heading);
  // Must be taken although nothing uses it. It is a Bool among Ints, so leaving it out would make
  // the next read, of x, fail on its kind.
  io.Bool(m.createFlag);
  io.Int(m.x);
  io.Int(m.y);
  io.Int(m.weapon);
  io.Int(m.shield);
  io.Int(m.helmet);
  io.Int(m.effect);
  io.Int(m.effectLoops);
  // The name follows all the looks, and the flags follow the name; UpdateTagAndStatus has those
  // two the other way round.
  io.String(m.name);
  io.Int(m.flags);
  io.Int(m.statusLevel);
}

struct CharacterInfo {  // 30
  static constexpr int32_t kId = 30;
  std::string name{};
  int32_t race = 0;
  int32_t classNumber = 0;
  int32_t gender = 0;
  int32_t level = 0;
  int32_t gold = 0;
  int32_t bankGold = 0;
  int32_t criminal = 0;
  std::string clanRequests{};
  std::string foundedClan{};
  std::string leaderOf{};
  int32_t faction = 0;
  int32_t citizensKilled = 0;
  int32_t criminalsKilled = 0;
  int32_t reputation = 0;
  bool operator==(const CharacterInfo&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterInfo& m) {
  io.String(m.name);
  io.Int(m.race);
  io.Int(m.classNumber);
  io.Int(m.gender);
  io.Int(m.level);
  // The two gold amounts, the kill counts and the reputation use Int32, the rest of the numbers
  // Int. The size is the same, but Kinds reports the difference.
  io.Int32(m.gold);
  io.Int32(m.bankGold);
  io.Int(m.criminal);
  io.String(m.clanRequests);
  io.String(m.foundedClan);
  io.String(m.leaderOf);
  io.Int(m.faction);
  io.Int32(m.citizensKilled);
  io.Int32(m.criminalsKilled);
  io.Int32(m.reputation);
}

struct CharacterRelocate {  // 31
  static constexpr int32_t kId = 31;
  int32_t index = 0;  // resolved
  uint8_t x = 0;
  uint8_t y = 0;
  bool operator==(const CharacterRelocate&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterRelocate& m) {
  io.Int(m.index);
  // A byte for each coordinate: with the index the payload is 5 + 2 + 2 = 9 bytes. Reading them
  // with Int would raise the kind error.
  io.Int8(m.x);
  io.Int8(m.y);
}

struct CharacterGone {  // 32
  static constexpr int32_t kId = 32;
  int32_t index = 0;  // resolved
  bool operator==(const CharacterGone&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterGone& m) {
  io.Int(m.index);
}

struct ChatOverHead {  // 33
  static constexpr int32_t kId = 33;
  std::string text{};
  int32_t index = 0;
  int32_t colour = 0;  // 16776960 = spell colour
  bool operator==(const ChatOverHead&) const = default;
};
template <class IO>
void Fields(IO& io, ChatOverHead& m) {
  // The text comes first, ahead of the character it belongs to.
  io.String(m.text);
  io.Int(m.index);
  io.Int32(m.colour);
}

struct CloseClient {  // 34
  static constexpr int32_t kId = 34;
  bool operator==(const CloseClient&) const = default;
};
template <class IO>
void Fields(IO&, CloseClient&) {}

struct CommerceChat {  // 35
  static constexpr int32_t kId = 35;
  std::string text{};  // may be coloured text
  int32_t fontRow = 0;
  bool operator==(const CommerceChat&) const = default;
};
template <class IO>
void Fields(IO& io, CommerceChat& m) {
  io.String(m.text);
  io.Int(m.fontRow);
}

struct CommerceEnd {  // 36
  static constexpr int32_t kId = 36;
  bool operator==(const CommerceEnd&) const = default;
};
template <class IO>
void Fields(IO&, CommerceEnd&) {}

struct CommerceInit {  // 37
  static constexpr int32_t kId = 37;
  bool operator==(const CommerceInit&) const = default;
};
template <class IO>
void Fields(IO&, CommerceInit&) {}

struct ConnectionReady {  // 38
  static constexpr int32_t kId = 38;
  bool operator==(const ConnectionReady&) const = default;
};
template <class IO>
void Fields(IO&, ConnectionReady&) {}

struct ConsoleMessage {  // 39
  static constexpr int32_t kId = 39;
  std::string text{};
  int32_t fontRow = 0;
  int32_t newLine = 0;  // not 0 = yes
  bool operator==(const ConsoleMessage&) const = default;
};
template <class IO>
void Fields(IO& io, ConsoleMessage& m) {
  io.String(m.text);
  io.Int(m.fontRow);
  // A yes-or-no value sent as an Int, so it has to be read as a number and then compared with 0; a
  // Bool read here would raise 13.
  io.Int(m.newLine);
}

struct CreateDamage {  // 40
  static constexpr int32_t kId = 40;
  int32_t index = 0;
  int32_t amount = 0;
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  bool operator==(const CreateDamage&) const = default;
};
template <class IO>
void Fields(IO& io, CreateDamage& m) {
  io.Int(m.index);
  io.Int(m.amount);
  // The colour comes as three separate Ints, where ChatOverHead packs it into one Int32.
  io.Int(m.red);
  io.Int(m.green);
  io.Int(m.blue);
}

struct CreateFX {  // 41
  static constexpr int32_t kId = 41;
  int32_t index = 0;
  int32_t effect = 0;
  int32_t loops = 0;
  bool operator==(const CreateFX&) const = default;
};
template <class IO>
void Fields(IO& io, CreateFX& m) {
  io.Int(m.index);
  io.Int(m.effect);
  io.Int(m.loops);
}

struct CreateProjectile {  // 42
  static constexpr int32_t kId = 42;
  int32_t attacker = 0;
  int32_t target = 0;
  int32_t graphic = 0;
  bool operator==(const CreateProjectile&) const = default;
};
template <class IO>
void Fields(IO& io, CreateProjectile& m) {
  io.Int(m.attacker);
  io.Int(m.target);
  io.Int(m.graphic);
}

// Laid out exactly like Atributes. The id and the type are what keep a roll apart from a
// character's stored values.
struct DiceRoll {  // 43
  static constexpr int32_t kId = 43;
  std::array<int32_t, 5> attributes{};  // attributes 1-5
  bool operator==(const DiceRoll&) const = default;
};
template <class IO>
void Fields(IO& io, DiceRoll& m) {
  for (int32_t& a : m.attributes) io.Int(a);
}

struct Disconnect {  // 44
  static constexpr int32_t kId = 44;
  bool operator==(const Disconnect&) const = default;
};
template <class IO>
void Fields(IO&, Disconnect&) {}

struct Dumb {  // 45
  static constexpr int32_t kId = 45;
  bool operator==(const Dumb&) const = default;
};
template <class IO>
void Fields(IO&, Dumb&) {}

struct DumbNoMore {  // 46
  static constexpr int32_t kId = 46;
  bool operator==(const DumbNoMore&) const = default;
};
template <class IO>
void Fields(IO&, DumbNoMore&) {}

struct ErrorMessage {  // 47
  static constexpr int32_t kId = 47;
  std::string text{};
  bool operator==(const ErrorMessage&) const = default;
};
template <class IO>
void Fields(IO& io, ErrorMessage& m) {
  io.String(m.text);
}

struct Fame {  // 48
  static constexpr int32_t kId = 48;
  int32_t asesino = 0;
  int32_t bandido = 0;
  int32_t burgues = 0;
  int32_t ladron = 0;
  int32_t noble = 0;
  int32_t plebe = 0;
  int32_t promedio = 0;
  bool operator==(const Fame&) const = default;
};
// Seven values of the same kind, told apart by nothing but their order.
template <class IO>
void Fields(IO& io, Fame& m) {
  io.Int32(m.asesino);
  io.Int32(m.bandido);
  io.Int32(m.burgues);
  io.Int32(m.ladron);
  io.Int32(m.noble);
  io.Int32(m.plebe);
  io.Int32(m.promedio);
}

// Carries no character index, unlike CharacterStep, so the heading is all the receiver gets.
struct OwnForcedStep {  // 49
  static constexpr int32_t kId = 49;
  uint8_t heading = 0;
  bool operator==(const OwnForcedStep&) const = default;
};
template <class IO>
void Fields(IO& io, OwnForcedStep& m) {
  io.Int8(m.heading);
}

struct GuildChat {  // 50
  static constexpr int32_t kId = 50;
  std::string text{};
  bool operator==(const GuildChat&) const = default;
};
template <class IO>
void Fields(IO& io, GuildChat& m) {
  io.String(m.text);
}

struct GuildDetails {  // 51
  static constexpr int32_t kId = 51;
  std::string name{};
  std::string founder{};
  std::string creationDate{};
  std::string leader{};
  std::string webSite{};
  int32_t members = 0;
  bool electionsOpen = false;
  std::string alignment{};
  int32_t enemyClans = 0;
  int32_t alliedClans = 0;
  // Text, not a number, although the clan counts just before it are Ints.
  std::string antiFactionPoints{};
  std::string codex{};  // NUL list of 8 lines
  std::string description{};
  bool operator==(const GuildDetails&) const = default;
};
// The Int and Bool fields sit in the middle of the strings, so most misplaced lines here fail on
// the kind; two swapped strings would pass unnoticed.
template <class IO>
void Fields(IO& io, GuildDetails& m) {
  io.String(m.name);
  io.String(m.founder);
  io.String(m.creationDate);
  io.String(m.leader);
  io.String(m.webSite);
  io.Int(m.members);
  io.Bool(m.electionsOpen);
  io.String(m.alignment);
  io.Int(m.enemyClans);
  io.Int(m.alliedClans);
  io.String(m.antiFactionPoints);
  io.String(m.codex);
  io.String(m.description);
}

struct GuildLeaderInfo {  // 52
  static constexpr int32_t kId = 52;
  std::string guilds{};        // NUL list
  std::string members{};       // NUL list
  std::string news{};          // "|" = line break
  std::string joinRequests{};  // NUL list
  bool operator==(const GuildLeaderInfo&) const = default;
};
// All four are strings, so a swapped pair parses cleanly and shows up later as the wrong list. The
// news is the odd one out, with its own line mark instead of NUL.
template <class IO>
void Fields(IO& io, GuildLeaderInfo& m) {
  io.String(m.guilds);
  io.String(m.members);
  io.String(m.news);
  io.String(m.joinRequests);
}

struct GuildList {  // 53
  static constexpr int32_t kId = 53;
  std::string guilds{};  // NUL list
  bool operator==(const GuildList&) const = default;
};
template <class IO>
void Fields(IO& io, GuildList& m) {
  io.String(m.guilds);
}

struct GuildNews {  // 54
  static constexpr int32_t kId = 54;
  std::string news{};
  std::string enemyClans{};   // NUL list
  std::string alliedClans{};  // NUL list
  bool operator==(const GuildNews&) const = default;
};
template <class IO>
void Fields(IO& io, GuildNews& m) {
  // The news comes first, then the enemies, then the allies.
  io.String(m.news);
  io.String(m.enemyClans);
  io.String(m.alliedClans);
}

struct Intervalos {  // 55
  static constexpr int32_t kId = 55;
  std::array<int32_t, 8> values{};  // fields 1-8
  bool operator==(const Intervalos&) const = default;
};
template <class IO>
void Fields(IO& io, Intervalos& m) {
  // Eight Ints with no count, 40 bytes in all; the array size is part of the wire format.
  for (int32_t& v : m.values) io.Int(v);
}

struct LevelUp {  // 56
  static constexpr int32_t kId = 56;
  int32_t freeSkillPoints = 0;
  bool operator==(const LevelUp&) const = default;
};
template <class IO>
void Fields(IO& io, LevelUp& m) {
  io.Int(m.freeSkillPoints);
}

struct Logged {  // 57
  static constexpr int32_t kId = 57;
  int32_t itemUseInterval = 0;
  std::string title{};
  bool operator==(const Logged&) const = default;
};
template <class IO>
void Fields(IO& io, Logged& m) {
  io.Int(m.itemUseInterval);
  io.String(m.title);
}

struct MeditateToggle {  // 58
  static constexpr int32_t kId = 58;
  bool operator==(const MeditateToggle&) const = default;
};
template <class IO>
void Fields(IO&, MeditateToggle&) {}

struct Mensajeshort {  // 59
  static constexpr int32_t kId = 59;
  int32_t number = 0;
  bool operator==(const Mensajeshort&) const = default;
};
template <class IO>
void Fields(IO& io, Mensajeshort& m) {
  io.Int(m.number);
}

struct MiniStats {  // 60
  static constexpr int32_t kId = 60;
  int32_t citizensKilled = 0;
  int32_t criminalsKilled = 0;
  int32_t usersKilled = 0;
  int32_t npcsKilled = 0;
  int32_t classNumber = 0;
  int32_t jailTime = 0;
  bool operator==(const MiniStats&) const = default;
};
template <class IO>
void Fields(IO& io, MiniStats& m) {
  io.Int32(m.citizensKilled);
  io.Int32(m.criminalsKilled);
  io.Int32(m.usersKilled);
  // Taken with Int, while the three other kill counts use Int32.
  io.Int(m.npcsKilled);
  io.Int(m.classNumber);
  io.Int32(m.jailTime);
}

struct MovimientSW {  // 61
  static constexpr int32_t kId = 61;
  int32_t index = 0;
  int32_t unused = 0;
  bool operator==(const MovimientSW&) const = default;
};
template <class IO>
void Fields(IO& io, MovimientSW& m) {
  io.Int(m.index);
  // Has to be walked to reach the end of the message, although its value is not needed.
  io.Int(m.unused);
}

// 62: a sub-code, then the sub-code's own fields; members a sub-code does not carry stay 0.
struct MultiMessage {
  static constexpr int32_t kId = 62;
  int32_t subCode = 0;
  int32_t charIndex = 0;   // 14, 15, 16, 18, 19
  int32_t bodyPart = 0;    // 12, 15, 16
  int32_t damage = 0;      // 12 (parts 1-6 only), 13 (Int32), 15, 16
  int32_t skill = 0;       // 17
  int32_t experience = 0;  // 18, 20
  uint8_t spell = 0;       // 23
  std::string name{};      // 23 caster, 25 target
  bool operator==(const MultiMessage&) const = default;
};
// The sub-code decides the rest of the layout. Sub-code 15 carries four Longs, 20 bytes; sub-code
// 13 carries two, 10 bytes.
template <class IO>
void Fields(IO& io, MultiMessage& m) {
  io.Int(m.subCode);
  // Members that the chosen sub-code does not name are not touched: a damage set on a message with
  // sub-code 17 is dropped on writing, and stays 0 on reading.
  switch (m.subCode) {
    case 12:
      io.Int(m.bodyPart);
      // The damage is there for body parts 1 to 6 alone. A part of 7 ends the message after 10
      // bytes, and asking for a damage then would eat into the next message.
      if (m.bodyPart >= 1 && m.bodyPart <= 6) io.Int(m.damage);
      break;
    case 13:
      // The same member as in sub-codes 12, 15 and 16, but taken with Int32 here.
      io.Int32(m.damage);
      break;
    case 14:
    case 19:
      io.Int(m.charIndex);
      break;
    // Both carry who, where and how much in that order; unlike sub-code 12, the damage is there
    // whatever the body part.
    case 15:
    case 16:
      io.Int(m.charIndex);
      io.Int(m.bodyPart);
      io.Int(m.damage);
      break;
    case 17:
      io.Int(m.skill);
      break;
    // Like sub-code 20, but with a character index in front of the experience.
    case 18:
      io.Int(m.charIndex);
      io.Int32(m.experience);
      break;
    case 20:
      io.Int32(m.experience);
      break;
    // The spell is a byte and precedes the name; sub-code 25 has the name alone.
    case 23:
      io.Int8(m.spell);
      io.String(m.name);
      break;
    case 25:
      io.String(m.name);
      break;
    // An unlisted sub-code ends right after its number; anything sent behind it would stay in the
    // reader.
    default:
      break;
  }
}

struct NavigateToggle {  // 63
  static constexpr int32_t kId = 63;
  bool operator==(const NavigateToggle&) const = default;
};
template <class IO>
void Fields(IO&, NavigateToggle&) {}

struct ObjectCreate {  // 64
  static constexpr int32_t kId = 64;
  int32_t x = 0;
  int32_t y = 0;
  int32_t graphic = 0;
  bool operator==(const ObjectCreate&) const = default;
};
template <class IO>
void Fields(IO& io, ObjectCreate& m) {
  io.Int(m.x);
  io.Int(m.y);
  io.Int(m.graphic);
}

struct ObjectDelete {  // 65
  static constexpr int32_t kId = 65;
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ObjectDelete&) const = default;
};
template <class IO>
void Fields(IO& io, ObjectDelete& m) {
  io.Int(m.x);
  io.Int(m.y);
}

struct OfferDetails {  // 66
  static constexpr int32_t kId = 66;
  std::string text{};
  bool operator==(const OfferDetails&) const = default;
};
template <class IO>
void Fields(IO& io, OfferDetails& m) {
  io.String(m.text);
}

struct ParalizeOK {  // 67
  static constexpr int32_t kId = 67;
  bool operator==(const ParalizeOK&) const = default;
};
template <class IO>
void Fields(IO&, ParalizeOK&) {}

// An empty name makes a short row, with no experience behind it, so the rows of one list can
// differ in size.
struct PartyMember {
  std::string name{};
  double experience = 0;  // only for a non-empty name
  bool operator==(const PartyMember&) const = default;
};
struct PartyDetails {  // 68
  static constexpr int32_t kId = 68;
  int32_t count = 0;
  std::vector<PartyMember> members{};
  bool operator==(const PartyDetails&) const = default;
};
template <class IO>
void Fields(IO& io, PartyDetails& m) {
  io.Int(m.count);
  // The minimum is a bare empty string, because a row without a name has nothing else. Three such
  // rows take 15 bytes and pass as 15 / 5 = 3; counting the experience in, 14 bytes a row, would
  // refuse this valid list.
  io.Repeat(m.count, m.members, kMinStringBytes, [](auto& each, PartyMember& member) {
    each.String(member.name);
    // Tests the name just walked, so it works the same for reading and writing. An experience held
    // next to an empty name is not written.
    if (!member.name.empty()) each.Double(member.experience);
  });
}

struct PartyExit {  // 69
  static constexpr int32_t kId = 69;
  bool operator==(const PartyExit&) const = default;
};
template <class IO>
void Fields(IO&, PartyExit&) {}

struct PauseToggle {  // 70
  static constexpr int32_t kId = 70;
  bool operator==(const PauseToggle&) const = default;
};
template <class IO>
void Fields(IO&, PauseToggle&) {}

struct PeaceProposalsList {  // 71
  static constexpr int32_t kId = 71;
  std::string list{};  // NUL list
  bool operator==(const PeaceProposalsList&) const = default;
};
template <class IO>
void Fields(IO& io, PeaceProposalsList& m) {
  io.String(m.list);
}

struct PlayMIDI {  // 72
  static constexpr int32_t kId = 72;
  int32_t music = 0;  // 0 = none
  int32_t loop = 0;   // not 0 = loop
  bool operator==(const PlayMIDI&) const = default;
};
template <class IO>
void Fields(IO& io, PlayMIDI& m) {
  io.Int(m.music);
  io.Int(m.loop);
}

struct WaveSound {  // 73
  static constexpr int32_t kId = 73;
  int32_t sound = 0;
  int32_t x = 0;  // unused
  int32_t y = 0;  // unused
  bool operator==(const WaveSound&) const = default;
};
template <class IO>
void Fields(IO& io, WaveSound& m) {
  io.Int(m.sound);
  // The position is not used, but these two Ints must be taken to leave the reader at the next
  // message.
  io.Int(m.x);
  io.Int(m.y);
}

struct Pong {  // 74
  static constexpr int32_t kId = 74;
  bool operator==(const Pong&) const = default;
};
template <class IO>
void Fields(IO&, Pong&) {}

struct PosUpdate {  // 75
  static constexpr int32_t kId = 75;
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PosUpdate&) const = default;
};
template <class IO>
void Fields(IO& io, PosUpdate& m) {
  io.Int(m.x);
  io.Int(m.y);
}

// States whether it rains, so repeating the message is harmless to its meaning. The toggles 58, 63
// and 70 are bare ids with no such value.
struct RainToggle {  // 76
  static constexpr int32_t kId = 76;
  bool raining = false;
  bool operator==(const RainToggle&) const = default;
};
template <class IO>
void Fields(IO& io, RainToggle& m) {
  io.Bool(m.raining);
}

struct RemoveCharDialog {  // 77
  static constexpr int32_t kId = 77;
  int32_t index = 0;
  bool operator==(const RemoveCharDialog&) const = default;
};
template <class IO>
void Fields(IO& io, RemoveCharDialog& m) {
  io.Int(m.index);
}

struct RemoveDialogs {  // 78
  static constexpr int32_t kId = 78;
  bool operator==(const RemoveDialogs&) const = default;
};
template <class IO>
void Fields(IO&, RemoveDialogs&) {}

struct RestOK {  // 79
  static constexpr int32_t kId = 79;
  bool operator==(const RestOK&) const = default;
};
template <class IO>
void Fields(IO&, RestOK&) {}

struct SendPartyData {  // 80
  static constexpr int32_t kId = 80;
  bool leader = false;
  std::string requests{};  // comma-separated; only for the leader
  std::string memberData{};
  double totalExperience = 0;
  bool operator==(const SendPartyData&) const = default;
};
template <class IO>
void Fields(IO& io, SendPartyData& m) {
  io.Bool(m.leader);
  // For a member who is not the leader, the member data follows the flag directly. Taking a string
  // here regardless would put the member data into the requests and then fail on the next field.
  if (m.leader) io.String(m.requests);
  io.String(m.memberData);
  io.Double(m.totalExperience);
}

struct SkillValues {
  int32_t value = 0;
  int32_t second = 0;
  bool operator==(const SkillValues&) const = default;
};
struct SendSkills {  // 81
  static constexpr int32_t kId = 81;
  int32_t classNumber = 0;
  // Always 21 pairs, with no count sent. With the class number that makes 43 Ints, 215 bytes, so
  // changing the size breaks the format.
  std::array<SkillValues, 21> skills{};
  bool operator==(const SendSkills&) const = default;
};
template <class IO>
void Fields(IO& io, SendSkills& m) {
  io.Int(m.classNumber);
  // The two values of a skill go side by side, not as one row of 21 followed by another.
  for (SkillValues& s : m.skills) {
    io.Int(s.value);
    io.Int(s.second);
  }
}

struct SetCombatMode {  // 82
  static constexpr int32_t kId = 82;
  bool combat = false;
  bool operator==(const SetCombatMode&) const = default;
};
template <class IO>
void Fields(IO& io, SetCombatMode& m) {
  io.Bool(m.combat);
}

struct SetInvisible {  // 83
  static constexpr int32_t kId = 83;
  int32_t index = 0;
  bool invisible = false;  // only for an index other than 0
  bool hidden = false;     // only for an index other than 0
  bool operator==(const SetInvisible&) const = default;
};
template <class IO>
void Fields(IO& io, SetInvisible& m) {
  io.Int(m.index);
  // An index of 0 ends the message after 5 bytes. Any other index, a negative one included, is
  // followed by the two flags, 9 bytes in all.
  if (m.index != 0) {
    io.Bool(m.invisible);
    io.Bool(m.hidden);
  }
}

struct ShowBlacksmithForm {  // 84
  static constexpr int32_t kId = 84;
  bool operator==(const ShowBlacksmithForm&) const = default;
};
template <class IO>
void Fields(IO&, ShowBlacksmithForm&) {}

struct ShowCarpenterForm {  // 85
  static constexpr int32_t kId = 85;
  bool operator==(const ShowCarpenterForm&) const = default;
};
template <class IO>
void Fields(IO&, ShowCarpenterForm&) {}

struct ShowGMPanelForm {  // 86
  static constexpr int32_t kId = 86;
  bool operator==(const ShowGMPanelForm&) const = default;
};
template <class IO>
void Fields(IO&, ShowGMPanelForm&) {}

struct ShowGuildFundationForm {  // 87
  static constexpr int32_t kId = 87;
  bool operator==(const ShowGuildFundationForm&) const = default;
};
template <class IO>
void Fields(IO&, ShowGuildFundationForm&) {}

struct ShowMessageBox {  // 88
  static constexpr int32_t kId = 88;
  std::string text{};
  bool operator==(const ShowMessageBox&) const = default;
};
template <class IO>
void Fields(IO& io, ShowMessageBox& m) {
  io.String(m.text);
}

struct ShowSignal {  // 89
  static constexpr int32_t kId = 89;
  std::string text{};
  int32_t graphic = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ShowSignal&) const = default;
};
template <class IO>
void Fields(IO& io, ShowSignal& m) {
  // The text comes before the graphic and the position, which are all Ints.
  io.String(m.text);
  io.Int(m.graphic);
  io.Int(m.x);
  io.Int(m.y);
}

struct ShowSOSForm {  // 90
  static constexpr int32_t kId = 90;
  std::string list{};  // NUL list
  bool operator==(const ShowSOSForm&) const = default;
};
template <class IO>
void Fields(IO& io, ShowSOSForm& m) {
  io.String(m.list);
}

struct ShowUserRequest {  // 91
  static constexpr int32_t kId = 91;
  std::string text{};
  bool operator==(const ShowUserRequest&) const = default;
};
template <class IO>
void Fields(IO& io, ShowUserRequest& m) {
  io.String(m.text);
}

struct SpawnList {  // 92
  static constexpr int32_t kId = 92;
  std::string list{};  // NUL list of creatures
  bool operator==(const SpawnList&) const = default;
};
template <class IO>
void Fields(IO& io, SpawnList& m) {
  io.String(m.list);
}

struct StopWorking {  // 93
  static constexpr int32_t kId = 93;
  bool operator==(const StopWorking&) const = default;
};
template <class IO>
void Fields(IO&, StopWorking&) {}

struct TradeOK {  // 94
  static constexpr int32_t kId = 94;
  bool operator==(const TradeOK&) const = default;
};
template <class IO>
void Fields(IO&, TradeOK&) {}

struct TrainerCreatureList {  // 95
  static constexpr int32_t kId = 95;
  std::string list{};  // NUL list of creature names
  bool operator==(const TrainerCreatureList&) const = default;
};
template <class IO>
void Fields(IO& io, TrainerCreatureList& m) {
  io.String(m.list);
}

struct UpdateBankGold {  // 96
  static constexpr int32_t kId = 96;
  int32_t bankGold = 0;
  bool operator==(const UpdateBankGold&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateBankGold& m) {
  io.Int32(m.bankGold);
}

struct UpdateDexterity {  // 97
  static constexpr int32_t kId = 97;
  int32_t agility = 0;
  bool operator==(const UpdateDexterity&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateDexterity& m) {
  io.Int(m.agility);
}

struct UpdateEnvenenado {  // 98
  static constexpr int32_t kId = 98;
  int32_t poisoned = 0;
  bool operator==(const UpdateEnvenenado&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateEnvenenado& m) {
  // A state sent as an Int, not as a Bool, so it must be read as a number.
  io.Int(m.poisoned);
}

struct UpdateExp {  // 99
  static constexpr int32_t kId = 99;
  int32_t experience = 0;
  bool operator==(const UpdateExp&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateExp& m) {
  io.Int32(m.experience);
}

struct UpdateFaccion {  // 100
  static constexpr int32_t kId = 100;
  int32_t faction = 0;
  bool operator==(const UpdateFaccion&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateFaccion& m) {
  io.Int(m.faction);
}

struct UpdateGold {  // 101
  static constexpr int32_t kId = 101;
  int32_t gold = 0;
  bool operator==(const UpdateGold&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateGold& m) {
  io.Int32(m.gold);
}

struct UpdateHP {  // 102
  static constexpr int32_t kId = 102;
  int32_t hp = 0;
  bool operator==(const UpdateHP&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateHP& m) {
  io.Int(m.hp);
}

struct UpdateHungerAndThirst {  // 103
  static constexpr int32_t kId = 103;
  int32_t maxThirst = 0;
  int32_t thirst = 0;
  int32_t maxHunger = 0;
  int32_t hunger = 0;
  bool operator==(const UpdateHungerAndThirst&) const = default;
};
// Thirst comes before hunger, and each maximum before its current value. All four are Ints, so a
// wrong order would go through unnoticed.
template <class IO>
void Fields(IO& io, UpdateHungerAndThirst& m) {
  io.Int(m.maxThirst);
  io.Int(m.thirst);
  io.Int(m.maxHunger);
  io.Int(m.hunger);
}

struct UpdateMana {  // 104
  static constexpr int32_t kId = 104;
  int32_t mana = 0;
  bool operator==(const UpdateMana&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateMana& m) {
  io.Int(m.mana);
}

struct UpdateSta {  // 105
  static constexpr int32_t kId = 105;
  int32_t stamina = 0;
  bool operator==(const UpdateSta&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateSta& m) {
  io.Int(m.stamina);
}

// Current values alone; the maxima come with UpdateUserStats.
struct UpdateStatsNew {  // 106
  static constexpr int32_t kId = 106;
  int32_t hp = 0;
  int32_t mana = 0;
  int32_t stamina = 0;
  bool operator==(const UpdateStatsNew&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateStatsNew& m) {
  io.Int(m.hp);
  io.Int(m.mana);
  io.Int(m.stamina);
}

struct UpdateStrenght {  // 107
  static constexpr int32_t kId = 107;
  int32_t strength = 0;
  bool operator==(const UpdateStrenght&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateStrenght& m) {
  io.Int(m.strength);
}

struct UpdateStrenghtAndDexterity {  // 108
  static constexpr int32_t kId = 108;
  int32_t strength = 0;
  int32_t agility = 0;
  bool operator==(const UpdateStrenghtAndDexterity&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateStrenghtAndDexterity& m) {
  io.Int(m.strength);
  io.Int(m.agility);
}

struct UpdateTagAndStatus {  // 109
  static constexpr int32_t kId = 109;
  int32_t index = 0;
  int32_t flags = 0;  // bit values 1, 4, 8
  std::string name{};
  bool operator==(const UpdateTagAndStatus&) const = default;
};
template <class IO>
void Fields(IO& io, UpdateTagAndStatus& m) {
  io.Int(m.index);
  // The flags come before the name, the reverse of CharacterCreate, so the two schemas cannot
  // share this stretch.
  io.Int(m.flags);
  io.String(m.name);
}

struct UpdateUserStats {  // 110
  static constexpr int32_t kId = 110;
  int32_t maxHp = 0;
  int32_t hp = 0;
  int32_t maxMana = 0;
  int32_t mana = 0;
  int32_t maxStamina = 0;
  int32_t stamina = 0;
  int32_t gold = 0;
  int32_t level = 0;
  int32_t experienceToLevel = 0;
  int32_t experience = 0;
  bool operator==(const UpdateUserStats&) const = default;
};
// Each maximum precedes its current value, and the experience needed for the level precedes the
// experience held. Gold and the two experience values use Int32, the rest Int.
template <class IO>
void Fields(IO& io, UpdateUserStats& m) {
  io.Int(m.maxHp);
  io.Int(m.hp);
  io.Int(m.maxMana);
  io.Int(m.mana);
  io.Int(m.maxStamina);
  io.Int(m.stamina);
  io.Int32(m.gold);
  io.Int(m.level);
  io.Int32(m.experienceToLevel);
  io.Int32(m.experience);
}

struct UserCharIndexInServer {  // 111
  static constexpr int32_t kId = 111;
  int32_t index = 0;  // 0 = none
  bool operator==(const UserCharIndexInServer&) const = default;
};
template <class IO>
void Fields(IO& io, UserCharIndexInServer& m) {
  io.Int(m.index);
}

struct UserCommerceEnd {  // 112
  static constexpr int32_t kId = 112;
  bool operator==(const UserCommerceEnd&) const = default;
};
template <class IO>
void Fields(IO&, UserCommerceEnd&) {}

struct UserCommerceInit {  // 113
  static constexpr int32_t kId = 113;
  std::string partner{};
  bool operator==(const UserCommerceInit&) const = default;
};
template <class IO>
void Fields(IO& io, UserCommerceInit& m) {
  io.String(m.partner);
}

struct UserIndexInServer {  // 114
  static constexpr int32_t kId = 114;
  int32_t index = 0;  // unused
  bool operator==(const UserIndexInServer&) const = default;
};
template <class IO>
void Fields(IO& io, UserIndexInServer& m) {
  // Unused, but still five bytes that have to be taken from the reader.
  io.Int(m.index);
}

struct UserNameList {  // 115
  static constexpr int32_t kId = 115;
  std::string list{};  // NUL list of user names
  bool operator==(const UserNameList&) const = default;
};
template <class IO>
void Fields(IO& io, UserNameList& m) {
  io.String(m.list);
}

struct UserOfferConfirm {  // 116
  static constexpr int32_t kId = 116;
  bool operator==(const UserOfferConfirm&) const = default;
};
template <class IO>
void Fields(IO&, UserOfferConfirm&) {}

struct WorkRequestTarget {  // 117
  static constexpr int32_t kId = 117;
  int32_t skill = 0;
  bool operator==(const WorkRequestTarget&) const = default;
};
template <class IO>
void Fields(IO& io, WorkRequestTarget& m) {
  io.Int(m.skill);
}

// 118 to 121: one step of a character; the id gives the heading (118 + heading - 1), so the
// heading is no field of its own.
struct CharacterStep {
  static constexpr int32_t kId = 118;  // the first of the four
  int32_t index = 0;                   // resolved
  // The schema does not fill this: after ParseIO it still has its default, 1. Whoever picks the
  // struct by message id must set it to id - 117, so id 120 gives 3, south.
  uint8_t heading = 1;                 // 1 north, 2 east, 3 south, 4 west
  bool operator==(const CharacterStep&) const = default;
};
// Walks the index alone; on writing, IdOf has already put the heading into the message id. Kinds
// gives a single Int whichever way the character goes.
template <class IO>
void Fields(IO& io, CharacterStep& m) {
  io.Int(m.index);
}

// Here the heading is a field of its own, a byte behind the index, because one id serves all four
// directions.
struct CharacterTurn {  // 122
  static constexpr int32_t kId = 122;
  int32_t index = 0;  // resolved
  uint8_t heading = 0;
  bool operator==(const CharacterTurn&) const = default;
};
template <class IO>
void Fields(IO& io, CharacterTurn& m) {
  io.Int(m.index);
  io.Int8(m.heading);
}

struct ShowBorrarPjForm {  // 123
  static constexpr int32_t kId = 123;
  bool operator==(const ShowBorrarPjForm&) const = default;
};
template <class IO>
void Fields(IO&, ShowBorrarPjForm&) {}

struct BorrarMensajeConsola {  // 124
  static constexpr int32_t kId = 124;
  uint8_t mode = 0;
  std::string text{};
  std::string replacement{};  // mode 1 only
  bool operator==(const BorrarMensajeConsola&) const = default;
};
template <class IO>
void Fields(IO& io, BorrarMensajeConsola& m) {
  io.Int8(m.mode);
  io.String(m.text);
  // Mode 1 alone adds the second string. The mode is walked first, so the test holds for reading
  // and writing alike.
  if (m.mode == 1) io.String(m.replacement);
}

struct ResetCharQuestion {  // 125
  static constexpr int32_t kId = 125;
  bool operator==(const ResetCharQuestion&) const = default;
};
template <class IO>
void Fields(IO&, ResetCharQuestion&) {}

struct NameIconToggle {  // 126
  static constexpr int32_t kId = 126;
  int32_t value = 0;  // 1 = on
  bool operator==(const NameIconToggle&) const = default;
};
template <class IO>
void Fields(IO& io, NameIconToggle& m) {
  io.Int(m.value);
}

struct CharacterFlags {  // 127
  static constexpr int32_t kId = 127;
  int32_t index = 0;  // resolved
  uint8_t marked = 0;
  uint8_t markP = 0;
  uint8_t markI = 0;
  uint8_t markE = 0;
  int32_t valueT = 0;
  int32_t minutesAway = 0;
  bool operator==(const CharacterFlags&) const = default;
};
// Four bytes between Longs: 5 + 4 * 2 + 2 * 5 = 23 bytes in all. The four byte fields have one
// kind, so just their order tells them apart.
template <class IO>
void Fields(IO& io, CharacterFlags& m) {
  io.Int(m.index);
  io.Int8(m.marked);
  io.Int8(m.markP);
  io.Int8(m.markI);
  io.Int8(m.markE);
  io.Int(m.valueT);
  io.Int(m.minutesAway);
}

struct WorkMacroState {  // 128
  static constexpr int32_t kId = 128;
  uint8_t on = 0;  // not 0 = run
  bool operator==(const WorkMacroState&) const = default;
};
template <class IO>
void Fields(IO& io, WorkMacroState& m) {
  io.Int8(m.on);
}

struct ShowSpecialForm {  // 129
  static constexpr int32_t kId = 129;
  int32_t mode = 0;
  uint8_t gender = 0;  // mode 1 only
  uint8_t race = 0;    // mode 1 only
  bool operator==(const ShowSpecialForm&) const = default;
};
template <class IO>
void Fields(IO& io, ShowSpecialForm& m) {
  io.Int(m.mode);
  // Any mode other than 1 ends the message after 5 bytes; mode 1 adds two byte fields and makes 9.
  if (m.mode == 1) {
    io.Int8(m.gender);
    io.Int8(m.race);
  }
}

// A goal is two Longs, or three once the quest is under way; the sheet decides which, not the goal
// itself.
struct QuestKillGoal {
  int32_t amount = 0;
  int32_t npc = 0;
  int32_t killed = 0;  // only while the quest is in progress
  bool operator==(const QuestKillGoal&) const = default;
};
struct QuestItemGoal {
  int32_t amount = 0;
  int32_t object = 0;
  bool operator==(const QuestItemGoal&) const = default;
};
// Uses two-byte Integers, unlike the goals above, so one item takes 6 bytes instead of 10.
struct QuestRewardItem {
  int16_t amount = 0;
  int16_t object = 0;
  bool operator==(const QuestRewardItem&) const = default;
};
struct QuestSheet {  // 130
  static constexpr int32_t kId = 130;
  uint8_t inProgress = 0;  // not 0 = yes
  std::string name{};
  std::string details{};
  uint8_t requiredLevel = 0;
  // Sent as a byte, so one sheet can announce at most 255 kill goals and the count cannot be
  // negative; 0 gives an empty list. The two other counts work the same way.
  uint8_t killGoalCount = 0;
  std::vector<QuestKillGoal> killGoals{};
  uint8_t itemGoalCount = 0;
  std::vector<QuestItemGoal> itemGoals{};
  int32_t gold = 0;
  int32_t exchangePoints = 0;
  int32_t experience = 0;
  uint8_t rewardCount = 0;
  std::vector<QuestRewardItem> rewards{};
  bool operator==(const QuestSheet&) const = default;
};
template <class IO>
void Fields(IO& io, QuestSheet& m) {
  io.Int8(m.inProgress);
  io.String(m.name);
  io.String(m.details);
  io.Int8(m.requiredLevel);
  io.Int8(m.killGoalCount);
  // Taken out before the list, because the function run for each goal gets just the walker and the
  // goal, not the sheet. The first field must therefore be walked before this line.
  const bool inProgress = m.inProgress != 0;
  // The minimum leaves out the kill tally, since a quest not yet started does not send it. With 40
  // bytes left, 4 goals pass the check as 40 / 10 = 4; if the quest is in progress they need 60,
  // and a later read raises instead.
  io.Repeat(m.killGoalCount, m.killGoals, 2 * kMinLongBytes,
            [inProgress](auto& each, QuestKillGoal& goal) {
              each.Int(goal.amount);
              each.Int(goal.npc);
              if (inProgress) each.Int(goal.killed);
            });
  // Each count stands directly before its own list, so this byte can be found only after all kill
  // goals have been walked.
  io.Int8(m.itemGoalCount);
  io.Repeat(m.itemGoalCount, m.itemGoals, 2 * kMinLongBytes, [](auto& each, QuestItemGoal& goal) {
    each.Int(goal.amount);
    each.Int(goal.object);
  });
  // Gold, exchange points and experience lie between the item goals and the rewards, not at the
  // end.
  io.Int32(m.gold);
  io.Int32(m.exchangePoints);
  io.Int32(m.experience);
  io.Int8(m.rewardCount);
  // Two Integers of 3 bytes each make 6 an item, so a count of 4 needs at least 24 bytes left.
  // Using the Long minimum here would refuse valid lists.
  io.Repeat(m.rewardCount, m.rewards, 2 * kMinIntegerBytes, [](auto& each, QuestRewardItem& item) {
    each.Int16(item.amount);
    each.Int16(item.object);
  });
}

struct QuestNames {  // 131
  static constexpr int32_t kId = 131;
  int32_t count = 0;
  std::string names{};  // joined by "-"; only for a count above 0
  bool operator==(const QuestNames&) const = default;
};
template <class IO>
void Fields(IO& io, QuestNames& m) {
  io.Int(m.count);
  // A count of 0 or less ends the message after the count; no empty string is sent in place of the
  // names.
  if (m.count > 0) io.String(m.names);
}

// 132: an Integer sub-command, then its values in order as one list.
using CvcValue = std::variant<bool, int16_t, int32_t, std::string>;
struct CVC {
  static constexpr int32_t kId = 132;
  int16_t subCommand = 0;
  // Each value must hold the exact kind its place asks for. A plain 3 is stored as int32_t, so a
  // place for an Integer needs int16_t{3}, or writing throws std::bad_variant_access.
  std::vector<CvcValue> values{};
  bool operator==(const CVC&) const = default;
};
// Value `i` of the list, of kind T: the reader appends it; the writers take what the list
// holds (a list that does not match its sub-command raises std::out_of_range or
// std::bad_variant_access instead of writing something else).
template <class T, class IO>
void CvcItem(IO& io, std::vector<CvcValue>& values, size_t i) {
  // Decided at compile time, so the writers contain no code that could lengthen the list they are
  // given.
  if constexpr (IO::kFills) {
    // Appends when `i` is the next free place, which holds as long as the schema walks its indexes
    // in order from 0. The new element gets kind T right away, so the std::get below finds it.
    if (values.size() == i) values.emplace_back(T{});
  }
  // A reference into the list, so a read fills the stored value itself. The append above is
  // already done, so nothing moves the element while the reference is in use.
  T& v = std::get<T>(values.at(i));
  // Picks the walker call from T, so one index in the schema names both the stored kind and the
  // wire kind and they cannot drift apart.
  if constexpr (std::is_same_v<T, bool>) {
    io.Bool(v);
  } else if constexpr (std::is_same_v<T, int16_t>) {
    io.Int16(v);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    io.Int32(v);
  } else {
    // Stops the build if CvcItem is used with a kind that has no branch above, instead of treating
    // it as text.
    static_assert(std::is_same_v<T, std::string>);
    io.String(v);
  }
}
template <class IO>
void Fields(IO& io, CVC& m) {
  io.Int16(m.subCommand);
  auto& v = m.values;
  // Without this, a message read into twice would have its old values overwritten in place, would
  // throw where the kinds differ, and would keep leftovers past the new end.
  if constexpr (IO::kFills) v.clear();
  // The sub-command fixes the number and kinds of the values. Writers send just the indexes named
  // in its case; values held beyond them are not sent.
  switch (m.subCommand) {
    case 1:
      CvcItem<int16_t>(io, v, 0);
      CvcItem<std::string>(io, v, 1);
      break;
    // Three Integers, then two groups of the same shape, an int32_t and three strings: indexes 3
    // to 6 and 7 to 10.
    case 2:
      CvcItem<int16_t>(io, v, 0);
      CvcItem<int16_t>(io, v, 1);
      CvcItem<int16_t>(io, v, 2);
      CvcItem<int32_t>(io, v, 3);
      CvcItem<std::string>(io, v, 4);
      CvcItem<std::string>(io, v, 5);
      CvcItem<std::string>(io, v, 6);
      CvcItem<int32_t>(io, v, 7);
      CvcItem<std::string>(io, v, 8);
      CvcItem<std::string>(io, v, 9);
      CvcItem<std::string>(io, v, 10);
      break;
    // A flag and two strings, in contrast to sub-command 5, where the flag is followed by an
    // Integer.
    case 4:
      CvcItem<bool>(io, v, 0);
      CvcItem<std::string>(io, v, 1);
      CvcItem<std::string>(io, v, 2);
      break;
    case 5:
      CvcItem<bool>(io, v, 0);
      CvcItem<int16_t>(io, v, 1);
      break;
    case 7:
      CvcItem<int16_t>(io, v, 0);
      // The first value decides whether a string follows: 3 adds one, any other value ends the
      // message. It can be looked up here because the line above has just filled or checked it.
      if (std::get<int16_t>(v.at(0)) == 3) CvcItem<std::string>(io, v, 1);
      break;
    case 8:
      CvcItem<bool>(io, v, 0);
      break;
    default:  // 3, 6 and unknown sub-commands carry nothing
      break;
  }
}

// Refers to a spell by its byte and sends no text. The index is a two-byte Integer here, not the
// Int of most character messages, so the payload is 2 + 3 = 5 bytes.
struct IndexedChatOverHead {  // 133
  static constexpr int32_t kId = 133;
  uint8_t spell = 0;
  int16_t index = 0;  // resolved
  bool operator==(const IndexedChatOverHead&) const = default;
};
template <class IO>
void Fields(IO& io, IndexedChatOverHead& m) {
  io.Int8(m.spell);
  io.Int16(m.index);
}

struct CVCInvitation {  // 134
  static constexpr int32_t kId = 134;
  std::string clan{};
  uint8_t playerCount = 0;
  bool operator==(const CVCInvitation&) const = default;
};
template <class IO>
void Fields(IO& io, CVCInvitation& m) {
  // The clan name goes before the number of players, which is a byte.
  io.String(m.clan);
  io.Int8(m.playerCount);
}

struct MapPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const MapPoint&) const = default;
};
// A count and that many points, all read however many the map keeps (135, 136).
struct MapPointList {
  // As in ObjectIndexList, this is the number as sent; the vector's size says how many points are
  // really there.
  int32_t count = 0;
  std::vector<MapPoint> points{};
  bool operator==(const MapPointList&) const = default;
};
// The shared body of the two map lists. Keeping it under another name leaves Fields free for each
// message.
template <class IO>
void FieldsOfPointList(IO& io, MapPointList& m) {
  io.Int(m.count);
  // A point is two Longs, 10 bytes, so 100 points need 1000 bytes left before the list is sized.
  io.Repeat(m.count, m.points, 2 * kMinLongBytes, [](auto& each, MapPoint& p) {
    each.Int(p.x);
    each.Int(p.y);
  });
}

struct MiniMapMarks : MapPointList {  // 135
  static constexpr int32_t kId = 135;
  // Not used by the schema: a message with 150 points is read in full, which leaves the reader at
  // the next message. Cutting the list down is left to the code that stores the points.
  static constexpr size_t kKept = 100;  // points the map keeps
  bool operator==(const MiniMapMarks&) const = default;
};
template <class IO>
void Fields(IO& io, MiniMapMarks& m) {
  FieldsOfPointList(io, m);
}

// Same layout as MiniMapMarks; a type of its own gives it another id and another limit.
struct MiniMapHighlights : MapPointList {  // 136
  static constexpr int32_t kId = 136;
  // The limit on points kept, again not applied while reading.
  static constexpr size_t kKept = 5;  // points the map keeps
  bool operator==(const MiniMapHighlights&) const = default;
};
template <class IO>
void Fields(IO& io, MiniMapHighlights& m) {
  FieldsOfPointList(io, m);
}

// ---- Any message.

inline constexpr int32_t kFirstId = 0;
// Inclusive. Encode refuses ids above it, so a new message with a higher id needs this raised as
// well.
inline constexpr int32_t kLastId = 136;

// The message structs above.
template <class M>
concept Message = requires(M m) {
  { M::kId } -> std::convertible_to<int32_t>;
  // Asks for the id and the comparison, not for a schema: a struct without a Fields function still
  // passes and fails to build when Encode or Kinds is used with it.
  m == m;
};

// The message id of a message.
template <Message M>
int32_t IdOf(const M&) {
  return M::kId;
}
// An ordinary function wins over the template above for the same argument, so a step gets the id
// of its direction: heading 3 gives 118 + 3 - 1 = 120. For headings 1 to 4 the ids are 118 to 121.
inline int32_t IdOf(const CharacterStep& m) {
  return CharacterStep::kId + m.heading - 1;
}

// Writes the message id and then the fields. A heading of a CharacterStep outside 1..4 raises
// 5 (it has no id); a CVC list that does not fit its sub-command raises as CvcItem says.
template <Message M>
void Encode(MessageWriter& writer, const M& message) {
  // Goes through IdOf and not through M::kId, which would give each CharacterStep the id 118. Not
  // const, because the walker's Int takes a mutable reference.
  int32_t id = IdOf(message);
  // Tested before the first write, so a refused id leaves the writer as it was.
  if (id < kFirstId || id > kLastId) vb::Raise(vb::kErrInvalidCall);
  // The schemas need a mutable message, so the caller's constant one is copied, with its strings
  // and lists.
  M copy = message;
  EncodeIO io(writer);
  // The id is itself an Int field in front of the payload, five bytes with its tag; the payload
  // sizes do not include it.
  io.Int(id);
  // If a CVC value throws here, the id and the fields before it have already gone to the writer,
  // so the caller must not send what has been gathered.
  Fields(io, copy);
}

// The kinds of a message's fields in order, the id left out.
template <Message M>
std::vector<FieldKind> Kinds(const M& message) {
  // Copied for the same reason as in Encode. The result depends on the values, not just on the
  // type: ChangeUserTradeSlot gives Int, Int32 for an amount of 0 and Int, Int32, Int for an
  // amount of 5.
  M copy = message;
  KindRecorder recorder;
  Fields(recorder, copy);
  return recorder.kinds;
}

// One message of any id: lists of mixed messages (test scripts, samples) hold these. A value:
// the message inside never changes, so copies share it.
class Any {
 public:
  // Takes the message by value and moves it into shared storage, so a temporary is not copied
  // again. Any has no kId and so is no Message itself; copying an Any uses the normal copy and
  // does not wrap it once more.
  template <Message M>
  Any(M message)  // NOLINT: any message converts
      : held_(std::make_shared<const Held<M>>(std::move(message))) {}

  // Goes through IdOf for the held type, so a CharacterStep reports the id of its heading.
  int32_t Id() const { return held_->Id(); }
  // The message when it is an M, else nullptr.
  template <Message M>
  const M* GetIf() const {
    // Each message type has its own Held, so the cast succeeds for exactly that type. The pointer
    // reaches into the shared storage and is good while some Any still holds it.
    const auto* held = dynamic_cast<const Held<M>*>(held_.get());
    return held != nullptr ? &held->message : nullptr;
  }
  // The message as an M; std::bad_cast when it is another.
  template <Message M>
  const M& Get() const {
    // Casting to a reference throws where the pointer form gives null. The result is a reference
    // into the shared storage, so it must not outlive the last Any that holds the message.
    return dynamic_cast<const Held<M>&>(*held_).message;
  }
  void EncodeTo(MessageWriter& writer) const { held_->EncodeTo(writer); }
  std::vector<FieldKind> Kinds() const { return held_->Kinds(); }
  // The same kind of message with equal fields.
  bool operator==(const Any& other) const { return held_->Equals(*other.held_); }

 private:
  // The interface that hides the message type. Any calls through it, and each Held leads the call
  // back to the functions for its own type.
  struct Base {
    virtual ~Base() = default;
    virtual int32_t Id() const = 0;
    virtual void EncodeTo(MessageWriter& writer) const = 0;
    virtual std::vector<FieldKind> Kinds() const = 0;
    virtual bool Equals(const Base& other) const = 0;
  };
  template <Message M>
  struct Held final : Base {
    explicit Held(M m) : message(std::move(m)) {}
    int32_t Id() const override { return IdOf(message); }
    // Here the type is known again, so Encode runs the right schema; wrapping a struct that has no
    // Fields fails to build at this point.
    void EncodeTo(MessageWriter& writer) const override { Encode(writer, message); }
    // Needs the namespace in front: inside the class, the plain name would find this member, which
    // takes no argument.
    std::vector<FieldKind> Kinds() const override { return ServerMsg::Kinds(message); }
    bool Equals(const Base& other) const override {
      // Yields null when the other side holds a different message type, so two messages with the
      // same layout, such as armors and weapons, are unequal before their fields are looked at.
      const auto* same = dynamic_cast<const Held*>(&other);
      return same != nullptr && same->message == message;
    }
    M message;
  };

  // Const and shared, so copying an Any copies a pointer, not the message. The constructor fills
  // it, but moving from an Any leaves it null; a moved-from Any must be assigned again before its
  // methods are called.
  std::shared_ptr<const Base> held_;
};

// These three overloads let code written for a single message type take an Any too. The templates
// above do not apply to it, since it has no kId.
inline int32_t IdOf(const Any& message) {
  return message.Id();
}
// Writes the id and the fields just as the template does for the message inside.
inline void Encode(MessageWriter& writer, const Any& message) {
  message.EncodeTo(writer);
}
// Lists the kinds of the message inside; like the template, it leaves the id out.
inline std::vector<FieldKind> Kinds(const Any& message) {
  return message.Kinds();
}

}  // namespace ServerMsg
