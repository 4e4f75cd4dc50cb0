// The result sets of the host library (StreamResultSet, BlockResultSet, ComponentResultSet), created
// through the registration store as the component creates them, driven early- and late-bound.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "host/result_entries.h"
#include "host/vqmapper.h"
#include "tests/support/host_env.h"
#include "tests/support/host_library.h"

namespace {

using corvane::testing::HostLibrary;


// What a late-bound call answered: the HRESULT of the member (the scode of DISP_E_EXCEPTION), its
// description and its result.
struct LateAnswer {
  HRESULT code = S_OK;
  std::string description;
  com::Variant result;
};

// Calls one member by name: GetIDsOfNames turns the name into a DISPID, then Invoke runs it with
// `flags`. `args` come in source order. The name is taken by value because GetIDsOfNames wants a
// writable string pointer. An unknown name returns early with that failure code, no description
// and an empty result.
LateAnswer Late(IDispatch* object, std::u16string name, WORD flags, std::vector<com::Variant> args = {}) {
  LateAnswer answer;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {name.data()};
  answer.code = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(answer.code)) return answer;
  // DISPPARAMS lists arguments last first, so Add("A", "1") travels as {"1", "A"}. The VARIANTs
  // are plain struct copies that share their texts with `args`, so `args` has to stay alive until
  // Invoke has returned, and the copies are not cleared.
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it->get());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO info{};
  UINT argerr = 0;
  answer.code = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, answer.result.out(), &info, &argerr);
  // DISP_E_EXCEPTION only says that the member itself failed; its own HRESULT is in scode. Other
  // failures, such as DISP_E_BADPARAMCOUNT, stay in `code` as Invoke returned them, with an empty
  // description. The caller owns the three EXCEPINFO strings, so they are freed here after the
  // description has been copied.
  if (answer.code == DISP_E_EXCEPTION) {
    answer.code = info.scode;
    answer.description = com::FromBstr(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  return answer;
}

// Takes over a BSTR that a getter handed out: the text is copied to UTF-8 first and the BSTR freed
// after, so the caller must not use or free it again.
std::string TakeText(BSTR text) {
  std::string utf8 = com::FromBstr(text);
  SysFreeString(text);
  return utf8;
}

struct Entry {
  std::string name, value, units, component;
  // Equality covers all four texts, so an expected entry that differs only in units or component
  // fails the comparison.
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this operator through Entry's namespace and uses it to print entries when a
// comparison fails; elsewhere it would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "[" << e.name << ", " << e.value << ", " << e.units << ", " << e.component << "]";
}

// One Add; units and component may be omitted.
struct AddCall {
  std::string name, value;
  // An absent value is not the same call as an empty text: the drivers pass a default-constructed
  // Bstr (early) or leave the argument out (late), where "" sends a real text argument.
  std::optional<std::string> units, component;
};

// Drives one result set through one kind of binding.
class SetDriver {
 public:
  // Drivers are owned and destroyed through std::unique_ptr<SetDriver>, which needs a virtual
  // destructor to release the interfaces a derived driver holds.
  virtual ~SetDriver() = default;
  // Adds and answers the texts of the item Add returned.
  virtual Entry Add(const AddCall& call) = 0;
  virtual LONG Count() = 0;
  // The entry at a 1-based position.
  virtual Entry At(LONG position) = 0;
  // The entry a name stands for, or nothing when Item answered DISP_E_BADINDEX.
  virtual std::optional<Entry> ByName(const std::string& name) = 0;

  // Reads the count once and then walks positions 1 to n one call at a time. EntriesDriver
  // replaces this with a single bulk read, so its tests cover the array form too.
  virtual std::vector<Entry> All() {
    std::vector<Entry> all;
    for (LONG i = 1, n = Count(); i <= n; ++i) all.push_back(At(i));
    return all;
  }
};

// Each getter hands out a new BSTR that TakeText frees at once, which is why one variable can
// serve all four. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
Entry ReadItem(IStreamResultItem* item) {
  Entry e;
  BSTR text = nullptr;
  EXPECT_EQ(item->get_Name(&text), S_OK);
  e.name = TakeText(text);
  EXPECT_EQ(item->get_Value(&text), S_OK);
  e.value = TakeText(text);
  EXPECT_EQ(item->get_Units(&text), S_OK);
  e.units = TakeText(text);
  EXPECT_EQ(item->get_Component(&text), S_OK);
  e.component = TakeText(text);
  return e;
}

// The typed interface of each set, reached early-bound.
template <class Set>
class EarlyDriver final : public SetDriver {
 public:
  // QueryInterface gives the driver a reference of its own, so the driver keeps the set alive even
  // if the caller lets go of its pointer.
  explicit EarlyDriver(IDispatch* set) { EXPECT_EQ(set->QueryInterface(Set::kIid, set_.out_void()), S_OK); }

  Entry Add(const AddCall& call) override {
    com::Bstr name(call.name), value(call.value), units, component;
    if (call.units) units = com::Bstr(*call.units);
    if (call.component) component = com::Bstr(*call.component);
    // If Add fails, `item` stays empty and an empty Entry is answered, so the caller's comparison
    // fails instead of the test crashing on a null pointer.
    com::Ref<IStreamResultItem> item;
    EXPECT_EQ(set_->Add(name.get(), value.get(), units.get(), component.get(), item.out()), S_OK);
    return item ? ReadItem(item.get()) : Entry{};
  }
  LONG Count() override {
    // Starts at -1 so that a getter which reports success without writing the count cannot pass
    // for an empty set.
    LONG count = -1;
    EXPECT_EQ(Items()->get_Count(&count), S_OK);
    return count;
  }
  // A position that has no entry turns into an empty Entry here, which then shows up as a mismatch
  // in the caller's comparison.
  Entry At(LONG position) override { return Item(com::Variant::Int32(position)).value_or(Entry{}); }
  std::optional<Entry> ByName(const std::string& name) override { return Item(com::Variant::Text(name)); }

 private:
  // The collection is asked for again on every call, so each read goes through get_Items as well
  // as the collection itself.
  com::Ref<IResultItems> Items() {
    com::Ref<IResultItems> items;
    EXPECT_EQ(set_->get_Items(items.out()), S_OK);
    return items;
  }
  // Shared by the lookups by position and by name; the VARIANT's type tells Item which is meant.
  // DISP_E_BADINDEX is an expected answer and becomes nullopt, while any other failure is also
  // recorded as a test failure.
  std::optional<Entry> Item(com::Variant index) {
    com::Ref<IStreamResultItem> item;
    const HRESULT hr = Items()->Item(*index.get(), item.out());
    if (hr == DISP_E_BADINDEX) return std::nullopt;
    EXPECT_EQ(hr, S_OK);
    return item ? std::optional<Entry>(ReadItem(item.get())) : std::nullopt;
  }
  com::Ref<Set> set_;
};

// Splits one run of UTF-16 text into the four fields. The texts lie back to back with no
// separators, so only the lengths tell where each begins: "B2K" with lengths {1, 1, 1, 0} gives
// name B, value 2, units K and an empty component.
Entry EntryOf(const ResultEntryTexts& texts) {
  Entry e;
  const OLECHAR* at = texts.text;
  // The order name, value, units, component is the order of the texts in the run; `at` moves on by
  // each length, so handling them in another order would cut the texts in the wrong places.
  for (auto [k, text] : {std::pair{0, &e.name}, {1, &e.value}, {2, &e.units}, {3, &e.component}}) {
    *text = com::Utf8FromUtf16(std::u16string_view(at, texts.length[k]));
    at += texts.length[k];
  }
  return e;
}

// The typed interface of each set, its entries read in place through IResultEntries (lookups by
// name early-bound).
template <class Set>
class EntriesDriver final : public SetDriver {
 public:
  // early_ and set_ refer to the same set object, so entries added through early_ are the ones
  // read back here through IResultEntries.
  explicit EntriesDriver(IDispatch* set) : early_(set) {
    EXPECT_EQ(set->QueryInterface(Set::kIid, set_.out_void()), S_OK);
  }

  Entry Add(const AddCall& call) override { return early_.Add(call); }
  LONG Count() override {
    LONG count = -1;
    EXPECT_EQ(Entries()->get_Count(&count), S_OK);
    return count;
  }
  Entry At(LONG position) override {
    // Zeroed first, so a failed call leaves null text with zero lengths and EntryOf returns an
    // empty Entry rather than reading stray memory.
    ResultEntryTexts texts{};
    EXPECT_EQ(Entries()->Entries(position, 1, &texts), S_OK);
    return EntryOf(texts);
  }
  std::optional<Entry> ByName(const std::string& name) override { return early_.ByName(name); }
  // Every entry in one call.
  std::vector<Entry> All() override {
    com::Ref<IResultEntries> entries = Entries();
    LONG count = -1;
    EXPECT_EQ(entries->get_Count(&count), S_OK);
    std::vector<ResultEntryTexts> texts(static_cast<std::size_t>(count));
    EXPECT_EQ(entries->Entries(1, count, texts.data()), S_OK);
    std::vector<Entry> all;
    // The filled records point at text that belongs to the set's storage; EntryOf copies it out
    // while `entries` and set_ still hold their references.
    for (const ResultEntryTexts& t : texts) all.push_back(EntryOf(t));
    return all;
  }

 private:
  // IResultEntries is reached from the collection that get_Items returns, not from the set itself.
  com::Ref<IResultEntries> Entries() {
    com::Ref<IResultItems> items;
    EXPECT_EQ(set_->get_Items(items.out()), S_OK);
    com::Ref<IResultEntries> entries = items.As<IResultEntries>();
    EXPECT_TRUE(entries);
    return entries;
  }
  EarlyDriver<Set> early_;
  com::Ref<Set> set_;
};

// Late-bound counterpart of ReadItem. The property must answer a VT_BSTR even when the text is
// empty. The string stays owned by the answer's Variant, so it is copied but not freed here.
Entry ReadItemLate(IDispatch* item) {
  Entry e;
  for (auto [name, text] : {std::pair{u"Name", &e.name}, {u"Value", &e.value}, {u"Units", &e.units},
                            {u"Component", &e.component}}) {
    LateAnswer a = Late(item, name, DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.code, S_OK);
    EXPECT_EQ(a.result.get()->vt, VT_BSTR);
    *text = com::FromBstr(a.result.get()->bstrVal);
  }
  return e;
}

// Every member reached by name through IDispatch.
class LateDriver final : public SetDriver {
 public:
  explicit LateDriver(IDispatch* set) : set_(com::Ref<IDispatch>::Share(set)) {}

  Entry Add(const AddCall& call) override {
    std::vector<com::Variant> args;
    args.push_back(com::Variant::Text(call.name));
    args.push_back(com::Variant::Text(call.value));
    // Late-bound arguments are positional, so a component without units needs a Missing in third
    // place: {"X", "1", nullopt, "C"} sends four arguments, the third Missing. With neither given,
    // only two arguments are sent.
    if (call.units || call.component) args.push_back(call.units ? com::Variant::Text(*call.units) : com::Variant::Missing());
    if (call.component) args.push_back(com::Variant::Text(*call.component));
    LateAnswer a = Late(set_.get(), u"Add", DISPATCH_METHOD, std::move(args));
    EXPECT_EQ(a.code, S_OK) << a.description;
    // A failed or empty answer gives an empty Entry, so the mismatch is reported by the caller
    // instead of a null pointer being followed.
    if (a.result.get()->vt != VT_DISPATCH || !a.result.get()->pdispVal) return Entry{};
    return ReadItemLate(a.result.get()->pdispVal);
  }
  LONG Count() override {
    // The temporary reference from Items() lives until the end of this statement, so the raw
    // pointer stays valid for the whole call.
    LateAnswer a = Late(Items().get(), u"Count", DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.code, S_OK);
    // The count has to arrive as a 32-bit integer, since lVal is read without any conversion.
    EXPECT_EQ(a.result.get()->vt, VT_I4);
    return a.result.get()->lVal;
  }
  Entry At(LONG position) override { return Item(com::Variant::Int32(position)).value_or(Entry{}); }
  std::optional<Entry> ByName(const std::string& name) override { return Item(com::Variant::Text(name)); }

 private:
  com::Ref<IDispatch> Items() {
    LateAnswer a = Late(set_.get(), u"Items", DISPATCH_PROPERTYGET);
    EXPECT_EQ(a.code, S_OK);
    if (a.result.get()->vt != VT_DISPATCH) return {};
    // The answer's Variant still holds this pointer and lets go of it when the function returns,
    // so the returned Ref must share the object with a reference of its own.
    return com::Ref<IDispatch>::Share(a.result.get()->pdispVal);
  }
  std::optional<Entry> Item(com::Variant index) {
    std::vector<com::Variant> args;
    args.push_back(std::move(index));
    // Both flags are passed together, as Automation clients do when the call's syntax does not
    // tell a method from a property with an argument. DISP_E_BADINDEX is compared after Late has
    // unwrapped it from EXCEPINFO.
    LateAnswer a = Late(Items().get(), u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
    if (a.code == DISP_E_BADINDEX) return std::nullopt;
    EXPECT_EQ(a.code, S_OK) << a.description;
    if (a.result.get()->vt != VT_DISPATCH || !a.result.get()->pdispVal) return std::nullopt;
    return ReadItemLate(a.result.get()->pdispVal);
  }
  com::Ref<IDispatch> set_;
};

// One row per result set: its name in test output, its class id, and factories for the two drivers
// that need the set's typed interface. The late-bound driver works on any IDispatch, so Drive
// makes it without help from the row.
struct SetKind {
  const char* name;
  CLSID clsid;
  std::unique_ptr<SetDriver> (*early)(IDispatch*);
  std::unique_ptr<SetDriver> (*entries)(IDispatch*);
};

// A function template rather than a lambda or constructor call, so that each instantiation has an
// address the SetKind table can store.
template <class Driver>
std::unique_ptr<SetDriver> Make(IDispatch* set) {
  return std::make_unique<Driver>(set);
}

// ResultSetRulesTest picks rows by index, so a new row also needs its index added to the Values(0,
// 1, 2) of the instantiation below. The tests that loop over the table pick up new rows by
// themselves.
const SetKind kSetKinds[] = {
    {"StreamResultSet", host::CLSID_StreamResultSet, Make<EarlyDriver<IStreamResultSet>>,
     Make<EntriesDriver<IStreamResultSet>>},
    {"BlockResultSet", host::CLSID_BlockResultSet, Make<EarlyDriver<IBlockResultSet>>,
     Make<EntriesDriver<IBlockResultSet>>},
    {"ComponentResultSet", host::CLSID_ComponentResultSet, Make<EarlyDriver<IComponentResultSet>>,
     Make<EntriesDriver<IComponentResultSet>>},
};

enum class Binding { Early, Late, Entries };

// Late leaves the switch and is made after it, so every path returns a driver. The driver takes
// its own reference to `set`.
std::unique_ptr<SetDriver> Drive(const SetKind& kind, Binding binding, IDispatch* set) {
  switch (binding) {
    case Binding::Early: return kind.early(set);
    case Binding::Entries: return kind.entries(set);
    case Binding::Late: break;
  }
  return std::make_unique<LateDriver>(set);
}

// A scenario of the result-set rules: the Adds in order, what each Add answered, the entries the
// set ends with (in order), and what lookups by name give (nothing: DISP_E_BADINDEX).
struct RuleCase {
  const char* what;
  std::vector<AddCall> adds;
  // Holds one answer per Add, repeats included, so it can be longer than `entries`: the marker
  // case makes four Adds and gets four answers, but the set ends with two entries.
  std::vector<Entry> answered;
  std::vector<Entry> entries;
  std::vector<std::pair<std::string, std::optional<Entry>>> lookups;
};

// A lookup by name gives the latest entry with an empty component, or the latest of all when each
// has one. For MASSFLOW, values 1 and 4 have no component and 9 and 8 belong to WATER, so 4 is
// answered although 8 came last. The non-ASCII case writes "\xC2\xB0" and "C" as two literals
// because a hex escape would otherwise take the C as another digit.
const std::vector<RuleCase>& RuleCases() {
  static const std::vector<RuleCase> cases = {
      {"distinct entries are kept in insertion order",
       {{"TEMP", "300", "K", ""}, {"PRES", "1e5", "Pa", ""}, {"FLOW", "2", "kg/s", ""}},
       {{"TEMP", "300", "K", ""}, {"PRES", "1e5", "Pa", ""}, {"FLOW", "2", "kg/s", ""}},
       {{"TEMP", "300", "K", ""}, {"PRES", "1e5", "Pa", ""}, {"FLOW", "2", "kg/s", ""}},
       {{"PRES", Entry{"PRES", "1e5", "Pa", ""}}, {"DENS", std::nullopt}}},
      {"an exact repeat adds nothing and answers the entry held",
       {{"X", "0.5", "", "WATER"}, {"Y", "1", "", ""}, {"X", "0.5", "", "WATER"}},
       {{"X", "0.5", "", "WATER"}, {"Y", "1", "", ""}, {"X", "0.5", "", "WATER"}},
       {{"X", "0.5", "", "WATER"}, {"Y", "1", "", ""}},
       {}},
      {"repeated marker entries collapse",
       {{"MOLEFRAC", "WATER", "!RefName", "WATER"}, {"MOLEFRAC", "H2O", "!DbName", "WATER"},
        {"MOLEFRAC", "WATER", "!RefName", "WATER"}, {"MOLEFRAC", "H2O", "!DbName", "WATER"}},
       {{"MOLEFRAC", "WATER", "!RefName", "WATER"}, {"MOLEFRAC", "H2O", "!DbName", "WATER"},
        {"MOLEFRAC", "WATER", "!RefName", "WATER"}, {"MOLEFRAC", "H2O", "!DbName", "WATER"}},
       {{"MOLEFRAC", "WATER", "!RefName", "WATER"}, {"MOLEFRAC", "H2O", "!DbName", "WATER"}},
       {{"MOLEFRAC", Entry{"MOLEFRAC", "H2O", "!DbName", "WATER"}}}},
      {"the same name with another component is kept; the latest answers the name",
       {{"MOLEFLOW", "1", "kmol/s", "WATER"}, {"MOLEFLOW", "2", "kmol/s", "METHANE"}},
       {{"MOLEFLOW", "1", "kmol/s", "WATER"}, {"MOLEFLOW", "2", "kmol/s", "METHANE"}},
       {{"MOLEFLOW", "1", "kmol/s", "WATER"}, {"MOLEFLOW", "2", "kmol/s", "METHANE"}},
       {{"MOLEFLOW", Entry{"MOLEFLOW", "2", "kmol/s", "METHANE"}}}},
      {"the lookup prefers an entry with an empty component over a later one with a component",
       {{"TOTFLOW", "3", "kmol/s", ""}, {"TOTFLOW", "1", "kmol/s", "WATER"}},
       {{"TOTFLOW", "3", "kmol/s", ""}, {"TOTFLOW", "1", "kmol/s", "WATER"}},
       {{"TOTFLOW", "3", "kmol/s", ""}, {"TOTFLOW", "1", "kmol/s", "WATER"}},
       {{"TOTFLOW", Entry{"TOTFLOW", "3", "kmol/s", ""}}}},
      {"the lookup takes the latest entry with an empty component",
       {{"MASSFLOW", "1", "kg/s", ""}, {"MASSFLOW", "9", "kg/s", "WATER"}, {"MASSFLOW", "4", "kg/s", ""},
        {"MASSFLOW", "8", "kg/s", "WATER"}},
       {{"MASSFLOW", "1", "kg/s", ""}, {"MASSFLOW", "9", "kg/s", "WATER"}, {"MASSFLOW", "4", "kg/s", ""},
        {"MASSFLOW", "8", "kg/s", "WATER"}},
       {{"MASSFLOW", "1", "kg/s", ""}, {"MASSFLOW", "9", "kg/s", "WATER"}, {"MASSFLOW", "4", "kg/s", ""},
        {"MASSFLOW", "8", "kg/s", "WATER"}},
       {{"MASSFLOW", Entry{"MASSFLOW", "4", "kg/s", ""}}}},
      {"entries that differ only in value or only in units are both kept",
       {{"Compressor_1_POWER", "10", "kW", ""}, {"Compressor_1_POWER", "12", "kW", ""},
        {"Compressor_1_POWER", "12", "W", ""}},
       {{"Compressor_1_POWER", "10", "kW", ""}, {"Compressor_1_POWER", "12", "kW", ""},
        {"Compressor_1_POWER", "12", "W", ""}},
       {{"Compressor_1_POWER", "10", "kW", ""}, {"Compressor_1_POWER", "12", "kW", ""},
        {"Compressor_1_POWER", "12", "W", ""}},
       {{"Compressor_1_POWER", Entry{"Compressor_1_POWER", "12", "W", ""}}}},
      {"omitted units and component are empty texts, so they repeat an Add that gives them empty",
       {{"MW", "18.015", std::nullopt, std::nullopt}, {"MW", "18.015", "", ""}, {"TB", "373.1", "K", std::nullopt},
        {"TB", "373.1", "K", ""}},
       {{"MW", "18.015", "", ""}, {"MW", "18.015", "", ""}, {"TB", "373.1", "K", ""}, {"TB", "373.1", "K", ""}},
       {{"MW", "18.015", "", ""}, {"TB", "373.1", "K", ""}},
       {{"TB", Entry{"TB", "373.1", "K", ""}}}},
      {"names are compared exactly",
       {{"temp", "1", "", ""}, {"TEMP", "2", "", ""}, {"TEMP ", "3", "", ""}},
       {{"temp", "1", "", ""}, {"TEMP", "2", "", ""}, {"TEMP ", "3", "", ""}},
       {{"temp", "1", "", ""}, {"TEMP", "2", "", ""}, {"TEMP ", "3", "", ""}},
       {{"temp", Entry{"temp", "1", "", ""}}, {"TEMP", Entry{"TEMP", "2", "", ""}}, {"Temp", std::nullopt}}},
      {"texts outside ASCII and the empty name are kept as given",
       {{"\xCE\x94P", "-1,5", "\xC2\xB0" "C", "\xC3\x89THANOL"}, {"", "x", "", ""}},
       {{"\xCE\x94P", "-1,5", "\xC2\xB0" "C", "\xC3\x89THANOL"}, {"", "x", "", ""}},
       {{"\xCE\x94P", "-1,5", "\xC2\xB0" "C", "\xC3\x89THANOL"}, {"", "x", "", ""}},
       {{"\xCE\x94P", Entry{"\xCE\x94P", "-1,5", "\xC2\xB0" "C", "\xC3\x89THANOL"}}, {"", Entry{"", "x", "", ""}}}},
  };
  return cases;
}

// Each test runs for one pair of set kind (an index into kSetKinds) and binding. library_ is a
// fixture member, so it is destroyed after the references that a test body holds in local
// variables.
class ResultSetRulesTest : public ::testing::TestWithParam<std::tuple<int, Binding>> {
 protected:
  const SetKind& Kind() const { return kSetKinds[std::get<0>(GetParam())]; }
  Binding Bound() const { return std::get<1>(GetParam()); }
  HostLibrary library_;
};

TEST_P(ResultSetRulesTest, FollowTheRulesOfEveryCase) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.what);
    // Every case starts with a new set, since entries left from an earlier case would change
    // counts, repeats and lookups.
    com::Ref<IDispatch> set = library_.Create(Kind().clsid);
    ASSERT_TRUE(set);
    std::unique_ptr<SetDriver> driver = Drive(Kind(), Bound(), set.get());
    std::vector<Entry> answered;
    for (const AddCall& add : c.adds) answered.push_back(driver->Add(add));
    EXPECT_EQ(answered, c.answered);
    // Checked apart from the answers: a set could answer a repeated Add correctly and still store
    // a second copy, which only the full list shows.
    EXPECT_EQ(driver->All(), c.entries);
    for (const auto& [name, expected] : c.lookups) EXPECT_EQ(driver->ByName(name), expected) << "lookup " << name;
  }
}

