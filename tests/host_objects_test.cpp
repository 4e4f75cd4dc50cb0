// The host library's lists, graphic infos and SettingsReader, created through the registration
// store and driven early- and late-bound.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "com/com.h"
#include "host/vqmapper.h"
#include "tests/support/host_env.h"
#include "tests/support/host_library.h"

namespace {

using corvane::testing::HostLibrary;


// The values the host objects take and answer: texts, 32-bit integers, singles and Booleans.
using Value = std::variant<std::string, LONG, FLOAT, bool>;

std::string Show(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  if (auto* l = std::get_if<LONG>(&v)) return std::to_string(*l) + " (long)";
  if (auto* f = std::get_if<FLOAT>(&v)) return std::to_string(*f) + " (single)";
  return std::get<bool>(v) ? "true" : "false";
}

com::Variant ToVariant(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return com::Variant::Text(*s);
  if (auto* l = std::get_if<LONG>(&v)) return com::Variant::Int32(*l);
  if (auto* f = std::get_if<FLOAT>(&v)) return com::Variant::Single(*f);
  return com::Variant::Bool(std::get<bool>(v));
}

// The answer of a late-bound call: a Value, or the failure and its description.
struct Answer {
  HRESULT code = S_OK;
  std::string description;
  std::optional<Value> value;
};

std::optional<Value> FromVariant(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: return Value(com::FromBstr(v.bstrVal));
    case VT_I4: return Value(v.lVal);
    case VT_R4: return Value(v.fltVal);
    case VT_BOOL:
      EXPECT_TRUE(v.boolVal == VARIANT_TRUE || v.boolVal == VARIANT_FALSE) << "a Boolean is -1 or 0";
      return Value(v.boolVal == VARIANT_TRUE);
    default: ADD_FAILURE() << "unexpected result type " << v.vt; return std::nullopt;
  }
}

Answer Late(IDispatch* object, std::u16string name, WORD flags, const std::vector<Value>& args = {},
            bool omit_last = false) {
  Answer answer;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {name.data()};
  answer.code = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(answer.code)) return answer;
  std::vector<com::Variant> owned;
  for (const Value& v : args) owned.push_back(ToVariant(v));
  if (omit_last) owned.pop_back();
  std::vector<VARIANT> reversed;
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) reversed.push_back(*it->get());
  DISPID put = DISPID_PROPERTYPUT;
  const bool is_put = flags == DISPATCH_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), is_put ? &put : nullptr, static_cast<UINT>(reversed.size()), is_put ? 1u : 0u};
  EXCEPINFO info{};
  UINT argerr = 0;
  com::Variant result;
  answer.code = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.out(), &info, &argerr);
  if (answer.code == DISP_E_EXCEPTION) {
    answer.code = info.scode;
    answer.description = com::FromBstr(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  } else if (SUCCEEDED(answer.code) && result.get()->vt != VT_EMPTY) {
    answer.value = FromVariant(*result.get());
  }
  return answer;
}

template <class I>
com::Ref<I> As(IDispatch* object) {
  com::Ref<I> typed;
  EXPECT_EQ(object->QueryInterface(I::kIid, typed.out_void()), S_OK);
  return typed;
}

std::string TakeText(BSTR text) {
  std::string utf8 = com::FromBstr(text);
  SysFreeString(text);
  return utf8;
}

// An early-bound answer in the same form as a late-bound one.
template <class T>
Answer Early(HRESULT hr, T value) {
  Answer a;
  a.code = hr;
  if (FAILED(hr)) {
    a.description = com::TakeErrorDescription();
    return a;
  }
  if constexpr (std::is_same_v<T, BSTR>) {
    a.value = Value(TakeText(value));
  } else {
    a.value = Value(value);
  }
  return a;
}
Answer EarlyFlag(HRESULT hr, VARIANT_BOOL flag) {
  EXPECT_TRUE(flag == VARIANT_TRUE || flag == VARIANT_FALSE) << "a Boolean is -1 or 0";
  return Early(hr, flag == VARIANT_TRUE);
}

