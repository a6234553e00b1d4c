// Numbered run-time errors, raised where the design relies on them and caught at its traps.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// A raised run-time error: the number and the runtime's fixed English description.
// The description never carries message content, a password or a PIN.
class VbError : public std::exception {
 public:
  explicit VbError(int32_t number);
  VbError(int32_t number, std::string description);

  int32_t number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  // The fixed description for a number ("Subscript out of range" for 9, ...).
  static std::string DescriptionFor(int32_t number);

 private:
  int32_t number_;
  std::string description_;
};

namespace vb {

// Error numbers the system raises and traps.
enum ErrNo : int32_t {
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrInternal = 51,
  kErrBadFileName = 52,
  kErrFileNotFound = 53,
  kErrDeviceIO = 57,
  kErrDiskFull = 61,
  kErrPastEnd = 62,
  kErrPermission = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrObjectNotSet = 91,
};

[[noreturn]] void Raise(int32_t number);

// The number a failing file operation raises for an errno value
// (ENOENT 53, ENOSPC/EDQUOT 61, EACCES/EPERM 70, EIO 57, otherwise 75).
int32_t ErrorForErrno(int err);

}  // namespace vb
