// The names of the field kinds.
#include "client/net/ServerMessages.h"

namespace ServerMsg {

// Maps each kind to the spelling of its enumerator; the returned literals live as long as the
// program.
const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int:
      return "Int";
    case FieldKind::Int32:
      return "Int32";
    case FieldKind::Int8:
      return "Int8";
    case FieldKind::Int16:
      return "Int16";
    case FieldKind::Bool:
      return "Bool";
    case FieldKind::Single:
      return "Single";
    case FieldKind::Double:
      return "Double";
    case FieldKind::String:
      return "String";
  }
  // Reached for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

}  // namespace ServerMsg