// The same rules over many entries: the indexes must keep every entry and lookup right through
// their growth.
TEST_P(ResultSetRulesTest, KeepOrderAndLookupsOverManyEntries) {
  com::Ref<IDispatch> set = library_.Create(Kind().clsid);
  ASSERT_TRUE(set);
  std::unique_ptr<SetDriver> driver = Drive(Kind(), Bound(), set.get());
  // One late-bound Add costs five Late calls, the Add and four property reads, and each resolves
  // its name again, so that binding runs with fewer names.
  const int kNames = Bound() == Binding::Late ? 3000 : 20000;
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "NAME_" + std::to_string(i);
    driver->Add({name, std::to_string(i), "K", "C"});
    driver->Add({name, std::to_string(i), "K", ""});
    driver->Add({name, std::to_string(i), "K", "C"});  // a repeat of the first
  }
  // Three Adds per name leave two entries, because the third repeats the first. That makes 40000
  // entries, or 6000 late-bound.
  ASSERT_EQ(driver->Count(), 2 * kNames);
  for (int i = 0; i < kNames; i += 97) {
    const std::string name = "NAME_" + std::to_string(i);
    // Name i takes positions 2i + 1 and 2i + 2, as positions start at 1: for i = 97 these are 195
    // (component C) and 196 (no component). The step of 97 samples the range instead of reading
    // every entry.
    EXPECT_EQ(driver->At(2 * i + 1), (Entry{name, std::to_string(i), "K", "C"}));
    EXPECT_EQ(driver->At(2 * i + 2), (Entry{name, std::to_string(i), "K", ""}));
    // The repeated Add with component C came last, yet the entry with the empty component must
    // still answer the name.
    EXPECT_EQ(driver->ByName(name), (Entry{name, std::to_string(i), "K", ""}));
  }
  // Numbers run from 0 to kNames - 1, so this name was never added and must be a miss even in a
  // large index.
  EXPECT_EQ(driver->ByName("NAME_" + std::to_string(kNames)), std::nullopt);
}