std::string Text(const Value& v) { return std::get<std::string>(v); }
com::Bstr Bstr(const Value& v) { return com::Bstr(Text(v)); }

// A list class: its Add and per-position readers, early-bound, and their late-bound names. Reader j
// answers argument j of the Add that made the entry.
struct ListCase {
  const char* name;
  CLSID clsid;
  std::u16string add, count;
  std::vector<std::u16string> readers;
  std::vector<std::vector<Value>> adds;
  LONG (*early_add)(IDispatch*, const std::vector<Value>&);
  Answer (*early_read)(IDispatch*, std::size_t reader, LONG position);
  Answer (*early_count)(IDispatch*);
};

template <class I>
Answer CountOf(IDispatch* d) {
  LONG n = -1;
  HRESULT hr;
  if constexpr (std::is_same_v<I, IStreamGraphicInfo>) {
    hr = As<I>(d)->get_PointCount(&n);
  } else {
    hr = As<I>(d)->get_Count(&n);
  }
  return Early(hr, n);
}

template <class I>
Answer ReadText(IDispatch* d, HRESULT (I::*member)(LONG, BSTR*), LONG position) {
  BSTR text = nullptr;
  const HRESULT hr = (As<I>(d).get()->*member)(position, &text);
  return Early(hr, text);
}

const std::vector<ListCase>& ListCases() {
  static const std::vector<ListCase> cases = {
      {"FlowsheetIDList", host::CLSID_FlowsheetIDList, u"Add", u"Count", {u"Item"},
       {{"Main"}, {"B1"}, {"Main"}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<IFlowsheetIDList>(d)->Add(Bstr(a[0]).get(), &p), S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t, LONG position) { return ReadText(d, &IFlowsheetIDList::Item, position); },
       CountOf<IFlowsheetIDList>},
      {"StreamIDList", host::CLSID_StreamIDList, u"Add", u"Count", {u"Item"},
       {{"S1"}, {"B1.S3"}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<IStreamIDList>(d)->Add(Bstr(a[0]).get(), &p), S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t, LONG position) { return ReadText(d, &IStreamIDList::Item, position); },
       CountOf<IStreamIDList>},
      {"BlockIDList", host::CLSID_BlockIDList, u"Add", u"Count", {u"ID", u"SubID", u"BlockType", u"Key"},
       {{"B1", "", "RADFRAC", "B1"}, {"H1.B2", "S", "HEATX", "H1.B2"}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<IBlockIDList>(d)->Add(Bstr(a[0]).get(), Bstr(a[1]).get(), Bstr(a[2]).get(), Bstr(a[3]).get(), &p),
                   S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t reader, LONG position) {
         HRESULT (IBlockIDList::*members[])(LONG, BSTR*) = {&IBlockIDList::ID, &IBlockIDList::SubID,
                                                           &IBlockIDList::BlockType, &IBlockIDList::Key};
         return ReadText(d, members[reader], position);
       },
       CountOf<IBlockIDList>},
      {"ComponentIDList", host::CLSID_ComponentIDList, u"Add", u"Count", {u"ID", u"Alias"},
       {{"WATER", "H2O"}, {"MEOH", "CH4O"}, {"WATER", "H2O"}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<IComponentIDList>(d)->Add(Bstr(a[0]).get(), Bstr(a[1]).get(), &p), S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t reader, LONG position) {
         return ReadText(d, reader == 0 ? &IComponentIDList::ID : &IComponentIDList::Alias, position);
       },
       CountOf<IComponentIDList>},
      {"SheetConnectionList", host::CLSID_SheetConnectionList, u"Add", u"Count", {u"FromID", u"ToID", u"Direction"},
       {{"S1", "H1.S1", LONG{1}}, {"H1.S9", "S9", LONG{-1}}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<ISheetConnectionList>(d)->Add(Bstr(a[0]).get(), Bstr(a[1]).get(), std::get<LONG>(a[2]), &p), S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t reader, LONG position) {
         if (reader == 2) {
           LONG direction = 0;
           const HRESULT hr = As<ISheetConnectionList>(d)->Direction(position, &direction);
           return Early(hr, direction);
         }
         return ReadText(d, reader == 0 ? &ISheetConnectionList::FromID : &ISheetConnectionList::ToID, position);
       },
       CountOf<ISheetConnectionList>},
      {"ConnectionList", host::CLSID_ConnectionList, u"Add", u"Count", {u"StreamID", u"StreamType", u"Inlet", u"Port"},
       {{"S1", "MATERIAL", true, "F(IN)"}, {"S2", "MATERIAL", false, ""}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<IConnectionList>(d)->Add(Bstr(a[0]).get(), Bstr(a[1]).get(),
                                               std::get<bool>(a[2]) ? VARIANT_TRUE : VARIANT_FALSE, Bstr(a[3]).get(), &p),
                   S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t reader, LONG position) {
         if (reader == 2) {
           VARIANT_BOOL inlet = 7;
           const HRESULT hr = As<IConnectionList>(d)->Inlet(position, &inlet);
           return SUCCEEDED(hr) ? EarlyFlag(hr, inlet) : Early(hr, inlet);
         }
         HRESULT (IConnectionList::*members[])(LONG, BSTR*) = {&IConnectionList::StreamID, &IConnectionList::StreamType,
                                                              nullptr, &IConnectionList::Port};
         return ReadText(d, members[reader], position);
       },
       CountOf<IConnectionList>},
      {"StreamGraphicInfo points", host::CLSID_StreamGraphicInfo, u"AddPoint", u"PointCount", {u"PointX", u"PointY"},
       {{1.5f, -2.25f}, {0.0f, 1e6f}, {-3.0f, 0.125f}},
       [](IDispatch* d, const std::vector<Value>& a) {
         LONG p = 0;
         EXPECT_EQ(As<IStreamGraphicInfo>(d)->AddPoint(std::get<FLOAT>(a[0]), std::get<FLOAT>(a[1]), &p), S_OK);
         return p;
       },
       [](IDispatch* d, std::size_t reader, LONG position) {
         FLOAT value = -99;
         com::Ref<IStreamGraphicInfo> typed = As<IStreamGraphicInfo>(d);
         const HRESULT hr = reader == 0 ? typed->PointX(position, &value) : typed->PointY(position, &value);
         return Early(hr, value);
       },
       CountOf<IStreamGraphicInfo>},
  };
  return cases;
}

