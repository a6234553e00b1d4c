// The message, resource, audio and TOML settings holders: each call forwards to the object and
// turns a failure status into its VbError.
#include "platform/kernel/client/AvelothClient.h"
#include "platform/kernel/client/ClientDetail.h"

namespace Aveloth {

using detail::Adopted;
using detail::Length;

// ---- MessageReader

int32_t MessageReader::Remaining() const {
  // Counts unread payload bytes, not fields, so a value above zero does not tell which kind of
  // field comes next.
  int32_t bytes = 0;
  CheckStatus(Use()->GetRemaining(&bytes));
  return bytes;
}

// Fields come out in the order they were written, and the caller must ask for the right kind. A
// wrong kind or an exhausted frame raises an error without advancing, so the same field can still
// be read by another method.
bool MessageReader::ReadBool() const {
  bool value = false;
  CheckStatus(Use()->ReadBool(&value));
  return value;
}

int32_t MessageReader::ReadInt() const {
  int32_t value = 0;
  CheckStatus(Use()->ReadInt(&value));
  return value;
}

// Unsigned: a byte of 0xFF comes back as 255, not -1.
uint8_t MessageReader::ReadInt8() const {
  uint8_t value = 0;
  CheckStatus(Use()->ReadInt8(&value));
  return value;
}

int16_t MessageReader::ReadInt16() const {
  int16_t value = 0;
  CheckStatus(Use()->ReadInt16(&value));
  return value;
}

int32_t MessageReader::ReadInt32() const {
  int32_t value = 0;
  CheckStatus(Use()->ReadInt32(&value));
  return value;
}

// Hands the value back through a reference, unlike the other reads. The local in between keeps the
// caller's variable unchanged when the status raises.
void MessageReader::ReadSingle(float& Value) const {
  float value = 0;
  CheckStatus(Use()->ReadSingle(&value));
  Value = value;
}

double MessageReader::ReadDouble() const {
  double value = 0;
  CheckStatus(Use()->ReadDouble(&value));
  return value;
}

std::string MessageReader::ReadString() const {
  const char* text = nullptr;
  uint32_t length = 0;
  CheckStatus(Use()->ReadString(&text, &length));
  // The text belongs to the reader, so it is copied. The length decides where it ends, not a
  // terminator, and an empty text never touches the pointer, which may still be null.
  return length > 0 ? std::string(text, length) : std::string();
}

// ---- MessageWriter

void MessageWriter::Clear() const {
  // Writes append to the payload already there; emptying it lets the same writer build another
  // frame.
  CheckStatus(Use()->Clear());
}

void MessageWriter::WriteBool(bool Value) const {
  CheckStatus(Use()->WriteBool(Value));
}

void MessageWriter::WriteInt(int32_t Value) const {
  CheckStatus(Use()->WriteInt(Value));
}

void MessageWriter::WriteInt8(uint8_t Value) const {
  CheckStatus(Use()->WriteInt8(Value));
}

void MessageWriter::WriteInt32(int32_t Value) const {
  CheckStatus(Use()->WriteInt32(Value));
}

// Length refuses a size beyond 32 bits, then the writer applies its own limits: 65,535 bytes are
// accepted if the payload has room, 65,536 raise an error. A refused text leaves the earlier
// fields as they were.
void MessageWriter::WriteString(const std::string& Value) const {
  IMessageWriter* writer = Use();
  CheckStatus(writer->WriteString(Value.data(), Length(Value)));
}

std::string MessageWriter::Content() const {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  CheckStatus(Use()->GetPayload(&bytes, &length));
  // Copied at once because the pointer is good only until the next call on the writer. The string
  // is a plain byte container here and can hold zero bytes.
  return length > 0 ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
}

// Needs only the length, so it avoids the copy that Content makes.
bool MessageWriter::Empty() const {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  CheckStatus(Use()->GetPayload(&bytes, &length));
  return length == 0;
}

// ---- Resources

int32_t ResourceItem::State() const {
  int32_t state = 0;
  CheckStatus(Use()->GetState(&state));
  return state;
}

void ResourceService::Mount(const std::string& Name, const std::string& Folder) const {
  IResourceService* service = Use();
  CheckStatus(service->Mount(Name.data(), Length(Name), Folder.data(), Length(Folder)));
}

// A sound that cannot be loaded still gives an item and raises nothing here; the caller has to
// look at State, where 2 means loaded and 3 failed.
ResourceItem ResourceService::Load(const std::string& Address, int32_t Type, int32_t Flags) const {
  IResourceService* service = Use();
  IResourceItem* item = nullptr;
  CheckStatus(service->Load(Address.data(), Length(Address), Type, Flags, &item));
  // The item arrives with one reference, the holder adds a second and Adopted drops the first,
  // leaving exactly the holder's own. Wrapping the pointer without Adopted would leak a reference
  // on each load.
  return Adopted<ResourceItem>(item);
}

// ---- Audio

void SoundEmitter::SetPosition(float X, float Y, float Z) const {
  CheckStatus(Use()->SetPosition(X, Y, Z));
}

void SoundEmitter::SetVelocity(float X, float Y, float Z) const {
  CheckStatus(Use()->SetVelocity(X, Y, Z));
}

void SoundEmitter::SetNearDistance(float Distance) const {
  CheckStatus(Use()->SetNearDistance(Distance));
}

// The angle is in radians: a half circle is about 3.14, not 180.
void SoundEmitter::SetSpread(float Radians) const {
  CheckStatus(Use()->SetSpread(Radians));
}

void SoundEmitter::SetFarDistance(float Distance) const {
  CheckStatus(Use()->SetFarDistance(Distance));
}

void AudioService::SetListener(float X, float Y, float Z) const {
  CheckStatus(Use()->SetListener(X, Y, Z));
}

void AudioService::SetMasterVolume(float Volume) const {
  CheckStatus(Use()->SetMasterVolume(Volume));
}

float AudioService::GetMasterVolume() const {
  float volume = 0;
  CheckStatus(Use()->GetMasterVolume(&volume));
  return volume;
}

// Categories run from 0 to 2 and volumes from 0 to 1; another category raises an error.
void AudioService::SetCategoryVolume(int32_t Category, float Volume) const {
  CheckStatus(Use()->SetCategoryVolume(Category, Volume));
}

float AudioService::GetCategoryVolume(int32_t Category) const {
  float volume = 0;
  CheckStatus(Use()->GetCategoryVolume(Category, &volume));
  return volume;
}

// A result of 0 means that nothing plays, which is not an error. It can be passed on unchecked,
// since Resume, Pause and Stop ignore 0.
int32_t AudioService::Play(int32_t Category, const ResourceItem& Sound, const SoundEmitter& Emitter,
                           bool Loop) const {
  int32_t handle = 0;
  CheckStatus(Use()->Play(Category, Sound.Raw(), Emitter.Raw(), Loop, &handle));
  return handle;
}

void AudioService::Resume(int32_t Handle) const {
  CheckStatus(Use()->Resume(Handle));
}

void AudioService::Pause(int32_t Handle) const {
  CheckStatus(Use()->Pause(Handle));
}

// Handles are never reused, so a handle kept from an earlier sound cannot stop a newer one; an
// unknown handle is ignored.
void AudioService::Stop(int32_t Handle, int32_t Fade) const {
  CheckStatus(Use()->Stop(Handle, Fade));
}

// The caller's holder is not reset by this and goes on holding its reference to the emitter.
void AudioService::ReleaseEmitter(const SoundEmitter& Emitter, int32_t StopSounds) const {
  CheckStatus(Use()->ReleaseEmitter(Emitter.Raw(), StopSounds));
}

void AudioService::StopAll(int32_t Fade) const {
  CheckStatus(Use()->StopAll(Fade));
}

// ---- TOML settings

void TomlSettingsTable::SetBool(const std::string& Key, bool Value) const {
  ITomlSettingsTable* table = Use();
  CheckStatus(table->SetBool(Key.data(), Length(Key), Value));
}

bool TomlSettingsTable::GetBool(const std::string& Key, bool Default) const {
  ITomlSettingsTable* table = Use();
  // Starts as Default as well as passing it on, so the result is defined even if the call leaves
  // it unset.
  bool value = Default;
  CheckStatus(table->GetBool(Key.data(), Length(Key), Default, &value));
  return value;
}

void TomlSettingsTable::SetInt(const std::string& Key, int32_t Value) const {
  ITomlSettingsTable* table = Use();
  CheckStatus(table->SetInt(Key.data(), Length(Key), Value));
}

int32_t TomlSettingsTable::GetInt(const std::string& Key, int32_t Default) const {
  ITomlSettingsTable* table = Use();
  int32_t value = Default;
  CheckStatus(table->GetInt(Key.data(), Length(Key), Default, &value));
  return value;
}

// Bad syntax is reported by false, other failures by an error. After false the document is empty,
// so settings it held before are gone.
bool TomlSettingsDoc::Parse(const std::string& Text) const {
  ITomlSettingsDoc* document = Use();
  bool ok = false;
  CheckStatus(document->Parse(Text.data(), Length(Text), &ok));
  return ok;
}

std::string TomlSettingsDoc::ToText() const {
  const char* text = nullptr;
  uint32_t length = 0;
  CheckStatus(Use()->ToText(&text, &length));
  return length > 0 ? std::string(text, length) : std::string();
}

// Without Create a missing table gives a holder of nothing instead of an error. Create does not
// help when the name already holds another kind of value, so that result can still be empty.
TomlSettingsTable TomlSettingsDoc::Table(const std::string& Name, bool Create) const {
  ITomlSettingsDoc* document = Use();
  ITomlSettingsTable* table = nullptr;
  CheckStatus(document->Table(Name.data(), Length(Name), Create, &table));
  return Adopted<TomlSettingsTable>(table);
}

}  // namespace Aveloth