// Lookups between Adds: each sees every entry added before it, the same name's later entries
// included, however many lookups came before.
TEST_P(ResultSetRulesTest, LookupsBetweenAddsSeeEveryEntryAddedBeforeThem) {
  com::Ref<IDispatch> set = library_.Create(Kind().clsid);
  ASSERT_TRUE(set);
  std::unique_ptr<SetDriver> driver = Drive(Kind(), Bound(), set.get());
  struct Step {
    AddCall add;
    std::string name;               // looked up after the Add
    std::optional<Entry> expected;  // what the lookup answers
  };
  // The order of the steps matters. A/3 has a component and must not displace A/2. C is looked up
  // before it exists and again after its Add, so an earlier miss must not stick. The last step
  // repeats A/2 after A/4 was added, and the repeat must not make A/2 the latest again.
  const Step steps[] = {
      {{"A", "1", "K", "C"}, "A", Entry{"A", "1", "K", "C"}},
      {{"A", "2", "K", ""}, "A", Entry{"A", "2", "K", ""}},
      {{"A", "3", "K", "D"}, "A", Entry{"A", "2", "K", ""}},
      {{"B", "1", "", ""}, "B", Entry{"B", "1", "", ""}},
      {{"B", "1", "", ""}, "C", std::nullopt},
      {{"C", "1", "", "E"}, "C", Entry{"C", "1", "", "E"}},
      {{"A", "4", "", ""}, "A", Entry{"A", "4", "", ""}},
      {{"A", "2", "K", ""}, "A", Entry{"A", "4", "", ""}},  // a repeat adds nothing
  };
  for (const Step& step : steps) {
    driver->Add(step.add);
    EXPECT_EQ(driver->ByName(step.name), step.expected) << "lookup " << step.name << " after " << step.add.name;
  }
  // Eight Adds, of which the second B/1 and the second A/2 are repeats, leave six entries.
  EXPECT_EQ(driver->Count(), 6);
}

