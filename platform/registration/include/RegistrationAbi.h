/* The binary interface of a registrable library: GUIDs, status numbers, the four exports and
   the two base interfaces. The C part is usable from C; the interfaces need C++. */
#ifndef BRANNOCH_REGISTRATION_ABI_H
#define BRANNOCH_REGISTRATION_ABI_H

#include <stdint.h>

/* A class or interface id, laid out as the 16 bytes of a Windows GUID. */
typedef struct AvGuid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} AvGuid;

/* Status numbers (HRESULT values). */
#define S_OK ((int32_t)0)
#define S_FALSE ((int32_t)1)
#define E_NOINTERFACE ((int32_t)0x80004002u)
#define E_POINTER ((int32_t)0x80004003u)
#define E_FAIL ((int32_t)0x80004005u)
#define CLASS_E_CLASSNOTAVAILABLE ((int32_t)0x80040111u)
#define REGDB_E_CLASSNOTREG ((int32_t)0x80040154u)
#define SELFREG_E_CLASS ((int32_t)0x80040201u)

/* Marks the four exports visible in a library built with -fvisibility=hidden. */
#define AV_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the library's classes into the class store; S_OK or SELFREG_E_CLASS. */
AV_EXPORT int32_t DllRegisterServer(void);
/* Removes them again. */
AV_EXPORT int32_t DllUnregisterServer(void);
/* The class object (factory) of clsid, as interface iid, through *out. */
AV_EXPORT int32_t DllGetClassObject(const AvGuid* clsid, const AvGuid* iid, void** out);
/* S_OK when the library may be unloaded; S_FALSE keeps it loaded. */
AV_EXPORT int32_t DllCanUnloadNow(void);

typedef int32_t (*AvDllRegisterServerFn)(void);
typedef int32_t (*AvDllUnregisterServerFn)(void);
typedef int32_t (*AvDllGetClassObjectFn)(const AvGuid* clsid, const AvGuid* iid, void** out);
typedef int32_t (*AvDllCanUnloadNowFn)(void);

#ifdef __cplusplus
} /* extern "C" */

#include <optional>
#include <string>
#include <string_view>

inline constexpr bool operator==(const AvGuid& a, const AvGuid& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hex digits in either case; nothing else.
std::optional<AvGuid> ParseGuid(std::string_view text);
// The same form, upper case, with braces.
std::string FormatGuid(const AvGuid& guid);

// {00000000-0000-0000-C000-000000000046}
inline constexpr AvGuid IID_IAvUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000001-0000-0000-C000-000000000046}
inline constexpr AvGuid IID_IAvClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Every object crossing a library boundary is one of these: only virtual noexcept methods, no
// virtual destructor, no standard-library types, reference counted. An object goes away when
// its last reference is released; nobody deletes it through an interface pointer.
struct IAvUnknown {
  // S_OK with an added reference in *out, or E_NOINTERFACE with *out null.
  virtual int32_t QueryInterface(const AvGuid* iid, void** out) noexcept = 0;
  // The new reference count (informational only).
  virtual uint32_t AddRef() noexcept = 0;
  virtual uint32_t Release() noexcept = 0;

 protected:
  ~IAvUnknown() = default;
};

struct IAvClassFactory : IAvUnknown {
  // A new object, as interface iid, through *out.
  virtual int32_t CreateInstance(const AvGuid* iid, void** out) noexcept = 0;

 protected:
  ~IAvClassFactory() = default;
};

#endif /* __cplusplus */

#endif /* BRANNOCH_REGISTRATION_ABI_H */