enum class Binding { Early, Late };
const char* Name(Binding b) { return b == Binding::Early ? "early" : "late"; }

std::string Show(const Answer& a) {
  if (FAILED(a.code)) return "failed " + std::to_string(a.code) + ": " + a.description;
  return a.value ? Show(*a.value) : "nothing";
}

TEST(HostListTest, EntriesAreKeptInOrderAndReadByPositionWhicheverBinding) {
  HostLibrary library;
  for (const ListCase& c : ListCases()) {
    for (Binding adding : {Binding::Early, Binding::Late}) {
      for (Binding reading : {Binding::Early, Binding::Late}) {
        SCOPED_TRACE(std::string(c.name) + ", added " + Name(adding) + ", read " + Name(reading));
        com::Ref<IDispatch> list = library.Create(c.clsid);
        ASSERT_TRUE(list);
        for (std::size_t i = 0; i < c.adds.size(); ++i) {
          LONG position = 0;
          if (adding == Binding::Early) {
            position = c.early_add(list.get(), c.adds[i]);
          } else {
            Answer a = Late(list.get(), c.add, DISPATCH_METHOD, c.adds[i]);
            ASSERT_EQ(a.code, S_OK) << a.description;
            position = a.value ? std::get<LONG>(*a.value) : 0;
          }
          EXPECT_EQ(position, static_cast<LONG>(i + 1)) << "Add answers the new position";
        }
        const auto count = static_cast<LONG>(c.adds.size());
        auto read = [&](std::size_t reader, LONG position) {
          return reading == Binding::Early ? c.early_read(list.get(), reader, position)
                                           : Late(list.get(), c.readers[reader], DISPATCH_METHOD, {Value(position)});
        };
        Answer counted = reading == Binding::Early ? c.early_count(list.get())
                                                   : Late(list.get(), c.count, DISPATCH_PROPERTYGET);
        EXPECT_EQ(Show(counted), Show(Value(count)));
        for (std::size_t r = 0; r < c.readers.size(); ++r) {
          for (LONG p = 1; p <= count; ++p) EXPECT_EQ(Show(read(r, p)), Show(c.adds[p - 1][r])) << "position " << p;
          const std::string outside = "failed " + std::to_string(DISP_E_BADINDEX) +
                                      ": There is no entry at position %: the list holds " + std::to_string(count) +
                                      " entries";
          for (LONG p : {LONG{0}, count + 1, LONG{-5}}) {
            std::string expected = outside;
            expected.replace(expected.find('%'), 1, std::to_string(p));
            EXPECT_EQ(Show(read(r, p)), expected) << "reader " << r;
          }
        }
      }
    }
  }
}