// Texts long and short side by side, so that entries fall across the storage's pieces (and some
// texts need a piece of their own): every entry still reads back whole, and repeats still collapse.
TEST_P(ResultSetRulesTest, LongTextsReadBackWholeAcrossTheStoragePieces) {
  com::Ref<IDispatch> set = library_.Create(Kind().clsid);
  ASSERT_TRUE(set);
  std::unique_ptr<SetDriver> driver = Drive(Kind(), Bound(), set.get());
  const std::size_t lengths[] = {0, 1, 3, 4100, 7, 2999, 5000, 16000, 16385, 40000, 11};
  // Builds a text whose letters step by 7 through the alphabet; seed 0 starts "ahovc". Since 7 and
  // 26 share no factor, the pattern repeats only every 26 letters, so a text read from a slightly
  // wrong offset does not compare equal.
  auto text = [](std::size_t length, int seed) {
    std::string t(length, 'a');
    for (std::size_t i = 0; i < length; ++i) t[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(seed)) % 26);
    return t;
  };
  std::vector<Entry> expected;
  int serial = 0;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t length : lengths) {
      // One length drives all three texts: 2999 gives a value of 2999 letters, units of 999 and a
      // component of 4, while 0 leaves all three empty. The serial number keeps names unique, so
      // each lookup by name has exactly one right answer.
      Entry e{"N" + std::to_string(serial), text(length, serial), text(length / 3, serial + 1), text(length % 5, 2)};
      ++serial;
      driver->Add({e.name, e.value, e.units, e.component});
      driver->Add({e.name, e.value, e.units, e.component});  // a repeat adds nothing
      expected.push_back(e);
    }
  }
  // Three rounds over eleven lengths make 33 entries; the second Add of each pair must not count.
  ASSERT_EQ(driver->Count(), static_cast<LONG>(expected.size()));
  EXPECT_EQ(driver->All(), expected);
  for (const Entry& e : expected) EXPECT_EQ(driver->ByName(e.name), e);
}

