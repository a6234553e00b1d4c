// The TOML settings document: parse, format, and typed reads and writes of top-level tables.
// Names and keys arrive as Windows-1252 and are kept in the document as UTF-8.
#include "platform/kernel/TomlDoc.h"

#include <limits>
#include <sstream>

#include "platform/runtime/Cp1252.h"

namespace aveloth {
namespace {

// Holds a settings document as one toml::table and lets callers reach its top-level tables through
// small table objects. A table object keeps its document and a UTF-8 name, not a node pointer, and
// Find resolves that name on each read or write, so Parse can replace the whole tree between
// calls. Names and keys go through KeyOf before they touch the tree, so a write and a later read
// use the same spelling. Pointer arguments are checked first, and the remaining work runs inside
// Guarded.
std::string KeyOf(const char* text, uint32_t length) {
  return length == 0 ? std::string() : cp1252::ToUtf8(std::string_view(text, length));
}

}  // namespace

int32_t TomlSettingsDocObject::Parse(const char* text, uint32_t length, bool* ok) noexcept {
  if (ok == nullptr || (text == nullptr && length != 0)) return E_POINTER;
  return Guarded([&] {
    try {
      // The assignment happens only after a successful parse, so an exception other than
      // parse_error leaves the old tree in place.
      root_ = toml::parse(length == 0 ? std::string_view() : std::string_view(text, length));
      *ok = true;
    } catch (const toml::parse_error&) {
      // A settings file that does not parse gives the defaults.
      root_ = toml::table{};
      *ok = false;
    }
    // A syntax error still returns S_OK; the caller learns of it only through ok.
    return S_OK;
  });
}

int32_t TomlSettingsDocObject::ToText(const char** text, uint32_t* length) noexcept {
  if (text == nullptr || length == nullptr) return E_POINTER;
  return Guarded([&] {
    std::ostringstream out;
    out << root_;
    // The member owns the bytes handed out, so the returned pointer holds until the next ToText or
    // the end of the document.
    text_ = out.str();
    *text = text_.data();
    *length = static_cast<uint32_t>(text_.size());
    return S_OK;
  });
}

int32_t TomlSettingsDocObject::Table(const char* name, uint32_t length, bool create,
                                     ITomlSettingsTable** table) noexcept {
  if (table == nullptr || (name == nullptr && length != 0)) return E_POINTER;
  *table = nullptr;
  return Guarded([&] {
    const std::string key = KeyOf(name, length);
    if (toml::node* node = root_.get(key)) {
      // S_FALSE is a success code, so callers must test the returned pointer. With "volume = 5" at
      // top level, asking for table "volume" gives null even when create is set, and the 5 stays.
      if (!node->is_table()) return S_FALSE;
    } else if (!create) {
      return S_FALSE;
    } else {
      root_.insert(key, toml::table{});
    }
    TomlSettingsTableObject* made = MakeObject<TomlSettingsTableObject>(this, key);
    if (made == nullptr) return E_OUTOFMEMORY;
    *table = made;
    return S_OK;
  });
}

toml::table* TomlSettingsTableObject::Find(bool create) {
  toml::table& root = document_->root();
  // as_table gives null for a node of another kind, so create never overwrites an existing value.
  if (toml::node* node = root.get(name_)) return node->as_table();
  if (!create) return nullptr;
  return root.insert(name_, toml::table{}).first->second.as_table();
}

template <class T>
int32_t TomlSettingsTableObject::Set(const char* key, uint32_t length, T value) noexcept {
  if (key == nullptr && length != 0) return E_POINTER;
  return Guarded([&] {
    toml::table* table = Find(true);
    if (table == nullptr) return AV_E_STATE;  // the name now holds something else
    // An existing value under the key is replaced, whatever its kind.
    table->insert_or_assign(KeyOf(key, length), value);
    return S_OK;
  });
}

int32_t TomlSettingsTableObject::SetBool(const char* key, uint32_t length, bool value) noexcept {
  return Set(key, length, value);
}

int32_t TomlSettingsTableObject::SetInt(const char* key, uint32_t length, int32_t value) noexcept {
  // TOML integers are stored as 64 bits, and GetInt looks for that kind.
  return Set(key, length, static_cast<int64_t>(value));
}

int32_t TomlSettingsTableObject::GetBool(const char* key, uint32_t length, bool defaultValue,
                                         bool* value) noexcept {
  if (value == nullptr || (key == nullptr && length != 0)) return E_POINTER;
  return Guarded([&] {
    *value = defaultValue;
    // Reads pass false so that asking for a setting never adds a table to the saved text.
    if (toml::table* table = Find(false)) {
      if (const toml::node* node = table->get(KeyOf(key, length))) {
        if (const auto* b = node->as_boolean()) *value = b->get();
      }
    }
    return S_OK;
  });
}

int32_t TomlSettingsTableObject::GetInt(const char* key, uint32_t length, int32_t defaultValue,
                                        int32_t* value) noexcept {
  if (value == nullptr || (key == nullptr && length != 0)) return E_POINTER;
  return Guarded([&] {
    *value = defaultValue;
    if (toml::table* table = Find(false)) {
      if (const toml::node* node = table->get(KeyOf(key, length))) {
        if (const auto* i = node->as_integer()) {
          const int64_t v = i->get();
          // A stored 3000000000 exceeds 2147483647, so the caller gets the default and not a
          // truncated number.
          if (v >= std::numeric_limits<int32_t>::min() &&
              v <= std::numeric_limits<int32_t>::max()) {
            *value = static_cast<int32_t>(v);
          }
        }
      }
    }
    return S_OK;
  });
}

}  // namespace aveloth
