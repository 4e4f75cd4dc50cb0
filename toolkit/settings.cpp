#include "toolkit/settings.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "com/ascii.h"
#include "com/codepage.h"

namespace corvane::toolkit {

namespace {

struct Word {
  std::string text;  // in the code page
  std::size_t column = 1;
};

// The words of one line, up to a "#" that starts a comment.
std::vector<Word> WordsOf(std::string_view line) {
  std::vector<Word> words;
  std::size_t column = 1;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      ++column;
      continue;
    }
    Word word;
    word.column = column;
    std::string utf8;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
      utf8 += line[i++];
    }
    word.text = com::ToCodePage(utf8);
    words.push_back(std::move(word));
  }
  return words;
}

std::string Quoted(std::string_view text) { return "\"" + com::FromCodePage(text) + "\""; }

// Walks the lines of a text, keeping the line number for failures.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::vector<Word>& words) {
    while (position_ <= text_.size() && !done_) {
      std::size_t end = text_.find('\n', position_);
      if (end == std::string_view::npos) {
        end = text_.size();
        done_ = true;
      }
      std::string_view line = text_.substr(position_, end - position_);
      position_ = end + 1;
      ++line_;
      words = WordsOf(line);
      if (!words.empty()) return true;
    }
    return false;
  }
  std::size_t line() const { return line_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_ = 0;
  bool done_ = false;
};

bool Failed(SettingFailure& failure, std::size_t line, std::size_t column, std::string message) {
  failure.line = line;
  failure.column = column;
  failure.message = std::move(message);
  return false;
}

bool Number(const Word& word, double& out) {
  const char* first = word.text.data();
  const char* last = first + word.text.size();
  auto [end, error] = std::from_chars(first, last, out);
  return error == std::errc() && end == last && std::isfinite(out);
}

bool CheckWidth(const Word& word, std::size_t width, std::string_view what, std::size_t line,
                SettingFailure& failure) {
  if (word.text.size() <= width) return true;
  return Failed(failure, line, word.column,
                std::string(what) + " " + Quoted(word.text) + " is longer than " + std::to_string(width) +
                    " characters");
}

struct SetEntry {
  std::string set, quantity, units;
  std::size_t line, column;
};

}  // namespace

const std::unordered_map<std::string, std::string>* UnitsSettings::Set(std::string_view name) const {
  auto found = sets.find(com::UpperAscii(name));
  return found == sets.end() ? nullptr : &found->second;
}

bool ReadUnitsSettings(std::string_view text, UnitsSettings& out, SettingFailure& failure) {
  LineReader lines(text);
  std::vector<Word> words;
  std::string open_set;
  std::size_t open_line = 0;
  std::vector<SetEntry> entries;
  while (lines.Next(words)) {
    const std::size_t line = lines.line();
    const Word& head = words.front();
    if (!open_set.empty()) {
      if (head.text == "end") {
        if (words.size() > 1) return Failed(failure, line, words[1].column, "\"end\" takes nothing after it");
        open_set.clear();
        continue;
      }
      if (head.text == "set" || head.text == "unit")
        return Failed(failure, line, head.column,
                      "\"" + head.text + "\" inside the units set " + Quoted(open_set) + ", whose \"end\" is missing");
      if (words.size() != 2)
        return Failed(failure, line, head.column, "a line of a units set names a quantity and its units");
      if (!CheckWidth(words[0], kQuantityWidth, "the quantity", line, failure) ||
          !CheckWidth(words[1], kUnitsWidth, "the units", line, failure))
        return false;
      auto& set = out.sets[open_set];
      if (set.count(words[0].text))
        return Failed(failure, line, head.column,
                      "the quantity " + Quoted(words[0].text) + " is given twice in this units set");
      set[words[0].text] = words[1].text;
      entries.push_back({open_set, words[0].text, words[1].text, line, words[1].column});
      continue;
    }
    if (head.text == "unit") {
      if (words.size() < 4 || words.size() > 5)
        return Failed(failure, line, head.column, "\"unit\" takes a quantity, units, a factor and an optional offset");
      if (!CheckWidth(words[1], kQuantityWidth, "the quantity", line, failure) ||
          !CheckWidth(words[2], kUnitsWidth, "the units", line, failure))
        return false;
      UnitDefinition definition;
      if (!Number(words[3], definition.factor) || definition.factor == 0.0)
        return Failed(failure, line, words[3].column, "the factor must be a number other than 0");
      if (words.size() == 5 && !Number(words[4], definition.offset))
        return Failed(failure, line, words[4].column, "the offset must be a number");
      auto& units = out.units[words[1].text];
      if (units.count(words[2].text))
        return Failed(failure, line, words[2].column,
                      "the units " + Quoted(words[2].text) + " of " + Quoted(words[1].text) + " are defined twice");
      units[words[2].text] = definition;
    } else if (head.text == "set") {
      if (words.size() != 2) return Failed(failure, line, head.column, "\"set\" takes one name");
      if (!CheckWidth(words[1], kUnitsSetNameWidth, "the units set name", line, failure)) return false;
      std::string name = com::UpperAscii(words[1].text);
      if (out.sets.count(name))
        return Failed(failure, line, words[1].column, "the units set " + Quoted(words[1].text) + " is defined twice");
      out.sets[name];
      open_set = name;
      open_line = line;
    } else {
      return Failed(failure, line, head.column, "unknown statement " + Quoted(head.text));
    }
  }
  if (!open_set.empty())
    return Failed(failure, open_line, 1, "the units set " + Quoted(open_set) + " has no \"end\"");
  for (const SetEntry& entry : entries) {
    auto quantity = out.units.find(entry.quantity);
    if (quantity == out.units.end() || !quantity->second.count(entry.units))
      return Failed(failure, entry.line, entry.column,
                    "the units " + Quoted(entry.units) + " of " + Quoted(entry.quantity) + " are not defined");
  }
  return true;
}

bool ReadPropertySettings(std::string_view text, PropertySettings& out, SettingFailure& failure) {
  LineReader lines(text);
  std::vector<Word> words;
  std::string open_set;
  std::size_t open_line = 0;
  while (lines.Next(words)) {
    const std::size_t line = lines.line();
    const Word& head = words.front();
    if (!open_set.empty()) {
      if (head.text == "end") {
        if (words.size() > 1) return Failed(failure, line, words[1].column, "\"end\" takes nothing after it");
        open_set.clear();
        continue;
      }
      if (head.text == "set")
        return Failed(failure, line, head.column,
                      "\"set\" inside the property set " + Quoted(open_set) + ", whose \"end\" is missing");
      auto& set = out.sets[open_set];
      for (const Word& word : words) {
        if (!CheckWidth(word, kPropertyWidth, "the property", line, failure)) return false;
        if (!set.insert(word.text).second)
          return Failed(failure, line, word.column,
                        "the property " + Quoted(word.text) + " is listed twice in this property set");
      }
      continue;
    }
    if (head.text != "set") return Failed(failure, line, head.column, "unknown statement " + Quoted(head.text));
    if (words.size() != 2) return Failed(failure, line, head.column, "\"set\" takes one name");
    if (!CheckWidth(words[1], kPropertySetNameWidth, "the property set name", line, failure)) return false;
    if (out.sets.count(words[1].text))
      return Failed(failure, line, words[1].column, "the property set " + Quoted(words[1].text) + " is defined twice");
    out.sets[words[1].text];
    open_set = words[1].text;
    open_line = line;
  }
  if (!open_set.empty())
    return Failed(failure, open_line, 1, "the property set " + Quoted(open_set) + " has no \"end\"");
  return true;
}

}  // namespace corvane::toolkit