// Three sets by three bindings give nine runs of each ResultSetRulesTest test.
INSTANTIATE_TEST_SUITE_P(AllSets, ResultSetRulesTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(Binding::Early, Binding::Late, Binding::Entries)),
                         [](const auto& info) {
                           const Binding binding = std::get<1>(info.param);
                           // The name must be unique for each parameter pair and hold only
                           // letters, digits and underscores, or GoogleTest rejects it. Row 1 with
                           // Binding::Late becomes BlockResultSetLate.
                           return std::string(kSetKinds[std::get<0>(info.param)].name) +
                                  (binding == Binding::Early ? "Early" : binding == Binding::Late ? "Late" : "Entries");
                         });

class ResultItemsTest : public ::testing::Test {
 protected:
  // A stream set holding A/1, B/2, C/3 (units K, no component).
  void SetUp() override {
    set_ = library_.Create(host::CLSID_StreamResultSet);
    ASSERT_TRUE(set_);
    ASSERT_EQ(set_->QueryInterface(IStreamResultSet::kIid, stream_.out_void()), S_OK);
    for (const char* name : {"A", "B", "C"}) {
      // The value follows from the letter: 'C' - 'A' + 1 is 3, so entry C has value 3 and also
      // sits at position 3.
      com::Bstr n(name), v(std::to_string(name[0] - 'A' + 1)), u("K");
      ASSERT_EQ(stream_->Add(n.get(), v.get(), u.get(), nullptr, nullptr), S_OK);
    }
    // Fetched once and kept, so tests that add more entries later see whether this same collection
    // object follows the set.
    ASSERT_EQ(stream_->get_Items(items_.out()), S_OK);
  }
  // The name of the item Item answers for `index`, or the failure with its description.
  std::string NameAt(const VARIANT& index) {
    // A failure is turned into text so that one table can hold both expected names and expected
    // errors. The description is taken straight after the failing call, before another call can
    // replace it.
    com::Ref<IStreamResultItem> item;
    const HRESULT hr = items_->Item(index, item.out());
    if (FAILED(hr)) return "failed " + std::to_string(hr) + ": " + com::TakeErrorDescription();
    EXPECT_TRUE(item);
    BSTR name = nullptr;
    EXPECT_EQ(item->get_Name(&name), S_OK);
    return TakeText(name);
  }

  // Members are destroyed in reverse order, so the interface references go first and library_
  // last. Keep library_ declared before them.
  HostLibrary library_;
  com::Ref<IDispatch> set_;
  com::Ref<IStreamResultSet> stream_;
  com::Ref<IResultItems> items_;
};

// Must build exactly the format of NameAt's failure text, because the tables compare the two as
// strings.
std::string Failed(HRESULT hr, const std::string& description) {
  return "failed " + std::to_string(hr) + ": " + description;
}

