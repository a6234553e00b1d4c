// A client message whose fields were checked against the kinds the client's writers put on the
// wire, read by position (field 1 is the first after the id).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tests/support/RecordingWriter.h"

namespace demoserver {

class Request {
 public:
  explicit Request(std::vector<testsupport::WireField> fields) : fields_(std::move(fields)) {}

  int32_t id() const { return Long(0); }
  int32_t Long(size_t i) const { return std::get<int32_t>(fields_.at(i).value); }
  uint8_t Byte(size_t i) const { return std::get<uint8_t>(fields_.at(i).value); }
  bool Bool(size_t i) const { return std::get<bool>(fields_.at(i).value); }
  const std::string& Text(size_t i) const { return std::get<std::string>(fields_.at(i).value); }
  size_t size() const { return fields_.size(); }

 private:
  std::vector<testsupport::WireField> fields_;
};

}  // namespace demoserver
