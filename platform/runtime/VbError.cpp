/*
 * Turns error numbers into exceptions with fixed texts, and errno values into those numbers. Raise
 * builds a VbError whose text comes from DescriptionFor, while ErrorForErrno just returns a number
 * that the caller must raise itself.
 */
#include "platform/runtime/VbError.h"

#include <cerrno>
#include <utility>

VbError::VbError(int32_t number) : number_(number), description_(DescriptionFor(number)) {}

// The caller's text replaces the table's, even when empty; the number is stored unchecked.
VbError::VbError(int32_t number, std::string description)
    : number_(number), description_(std::move(description)) {}

// Unlisted numbers get the general text instead of failing, so any number can be raised.
std::string VbError::DescriptionFor(int32_t number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 340: return "Control array element doesn't exist";
    case 360: return "Object already loaded";
    case 380: return "Invalid property value";
    case 381: return "Invalid property array index";
    default: return "Application-defined or object-defined error";
  }
}

namespace vb {

void Raise(int32_t number) { throw VbError(number); }

// Zero also lands in the default and yields 75, so call this only after an operation has failed.
int32_t ErrorForErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOSPC:
#ifdef EDQUOT
    // Guarded because not every platform defines EDQUOT; an exhausted quota counts as a full disk.
    case EDQUOT:
#endif
      return kErrDiskFull;
    case EACCES:
    case EPERM: return kErrPermission;
    case EIO: return kErrDeviceIO;
    default: return kErrPathFileAccess;
  }
}

}  // namespace vb