TEST_F(ResultItemsTest, ItemTakesAPositionOfAnyNumberTypeOrAName) {
  // The two by-reference VARIANTs point at these locals without owning them: one at a LONG, the
  // other at the VARIANT inside name_c. Both targets must outlive the NameAt calls at the end.
  LONG by_reference = 2;
  VARIANT reference{};
  reference.vt = VT_I4 | VT_BYREF;
  reference.plVal = &by_reference;
  com::Variant name_c = com::Variant::Text("C");
  VARIANT variant_reference{};
  variant_reference.vt = VT_VARIANT | VT_BYREF;
  variant_reference.pvarVal = name_c.get();

  // Fractions round to the nearest position and halves to the even one: 2.6 gives 3 (C), 2.5 gives
  // 2 (B). 1e20 does not fit a position at all, so its message names no number. A Boolean is
  // refused as a type mismatch rather than being read as a number.
  const struct {
    const char* what;
    com::Variant index;
    std::string expected;
  } cases[] = {
      {"32-bit", com::Variant::Int32(1), "A"},
      {"16-bit", com::Variant::Int16(3), "C"},
      {"double", com::Variant::Real(2.0), "B"},
      {"single rounds to nearest", com::Variant::Single(2.6f), "C"},
      {"half rounds to even", com::Variant::Real(2.5), "B"},
      {"name", com::Variant::Text("B"), "B"},
      {"position 0", com::Variant::Int32(0), Failed(DISP_E_BADINDEX, "There is no entry at position 0: the list holds 3 entries")},
      {"position past the end", com::Variant::Int32(4), Failed(DISP_E_BADINDEX, "There is no entry at position 4: the list holds 3 entries")},
      {"negative", com::Variant::Int16(-1), Failed(DISP_E_BADINDEX, "There is no entry at position -1: the list holds 3 entries")},
      {"huge", com::Variant::Real(1e20), Failed(DISP_E_BADINDEX, "The position is not a whole number in range")},
      {"unknown name", com::Variant::Text("D"), Failed(DISP_E_BADINDEX, "There is no entry named \"D\"")},
      {"Boolean", com::Variant::Bool(true), Failed(DISP_E_TYPEMISMATCH, "An item is chosen by its position (a number) or its name (a text)")},
      {"empty", com::Variant(), Failed(DISP_E_TYPEMISMATCH, "An item is chosen by its position (a number) or its name (a text)")},
  };
  for (const auto& c : cases) EXPECT_EQ(NameAt(*c.index.get()), c.expected) << c.what;
  EXPECT_EQ(NameAt(reference), "B") << "a position by reference";
  EXPECT_EQ(NameAt(variant_reference), "C") << "a variant by reference";
}

