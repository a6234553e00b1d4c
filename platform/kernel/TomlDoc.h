// The TOML settings document and its table objects, on toml++.
#pragma once

#include <string>

#include <toml++/toml.h>

#include "platform/kernel/ComObject.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

class TomlSettingsDocObject final : public ITomlSettingsDoc,
                                    public RefCounted<TomlSettingsDocObject> {
 public:
  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<ITomlSettingsDoc>(this, IID_ITomlSettingsDoc, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t Parse(const char* text, uint32_t length, bool* ok) noexcept override;
  int32_t ToText(const char** text, uint32_t* length) noexcept override;
  int32_t Table(const char* name, uint32_t length, bool create,
                ITomlSettingsTable** table) noexcept override;

  toml::table& root() { return root_; }

 private:
  toml::table root_;
  std::string text_;  // the last ToText result
};

// One named top-level table of a document. It looks its table up by name on every call, so a
// Parse of the document in between is seen; a Set makes the table again when it went missing.
class TomlSettingsTableObject final : public ITomlSettingsTable,
                                      public RefCounted<TomlSettingsTableObject> {
 public:
  TomlSettingsTableObject(TomlSettingsDocObject* document, std::string name)
      : document_(Ref<TomlSettingsDocObject>::Share(document)), name_(std::move(name)) {}

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<ITomlSettingsTable>(this, IID_ITomlSettingsTable, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t SetBool(const char* key, uint32_t length, bool value) noexcept override;
  int32_t GetBool(const char* key, uint32_t length, bool defaultValue,
                  bool* value) noexcept override;
  int32_t SetInt(const char* key, uint32_t length, int32_t value) noexcept override;
  int32_t GetInt(const char* key, uint32_t length, int32_t defaultValue,
                 int32_t* value) noexcept override;

 private:
  // The table, or null when the name is missing (and create is false) or holds another kind.
  toml::table* Find(bool create);
  template <class T>
  int32_t Set(const char* key, uint32_t length, T value) noexcept;

  Ref<TomlSettingsDocObject> document_;
  std::string name_;  // UTF-8
};

}  // namespace aveloth
