// The kernel's message writer: typed fields appended in call order, sent as one frame's payload.
// A field that would take the content past one frame's payload (1,048,576 bytes) raises
// VbError 5 and is not written, so no frame the peer would refuse is ever built.
#pragma once

#include <cstdint>
#include <string>

class MessageWriter {
 public:
  // Drops every field written so far.
  void Clear() { content_.clear(); }

  void WriteBool(bool Value);
  // A Long: every message id and most numbers.
  void WriteInt(int32_t Value);
  void WriteInt8(uint8_t Value);
  void WriteInt32(int32_t Value);
  // Windows-1252 bytes as given, NUL included. A text longer than 65,535 bytes raises
  // VbError 5 and writes nothing.
  void WriteString(const std::string& Value);

  // The kinds only the server side writes (the scripted test server, the demo server).
  void WriteInt16(int16_t Value);
  void WriteSingle(float Value);
  void WriteDouble(double Value);

  // The payload written so far: the fields, back to back.
  const std::string& Content() const { return content_; }
  bool Empty() const { return content_.empty(); }

 private:
  std::string content_;
};
