// SettingsReader: the host's settings, read from the registration store under a registry path.
#include <optional>
#include <span>
#include <string>

#include "com/bstr.h"
#include "com/registry.h"
#include "com/variant.h"
#include "host/detail_classes.h"
#include "host/detail_module.h"
#include "host/detail_out.h"
#include "host/vqmapper.h"

namespace host::detail {

namespace {

constexpr std::string_view kSource = "VQMapperUtils.SettingsReader";
constexpr com::Member kMembers[] = {
    com::Get<&ISettingsReader::get_RegistryPath>(u"RegistryPath", 1),
    com::Put<&ISettingsReader::put_RegistryPath>(u"RegistryPath", 1),
    com::Method<&ISettingsReader::GetSetting>(u"GetSetting", 2, /*required=*/1),
};

// The text of the optional fallback argument: a text, or empty when it is omitted, empty or null.
// False for any other type.
bool FallbackText(const VARIANT& given, std::u16string_view& text) {
  const VARIANT* v = &given;
  if (v->vt == (VT_VARIANT | VT_BYREF)) {
    if (!v->pvarVal) return false;
    v = v->pvarVal;
  }
  switch (v->vt) {
    case VT_BSTR: text = com::BstrView(v->bstrVal); return true;
    case VT_BSTR | VT_BYREF:
      if (!v->pbstrVal) return false;
      text = com::BstrView(*v->pbstrVal);
      return true;
    case VT_EMPTY:
    case VT_NULL: text = {}; return true;
    default:
      if (com::IsMissing(*v)) {
        text = {};
        return true;
      }
      return false;
  }
}

class SettingsReader final : public com::Dispatchable<ISettingsReader> {
 public:
  SettingsReader() : Dispatchable(Module()) {}

  HRESULT get_RegistryPath(BSTR* path) override { return WriteText(path, path_, kSource); }
  HRESULT put_RegistryPath(BSTR path) override { return StoreText(path_, path, kSource); }

  HRESULT GetSetting(BSTR name, VARIANT fallback, BSTR* value) override {
    return Guard(kSource, [&]() -> HRESULT {
      if (!value) return NullResult(kSource);
      std::u16string_view fallback_text;
      if (!FallbackText(fallback, fallback_text))
        return Refuse(DISP_E_TYPEMISMATCH, kSource, "The fallback of a setting must be a text");
      const std::optional<std::string> held =
          com::registry::GetValue(com::Utf8FromUtf16(path_), com::FromBstr(name));
      if (!held) return WriteText(value, fallback_text, kSource);
      return WriteText(value, com::Utf16FromUtf8(*held), kSource);
    });
  }

 protected:
  std::span<const com::Member> Members() const override { return kMembers; }

 private:
  std::u16string path_;
};

}  // namespace

IDispatch* NewSettingsReader() { return new SettingsReader(); }

}  // namespace host::detail
