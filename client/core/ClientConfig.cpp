// The option and setup records, and the setup record's byte image.
#include "client/core/ClientConfig.h"

// Holds the two global settings records and converts the setup record to and from its 32-byte
// image. Both directions use the same offsets and little-endian helpers, so parsing and then
// serializing keeps each image field's value. Neither function touches the globals or a file.
ClientConfig ClientOptions;
SetupRecord SetupData;

namespace {

// Field offsets of the image.
constexpr size_t kMarker = 0;
constexpr size_t kReserved1 = 2;
// Fields are packed without alignment, so this 16-bit value starts at an odd offset; copying the
// struct over the image whole would misplace it.
constexpr size_t kReserved2 = 3;
constexpr size_t kSwitchA = 5;
constexpr size_t kSwitchB = 7;
constexpr size_t kFullScreenShots = 9;
constexpr size_t kSwitchC = 11;
// Covers bytes 13 to 25, so the array size in SetupRecord has to match the gap before 26.
constexpr size_t kReserved3 = 13;
constexpr size_t kNoGuildNews = 26;
constexpr size_t kGuildDialogsOff = 28;
constexpr size_t kGuildDialogLines = 30;

// The image padded with zeros to its full size, so every field reads in bounds.
using Image = std::array<uint8_t, kSetupRecordSize>;

uint8_t U8At(const Image& image, size_t offset) {
  return image[offset];
}

// Low byte first: FF FF makes 65535, which the cast turns into -1. The offset may be at most 30,
// since the next byte is read too.
int16_t I16At(const Image& image, size_t offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8)));
}

void PutU8(Image& image, size_t offset, uint8_t value) {
  image[offset] = value;
}

void PutI16(Image& image, size_t offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  image[offset] = static_cast<uint8_t>(bits & 0xFF);
  image[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

}  // namespace

SetupRecord ParseSetupRecord(std::string_view bytes) {
  Image image{};
  // A lone FF byte gives Marker 255, not -1, and empty input gives 0, so parsing nothing does not
  // produce the missing-file marker.
  const size_t n = bytes.size() < image.size() ? bytes.size() : image.size();
  for (size_t i = 0; i < n; ++i) image[i] = static_cast<uint8_t>(bytes[i]);

  SetupRecord record;
  record.Marker = I16At(image, kMarker);
  record.Reserved1 = U8At(image, kReserved1);
  record.Reserved2 = I16At(image, kReserved2);
  record.SwitchA = I16At(image, kSwitchA);
  record.SwitchB = I16At(image, kSwitchB);
  record.FullScreenShots = I16At(image, kFullScreenShots);
  record.SwitchC = I16At(image, kSwitchC);
  for (size_t i = 0; i < record.Reserved3.size(); ++i) {
    record.Reserved3[i] = U8At(image, kReserved3 + i);
  }
  record.NoGuildNews = I16At(image, kNoGuildNews);
  record.GuildDialogsOff = I16At(image, kGuildDialogsOff);
  record.GuildDialogLines = U8At(image, kGuildDialogLines);
  return record;
}

std::string SerializeSetupRecord(const SetupRecord& record) {
  Image image{};  // the last byte is padding and stays 0
  PutI16(image, kMarker, record.Marker);
  PutU8(image, kReserved1, record.Reserved1);
  PutI16(image, kReserved2, record.Reserved2);
  PutI16(image, kSwitchA, record.SwitchA);
  PutI16(image, kSwitchB, record.SwitchB);
  PutI16(image, kFullScreenShots, record.FullScreenShots);
  PutI16(image, kSwitchC, record.SwitchC);
  for (size_t i = 0; i < record.Reserved3.size(); ++i) {
    PutU8(image, kReserved3 + i, record.Reserved3[i]);
  }
  PutI16(image, kNoGuildNews, record.NoGuildNews);
  PutI16(image, kGuildDialogsOff, record.GuildDialogsOff);
  PutU8(image, kGuildDialogLines, record.GuildDialogLines);
  return std::string(image.begin(), image.end());
}