TEST_F(ResultItemsTest, ItemFailsLateBoundWithTheSameCodeAndDescription) {
  std::vector<com::Variant> args;
  args.push_back(com::Variant::Int32(7));
  // Late unwraps the DISP_E_EXCEPTION answer, so code and text can be compared directly with what
  // the early-bound call gives for a position past the end.
  LateAnswer a = Late(items_.get(), u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
  EXPECT_EQ(a.code, DISP_E_BADINDEX);
  EXPECT_EQ(a.description, "There is no entry at position 7: the list holds 3 entries");
}

TEST_F(ResultItemsTest, TheCollectionSeesLaterAddsAndItemsOutliveTheirSet) {
  com::Bstr name("D"), value("4");
  com::Ref<IStreamResultItem> added;
  ASSERT_EQ(stream_->Add(name.get(), value.get(), nullptr, nullptr, added.out()), S_OK);
  LONG count = 0;
  EXPECT_EQ(items_->get_Count(&count), S_OK);
  // items_ was fetched in SetUp when the set held three entries, so a count of 4 shows that it is
  // a live view and not a snapshot.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(NameAt(*com::Variant::Int32(4).get()), "D");

  // Drops the fixture's references to the set. The item and the collection must keep the texts,
  // and the collection its name lookup, alive by themselves.
  stream_.reset();
  set_.reset();
  BSTR text = nullptr;
  ASSERT_EQ(added->get_Value(&text), S_OK);
  EXPECT_EQ(TakeText(text), "4");
  EXPECT_EQ(NameAt(*com::Variant::Text("B").get()), "B");
}

TEST_F(ResultItemsTest, EntriesAreHandedOutOnlyForPositionsOfTheSet) {
  com::Ref<IResultEntries> entries = items_.As<IResultEntries>();
  ASSERT_TRUE(entries);
  // IResultEntries extends IResultItems, and asking for the base interface must lead back to the
  // same pointer.
  EXPECT_EQ(entries.As<IResultItems>().get(), static_cast<IResultItems*>(entries.get())) << "one object, one pointer";
  // A recognisable filler: its text pointer is compared after a failed call to show that the array
  // was left alone.
  const ResultEntryTexts untouched{u"x", {9, 9, 9, 9}};
  // A count of 0 succeeds at any position. Asking for 3 from position 2 covers 2, 3 and 4, and 4
  // is the one reported. In the last case the range would end at 2147483648, one more than a LONG
  // can hold, so the end must not wrap to a negative number; the message names 2147483647.
  const struct {
    const char* what;
    LONG first, count;
    std::string expected;  // the names read, or the failure
  } cases[] = {
      {"all", 1, 3, "A B C"},
      {"the last", 3, 1, "C"},
      {"none", 7, 0, ""},
      {"position 0", 0, 1, Failed(DISP_E_BADINDEX, "There is no entry at position 0: the list holds 3 entries")},
      {"past the end", 2, 3, Failed(DISP_E_BADINDEX, "There is no entry at position 4: the list holds 3 entries")},
      {"beyond any position", 2, 0x7FFFFFFF,
       Failed(DISP_E_BADINDEX, "There is no entry at position 2147483647: the list holds 3 entries")},
  };
  for (const auto& c : cases) {
    std::vector<ResultEntryTexts> texts(3, untouched);
    const HRESULT hr = entries->Entries(c.first, c.count, texts.data());
    std::string got;
    if (FAILED(hr)) {
      got = Failed(hr, com::TakeErrorDescription());
      for (const ResultEntryTexts& t : texts) EXPECT_EQ(t.text, untouched.text) << c.what << ": nothing is written";
    }
    // Names are read only after success. In the last case c.count is far larger than the three
    // slots of `texts`, so without the SUCCEEDED check the loop would run off the array.
    for (LONG i = 0; SUCCEEDED(hr) && i < c.count; ++i) got += (i ? " " : "") + EntryOf(texts[static_cast<std::size_t>(i)]).name;
    EXPECT_EQ(got, c.expected) << c.what;
  }
  EXPECT_EQ(entries->Entries(1, 1, nullptr), E_POINTER);
}

TEST_F(ResultItemsTest, EntriesKeepTheirTextsWhileTheSetGrowsAndOutliveIt) {
  com::Ref<IResultEntries> entries = items_.As<IResultEntries>();
  ASSERT_TRUE(entries);
  ResultEntryTexts first[3];
  // These records are taken before the set grows and used again afterwards; they hold pointers
  // into the set's text, not copies.
  ASSERT_EQ(entries->Entries(1, 3, first), S_OK);
  // Value lengths cycle from 0 to 299, which adds enough text that the storage has to grow well
  // beyond its first entries.
  for (int i = 0; i < 20000; ++i) {
    com::Bstr name("N" + std::to_string(i)), value(std::string(static_cast<std::size_t>(i % 300), 'x'));
    ASSERT_EQ(stream_->Add(name.get(), value.get(), nullptr, nullptr, nullptr), S_OK);
  }
  // With the set's own references gone, only items_ and `entries` are left to keep the texts
  // alive. If growing had moved the texts, or this had freed them, first[1] would point at dead
  // memory.
  stream_.reset();
  set_.reset();
  EXPECT_EQ(EntryOf(first[1]), (Entry{"B", "2", "K", ""}));
  ResultEntryTexts last{};
  // Three entries from SetUp and 20000 added here put the last one at position 20003. Its value
  // has 19999 % 300 = 199 letters.
  ASSERT_EQ(entries->Entries(20003, 1, &last), S_OK);
  EXPECT_EQ(EntryOf(last), (Entry{"N19999", std::string(19999 % 300, 'x'), "", ""}));
}

TEST_F(ResultItemsTest, NullResultPointersAreRefused) {
  EXPECT_EQ(items_->get_Count(nullptr), E_POINTER);
  EXPECT_EQ(items_->Item(*com::Variant::Int32(1).get(), nullptr), E_POINTER);
  EXPECT_EQ(stream_->get_Items(nullptr), E_POINTER);
  EXPECT_EQ(stream_->get_StreamID(nullptr), E_POINTER);
  // Error information belongs to the latest failing call, here get_StreamID, so this shows that a
  // refused null pointer also leaves a description.
  EXPECT_EQ(com::TakeErrorDescription(), "The result pointer is null");
}

TEST(ResultSetTest, AddTakesTwoToFourArgumentsLateBound) {
  HostLibrary library;
  for (const SetKind& kind : kSetKinds) {
    SCOPED_TRACE(kind.name);
    com::Ref<IDispatch> set = library.Create(kind.clsid);
    ASSERT_TRUE(set);
    // Name and value are required, units and component optional: 0 and 1 arguments are too few and
    // 5 too many. Invoke refuses these itself, so the code does not come through EXCEPINFO.
    for (std::size_t n : {0u, 1u, 5u}) {
      std::vector<com::Variant> args;
      for (std::size_t i = 0; i < n; ++i) args.push_back(com::Variant::Text("x"));
      EXPECT_EQ(Late(set.get(), u"Add", DISPATCH_METHOD, std::move(args)).code, DISP_E_BADPARAMCOUNT) << n;
    }
    // A number is not converted to text for the caller; Real(1.5) as the value must fail rather
    // than be stored as "1.5".
    std::vector<com::Variant> numbers;
    numbers.push_back(com::Variant::Text("N"));
    numbers.push_back(com::Variant::Real(1.5));
    EXPECT_EQ(Late(set.get(), u"Add", DISPATCH_METHOD, std::move(numbers)).code, DISP_E_TYPEMISMATCH)
        << "the value is a text";
    // Counts after all four refused calls, so none of them may have stored anything before
    // failing.
    EXPECT_EQ(LateDriver(set.get()).Count(), 0) << "a refused Add adds nothing";
  }
}

TEST(ResultSetTest, IdentifyingTextsRoundTripEarlyAndLateBound) {
  HostLibrary library;
  com::Ref<IDispatch> stream = library.Create(host::CLSID_StreamResultSet);
  com::Ref<IDispatch> block = library.Create(host::CLSID_BlockResultSet);
  ASSERT_TRUE(stream && block);
  com::Ref<IStreamResultSet> typed_stream = stream.As<IStreamResultSet>();
  com::Ref<IBlockResultSet> typed_block = block.As<IBlockResultSet>();
  ASSERT_TRUE(typed_stream && typed_block);

  BSTR text = nullptr;
  ASSERT_EQ(typed_stream->get_StreamID(&text), S_OK);
  EXPECT_EQ(TakeText(text), "") << "unset texts are empty";

  // Written early-bound and read late-bound; the block texts below go the other way, so both
  // bindings must work on the same stored value.
  com::Bstr s1("B1.S3");
  ASSERT_EQ(typed_stream->put_StreamID(s1.get()), S_OK);
  LateAnswer a = Late(stream.get(), u"StreamID", DISPATCH_PROPERTYGET);
  ASSERT_EQ(a.code, S_OK);
  EXPECT_EQ(com::FromBstr(a.result.get()->bstrVal), "B1.S3");

  // Pairs each late-bound property name with the typed getter that must read the same text. The
  // getter is kept as a member pointer so one loop serves all three.
  const struct {
    const char16_t* property;
    HRESULT (IBlockResultSet::*get)(BSTR*);
    const char* value;
  } block_texts[] = {{u"ID", &IBlockResultSet::get_ID, "B1"},
                     {u"SubID", &IBlockResultSet::get_SubID, "SUB"},
                     {u"BlockType", &IBlockResultSet::get_BlockType, "RADFRAC"}};
  for (const auto& t : block_texts) {
    com::Variant value = com::Variant::Text(t.value);
    // A property put passes its new value as a named argument whose id is DISPID_PROPERTYPUT,
    // which is why the DISPPARAMS below counts one argument and one named argument.
    DISPID id = DISPID_UNKNOWN, put = DISPID_PROPERTYPUT;
    std::u16string name(t.property);
    LPOLESTR names[] = {name.data()};
    ASSERT_EQ(block->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    DISPPARAMS params{value.get(), &put, 1, 1};
    ASSERT_EQ(block->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
              S_OK);
    ASSERT_EQ((typed_block.get()->*t.get)(&text), S_OK);
    EXPECT_EQ(TakeText(text), t.value);
  }
}

TEST(ResultSetTest, LateBoundAddWithoutAResultAddsTheSameEntries) {
  HostLibrary library;
  for (const SetKind& kind : kSetKinds) {
    SCOPED_TRACE(kind.name);
    com::Ref<IDispatch> set = library.Create(kind.clsid);
    ASSERT_TRUE(set);
    // The early-bound driver looks at the same set object that the raw Invoke calls fill, so it
    // checks the late-bound Adds from outside.
    std::unique_ptr<SetDriver> early = kind.early(set.get());
    com::Bstr a("A"), one("1"), k("K"), c("C");
    DISPID add = DISPID_UNKNOWN;
    std::u16string name = u"Add";
    LPOLESTR names[] = {name.data()};
    ASSERT_EQ(set->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &add), S_OK);
    // Late-bound with no result VARIANT: the entry is added, and a repeat still adds nothing.
    for (int i = 0; i < 2; ++i) {
      VARIANT args[4] = {};  // in DISPPARAMS order: component, units, value, name
      // The BSTRs stay owned by the four Bstr locals above. The VARIANTs only borrow them and must
      // not be cleared, or the texts would be freed twice.
      const BSTR texts[4] = {c.get(), k.get(), one.get(), a.get()};
      for (int j = 0; j < 4; ++j) {
        args[j].vt = VT_BSTR;
        args[j].bstrVal = texts[j];
      }
      DISPPARAMS params{args, nullptr, 4, 0};
      ASSERT_EQ(set->Invoke(add, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
                S_OK);
    }
    EXPECT_EQ(early->All(), (std::vector<Entry>{{"A", "1", "K", "C"}}));
    // Adding early-bound afterwards shows that the Adds without a result left the set in order: B
    // becomes the second entry after A.
    EXPECT_EQ(early->Add({"B", "2", std::nullopt, std::nullopt}), (Entry{"B", "2", "", ""}));
    EXPECT_EQ(early->All(), (std::vector<Entry>{{"A", "1", "K", "C"}, {"B", "2", "", ""}}));
  }
}

TEST(ResultSetTest, EarlyBoundAddTakesANullOutPointer) {
  HostLibrary library;
  com::Ref<IDispatch> stream = library.Create(host::CLSID_StreamResultSet);
  com::Ref<IDispatch> block = library.Create(host::CLSID_BlockResultSet);
  com::Ref<IDispatch> component = library.Create(host::CLSID_ComponentResultSet);
  ASSERT_TRUE(stream && block && component);
  com::Ref<IStreamResultSet> s = stream.As<IStreamResultSet>();
  com::Ref<IBlockResultSet> b = block.As<IBlockResultSet>();
  com::Ref<IComponentResultSet> c = component.As<IComponentResultSet>();
  ASSERT_TRUE(s && b && c);
  com::Bstr name("MW"), value("18.015");
  // The second round repeats the first, so a null out pointer must not skip the check for repeats.
  // The list below shows one entry per set, with null units and component read back as empty
  // texts.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s->Add(name.get(), value.get(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(b->Add(name.get(), value.get(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(c->Add(name.get(), value.get(), nullptr, nullptr, nullptr), S_OK);
  }
  for (IDispatch* set : {stream.get(), block.get(), component.get()})
    EXPECT_EQ(LateDriver(set).All(), (std::vector<Entry>{{"MW", "18.015", "", ""}}));
}

// A set made after a larger one has gone (whose memory it may reuse) holds only its own entries.
TEST(ResultSetTest, ASetAfterALargerOneHoldsOnlyItsOwnEntries) {
  HostLibrary library;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      // This block ends the lifetime of the driver and of the large set before the next set is
      // created; without it both would exist at once and no memory could be reused.
      com::Ref<IDispatch> large = library.Create(host::CLSID_StreamResultSet);
      ASSERT_TRUE(large);
      EarlyDriver<IStreamResultSet> driver(large.get());
      for (int i = 0; i < 30000; ++i) driver.Add({"OLD_" + std::to_string(i), std::string(20, 'v'), "K", ""});
      ASSERT_EQ(driver.Count(), 30000);
    }
    com::Ref<IDispatch> next = library.Create(host::CLSID_StreamResultSet);
    ASSERT_TRUE(next);
    EarlyDriver<IStreamResultSet> driver(next.get());
    EXPECT_EQ(driver.Count(), 0);
    // The first two names and the last one of the old set must be misses, so no index slot may
    // survive from it.
    for (int i : {0, 1, 29999}) EXPECT_EQ(driver.ByName("OLD_" + std::to_string(i)), std::nullopt);
    driver.Add({"NEW", "1", "K", ""});
    // Same four texts as an entry of the old set. It must be stored as new here, not taken for a
    // repeat of something the old set held; the second NEW below is a real repeat and must
    // collapse.
    driver.Add({"OLD_7", std::string(20, 'v'), "K", ""});
    driver.Add({"NEW", "1", "K", ""});
    EXPECT_EQ(driver.All(), (std::vector<Entry>{{"NEW", "1", "K", ""}, {"OLD_7", std::string(20, 'v'), "K", ""}}));
    EXPECT_EQ(driver.ByName("NEW"), (Entry{"NEW", "1", "K", ""}));
  }
}