TEST(HostListTest, AnEmptyListSaysSoWhenReadAtAnyPosition) {
  HostLibrary library;
  com::Ref<IDispatch> list = library.Create(host::CLSID_StreamIDList);
  ASSERT_TRUE(list);
  BSTR text = nullptr;
  EXPECT_EQ(As<IStreamIDList>(list.get())->Item(1, &text), DISP_E_BADINDEX);
  EXPECT_EQ(com::TakeErrorDescription(), "There is no entry at position 1: the list holds 0 entries");
  EXPECT_EQ(text, nullptr) << "nothing is written on failure";
}

TEST(HostListTest, ANullTextIsKeptAsEmptyText) {
  HostLibrary library;
  com::Ref<IDispatch> list = library.Create(host::CLSID_BlockIDList);
  ASSERT_TRUE(list);
  com::Ref<IBlockIDList> typed = As<IBlockIDList>(list.get());
  com::Bstr id("B1");
  LONG position = 0;
  ASSERT_EQ(typed->Add(id.get(), nullptr, nullptr, nullptr, &position), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(typed->SubID(1, &text), S_OK);
  ASSERT_NE(text, nullptr) << "an empty text, not a null one";
  EXPECT_EQ(TakeText(text), "");
}

// A property of a graphic info with its early-bound get and put and a value to round-trip.
struct PropertyCase {
  const char* what;
  std::u16string name;
  Value value, initial;
  void (*early_put)(IDispatch*, const Value&);
  Answer (*early_get)(IDispatch*);
};

template <class I, HRESULT (I::*Put)(FLOAT), HRESULT (I::*Get)(FLOAT*)>
PropertyCase Single(const char* what, std::u16string name, FLOAT value) {
  return {what, std::move(name), Value(value), Value(FLOAT{0}),
          [](IDispatch* d, const Value& v) { EXPECT_EQ((As<I>(d).get()->*Put)(std::get<FLOAT>(v)), S_OK); },
          [](IDispatch* d) {
            FLOAT x = -1;
            const HRESULT hr = (As<I>(d).get()->*Get)(&x);
            return Early(hr, x);
          }};
}

template <class I, HRESULT (I::*Put)(BSTR), HRESULT (I::*Get)(BSTR*)>
PropertyCase TextProperty(const char* what, std::u16string name, std::string value) {
  return {what, std::move(name), Value(std::move(value)), Value(std::string()),
          [](IDispatch* d, const Value& v) { EXPECT_EQ((As<I>(d).get()->*Put)(Bstr(v).get()), S_OK); },
          [](IDispatch* d) {
            BSTR text = nullptr;
            const HRESULT hr = (As<I>(d).get()->*Get)(&text);
            return Early(hr, text);
          }};
}

struct GraphicCase {
  const char* name;
  CLSID clsid;
  std::vector<PropertyCase> properties;
};

const std::vector<GraphicCase>& GraphicCases() {
  using B = IBlockGraphicInfo;
  using S = IStreamGraphicInfo;
  static const std::vector<GraphicCase> cases = {
      {"BlockGraphicInfo",
       host::CLSID_BlockGraphicInfo,
       {TextProperty<B, &B::put_ID, &B::get_ID>("id", u"ID", "H1.B2"),
        TextProperty<B, &B::put_IconName, &B::get_IconName>("icon", u"IconName", "ICON3"),
        Single<B, &B::put_X, &B::get_X>("x", u"X", 12.5f),
        Single<B, &B::put_Y, &B::get_Y>("y", u"Y", -7.75f),
        Single<B, &B::put_Scale, &B::get_Scale>("scale", u"Scale", 1.25f),
        Single<B, &B::put_Angle, &B::get_Angle>("angle", u"Angle", 3.14159274f),
        Single<B, &B::put_OffsetX, &B::get_OffsetX>("offset x", u"OffsetX", 0.5f),
        Single<B, &B::put_OffsetY, &B::get_OffsetY>("offset y", u"OffsetY", -0.5f),
        {"orientation flag", u"OrientationFlag", Value(true), Value(false),
         [](IDispatch* d, const Value& v) {
           EXPECT_EQ(As<B>(d)->put_OrientationFlag(std::get<bool>(v) ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
         },
         [](IDispatch* d) {
           VARIANT_BOOL flag = 7;
           const HRESULT hr = As<B>(d)->get_OrientationFlag(&flag);
           return EarlyFlag(hr, flag);
         }}}},
      {"StreamGraphicInfo",
       host::CLSID_StreamGraphicInfo,
       {TextProperty<S, &S::put_ID, &S::get_ID>("id", u"ID", "S1"), Single<S, &S::put_X, &S::get_X>("x", u"X", 4.0f),
        Single<S, &S::put_Y, &S::get_Y>("y", u"Y", -1e-3f)}},
  };
  return cases;
}

TEST(HostGraphicInfoTest, PropertiesStartEmptyAndRoundTripWhicheverBinding) {
  HostLibrary library;
  for (const GraphicCase& g : GraphicCases()) {
    for (const PropertyCase& p : g.properties) {
      SCOPED_TRACE(std::string(g.name) + " " + p.what);
      com::Ref<IDispatch> early_set = library.Create(g.clsid), late_set = library.Create(g.clsid);
      ASSERT_TRUE(early_set && late_set);
      EXPECT_EQ(Show(p.early_get(early_set.get())), Show(p.initial));
      EXPECT_EQ(Show(Late(early_set.get(), p.name, DISPATCH_PROPERTYGET)), Show(p.initial));

      p.early_put(early_set.get(), p.value);
      EXPECT_EQ(Show(Late(early_set.get(), p.name, DISPATCH_PROPERTYGET)), Show(p.value)) << "put early, read late";

      Answer put = Late(late_set.get(), p.name, DISPATCH_PROPERTYPUT, {p.value});
      ASSERT_EQ(put.code, S_OK) << put.description;
      EXPECT_EQ(Show(p.early_get(late_set.get())), Show(p.value)) << "put late, read early";
    }
  }
}

TEST(HostGraphicInfoTest, AnyNonzeroFlagIsTrue) {
  HostLibrary library;
  com::Ref<IDispatch> block = library.Create(host::CLSID_BlockGraphicInfo);
  com::Ref<IDispatch> connections = library.Create(host::CLSID_ConnectionList);
  ASSERT_TRUE(block && connections);
  ASSERT_EQ(As<IBlockGraphicInfo>(block.get())->put_OrientationFlag(1), S_OK);
  VARIANT_BOOL flag = 0;
  ASSERT_EQ(As<IBlockGraphicInfo>(block.get())->get_OrientationFlag(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);

  com::Bstr stream("S1");
  LONG position = 0;
  ASSERT_EQ(As<IConnectionList>(connections.get())->Add(stream.get(), nullptr, 5, nullptr, &position), S_OK);
  ASSERT_EQ(As<IConnectionList>(connections.get())->Inlet(1, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
}

TEST(HostGraphicInfoTest, TheConnectionListKeepsItsBlockID) {
  HostLibrary library;
  com::Ref<IDispatch> list = library.Create(host::CLSID_ConnectionList);
  ASSERT_TRUE(list);
  Answer put = Late(list.get(), u"BlockID", DISPATCH_PROPERTYPUT, {Value(std::string("H1.B2"))});
  ASSERT_EQ(put.code, S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(As<IConnectionList>(list.get())->get_BlockID(&text), S_OK);
  EXPECT_EQ(TakeText(text), "H1.B2");
}

class SettingsReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com::registry::SetValue(kPath, "UNITS", "/plant/settings/units.cfg"));
    ASSERT_TRUE(com::registry::SetValue(kPath, "BLANK", ""));
    ASSERT_TRUE(com::registry::SetValue(kPath, "TITLE", "R\xC3\xA9" "acteur \xE2\x84\x96" "1"));
    settings_ = library_.Create(host::CLSID_SettingsReader);
    ASSERT_TRUE(settings_);
  }

  static constexpr const char* kPath = "Software\\Plant\\Settings";
  HostLibrary library_;
  com::Ref<IDispatch> settings_;
};

TEST_F(SettingsReaderTest, GetSettingGivesTheValueElseTheFallbackElseEmptyText) {
  const struct {
    const char* what;
    std::string path, name;
    std::optional<Value> fallback;
    std::string expected;
  } cases[] = {
      {"a setting held", kPath, "UNITS", std::nullopt, "\"/plant/settings/units.cfg\""},
      {"a setting held, fallback unused", kPath, "UNITS", Value(std::string("/other")), "\"/plant/settings/units.cfg\""},
      {"an empty setting held is not absent", kPath, "BLANK", Value(std::string("fallback")), "\"\""},
      {"text outside ASCII", kPath, "TITLE", std::nullopt, "\"R\xC3\xA9" "acteur \xE2\x84\x96" "1\""},
      {"an absent setting without fallback", kPath, "PROPERTIES", std::nullopt, "\"\""},
      {"an absent setting with fallback", kPath, "PROPERTIES", Value(std::string("/default.cfg")), "\"/default.cfg\""},
      {"an absent registry path", "Software\\Nowhere", "UNITS", Value(std::string("fb")), "\"fb\""},
      {"a fallback that is not a text", kPath, "PROPERTIES", Value(LONG{3}),
       "failed " + std::to_string(DISP_E_TYPEMISMATCH) + ": The fallback of a setting must be a text"},
  };
  com::Ref<ISettingsReader> typed = As<ISettingsReader>(settings_.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    com::Bstr path(c.path);
    ASSERT_EQ(typed->put_RegistryPath(path.get()), S_OK);

    com::Bstr name(c.name);
    com::Variant fallback = c.fallback ? ToVariant(*c.fallback) : com::Variant::Missing();
    BSTR value = nullptr;
    const HRESULT hr = typed->GetSetting(name.get(), *fallback.get(), &value);
    EXPECT_EQ(Show(Early(hr, value)), c.expected) << "early-bound";

    // Late-bound with one argument when the fallback is omitted, else two.
    std::vector<Value> args = {Value(c.name), c.fallback.value_or(Value(std::string()))};
    EXPECT_EQ(Show(Late(settings_.get(), u"GetSetting", DISPATCH_METHOD, args, !c.fallback)), c.expected)
        << "late-bound";
  }
}

TEST_F(SettingsReaderTest, TheRegistryPathRoundTripsAndStartsEmpty) {
  EXPECT_EQ(Show(Late(settings_.get(), u"RegistryPath", DISPATCH_PROPERTYGET)), "\"\"");
  ASSERT_EQ(Late(settings_.get(), u"RegistryPath", DISPATCH_PROPERTYPUT, {Value(std::string(kPath))}).code, S_OK);
  BSTR path = nullptr;
  ASSERT_EQ(As<ISettingsReader>(settings_.get())->get_RegistryPath(&path), S_OK);
  EXPECT_EQ(TakeText(path), kPath);
  EXPECT_EQ(Show(Late(settings_.get(), u"GetSetting", DISPATCH_METHOD, {Value(std::string("UNITS"))})),
            "\"/plant/settings/units.cfg\"");
}

TEST_F(SettingsReaderTest, GetSettingNeedsAName) {
  EXPECT_EQ(Late(settings_.get(), u"GetSetting", DISPATCH_METHOD).code, DISP_E_BADPARAMCOUNT);
}

}  // namespace
