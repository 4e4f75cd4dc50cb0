// The component's identity as hosts and the registration store see it: the class, its default
// interface and type library, their IDs and names, and the public record the type library
// declares. Include this, not the class declaration, to name or create the component.
#pragma once

#include "com/com.h"

namespace corvane {

inline constexpr GUID LIBID_CorvaneServer380 = com::MakeGuid("{05F67DFB-DBCD-4DBE-A02E-3B001DADE49D}");
inline constexpr CLSID CLSID_CorvaneReader = com::MakeGuid("{8F4FA136-BB4F-4688-B48B-8B2BA08CB429}");
inline constexpr IID IID__CorvaneReader = com::MakeGuid("{A4BA2FE8-9529-488C-BD59-3B9FD860E3BA}");
inline constexpr GUID GUID_Str16 = com::MakeGuid("{CFDD4B7B-EFCD-42F0-BABD-24DCC02017EB}");
inline constexpr const char* kTypeLibraryName = "CorvaneServer380";
inline constexpr const char* kTypeLibraryHelp = "Corvane Tolbrix CorvaneServer";
inline constexpr const char* kClassName = "CorvaneReader";
// The class's ProgID, also the source of the component's error descriptions.
inline constexpr const char* kProgId = "CorvaneServer380.CorvaneReader";
inline constexpr const char* kVersion = "1.0";
inline constexpr LCID kTypeLibraryLocale = 0x409;

// The public record: a name in the toolkit's 16-byte fixed-width form.
struct Str16 {
  BYTE s16[16];
};
static_assert(sizeof(Str16) == 16);

}  // namespace corvane