TEST(ResultSetTest, ItemsKeepTheirTextsWhileTheSetGrows) {
  HostLibrary library;
  com::Ref<IDispatch> set = library.Create(host::CLSID_StreamResultSet);
  ASSERT_TRUE(set);
  com::Ref<IStreamResultSet> typed = set.As<IStreamResultSet>();
  ASSERT_TRUE(typed);
  com::Bstr name("FIRST"), value("1.5"), units("kg/s"), component("H2O");
  com::Ref<IStreamResultItem> first;
  // Keeps the item from the very first Add; it is read only after 20000 more entries, so its texts
  // must not move or be overwritten as the storage grows.
  ASSERT_EQ(typed->Add(name.get(), value.get(), units.get(), component.get(), first.out()), S_OK);
  EarlyDriver<IStreamResultSet> driver(set.get());
  for (int i = 0; i < 20000; ++i) driver.Add({"N" + std::to_string(i), std::string(static_cast<std::size_t>(i % 300), 'x'), "", ""});
  EXPECT_EQ(ReadItem(first.get()), (Entry{"FIRST", "1.5", "kg/s", "H2O"}));
}

TEST(ResultSetTest, ACreatedItemHasEmptyTexts) {
  HostLibrary library;
  com::Ref<IDispatch> item = library.Create(host::CLSID_StreamResultItem);
  ASSERT_TRUE(item);
  // An item created directly belongs to no set, so its getters must still answer S_OK with empty
  // texts. ReadItemLate also checks that each arrives as a VT_BSTR and not as an empty VARIANT.
  EXPECT_EQ(ReadItemLate(item.get()), Entry{});
  com::Ref<IStreamResultItem> typed = item.As<IStreamResultItem>();
  ASSERT_TRUE(typed);
  EXPECT_EQ(ReadItem(typed.get()), Entry{});
}

}  // namespace
