#include "tests/support/xml_check.h"

#include <cstdint>

namespace corvane::testing {

std::string XmlElement::Attribute(const std::string& attribute) const {
  auto found = attributes.find(attribute);
  return found == attributes.end() ? std::string() : found->second;
}

namespace {

bool NameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80; }
bool NameChar(unsigned char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::string Document(XmlElement& root) {
    if (Starts("<?xml") && !Instruction()) return problem_;
    if (!Misc()) return problem_;
    if (!Starts("<")) return NoteProblem("no root element");
    if (!Element(root)) return problem_;
    if (!Misc()) return problem_;
    if (at_ != text_.size()) return NoteProblem("content after the root element");
    return {};
  }

 private:
  bool Starts(std::string_view prefix) const { return text_.substr(at_, prefix.size()) == prefix; }
  std::string NoteProblem(const std::string& what) {
    if (problem_.empty()) problem_ = what + " at byte " + std::to_string(at_);
    return problem_;
  }
  bool Problem(const std::string& what) {
    NoteProblem(what);
    return false;
  }
  void SkipSpace() {
    while (at_ < text_.size() && Space(text_[at_])) ++at_;
  }

  // Comments, processing instructions and white space between elements.
  bool Misc() {
    for (;;) {
      SkipSpace();
      if (Starts("<!--")) {
        if (!Comment()) return false;
      } else if (Starts("<?")) {
        if (!Instruction()) return false;
      } else {
        return true;
      }
    }
  }

  bool Comment() {
    std::size_t end = text_.find("-->", at_ + 4);
    if (end == std::string_view::npos) return Problem("unterminated comment");
    if (text_.substr(at_ + 4, end - at_ - 4).find("--") != std::string_view::npos) return Problem("\"--\" in a comment");
    at_ = end + 3;
    return true;
  }

  bool Instruction() {
    std::size_t end = text_.find("?>", at_ + 2);
    if (end == std::string_view::npos) return Problem("unterminated processing instruction");
    at_ = end + 2;
    return true;
  }

  bool Name(std::string& name) {
    if (at_ >= text_.size() || !NameStart(static_cast<unsigned char>(text_[at_]))) return Problem("a name expected");
    std::size_t start = at_;
    while (at_ < text_.size() && NameChar(static_cast<unsigned char>(text_[at_]))) ++at_;
    name = std::string(text_.substr(start, at_ - start));
    return true;
  }

  // One reference after "&", appended to `out`.
  bool Reference(std::string& out) {
    std::size_t end = text_.find(';', at_);
    if (end == std::string_view::npos || end - at_ > 12) return Problem("unterminated reference");
    std::string_view name = text_.substr(at_ + 1, end - at_ - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x';
      std::string digits(name.substr(hex ? 2 : 1));
      if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return Problem("bad character reference");
      unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
      if (code == 0 || code > 0x10FFFF) return Problem("character reference out of range");
      AppendUtf8(out, static_cast<std::uint32_t>(code));
    } else {
      return Problem("unknown entity &" + std::string(name) + ";");
    }
    at_ = end + 1;
    return true;
  }

  bool Character(std::string& out) {
    unsigned char c = static_cast<unsigned char>(text_[at_]);
    if (c < 0x20 && !Space(static_cast<char>(c))) return Problem("a control character");
    out += static_cast<char>(c);
    ++at_;
    return true;
  }

  bool Element(XmlElement& element) {
    ++at_;  // "<"
    if (!Name(element.name)) return false;
    for (;;) {
      bool spaced = at_ < text_.size() && Space(text_[at_]);
      SkipSpace();
      if (Starts("/>")) {
        at_ += 2;
        return true;
      }
      if (Starts(">")) {
        ++at_;
        break;
      }
      if (!spaced) return Problem("white space expected before an attribute");
      std::string attribute, value;
      if (!Name(attribute)) return false;
      SkipSpace();
      if (!Starts("=")) return Problem("\"=\" expected");
      ++at_;
      SkipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return Problem("quoted value expected");
      char quote = text_[at_++];
      while (at_ < text_.size() && text_[at_] != quote) {
        if (text_[at_] == '<') return Problem("\"<\" in an attribute value");
        if (text_[at_] == '&' ? !Reference(value) : !Character(value)) return false;
      }
      if (at_ >= text_.size()) return Problem("unterminated attribute value");
      ++at_;
      if (!element.attributes.emplace(attribute, value).second) return Problem("attribute " + attribute + " given twice");
    }
    for (;;) {
      if (at_ >= text_.size()) return Problem("element " + element.name + " not closed");
      if (Starts("</")) {
        at_ += 2;
        std::string name;
        if (!Name(name)) return false;
        if (name != element.name) return Problem("</" + name + "> closes <" + element.name + ">");
        SkipSpace();
        if (!Starts(">")) return Problem("\">\" expected");
        ++at_;
        return true;
      }
      if (Starts("<!--")) {
        if (!Comment()) return false;
      } else if (Starts("<?")) {
        if (!Instruction()) return false;
      } else if (Starts("<")) {
        element.children.emplace_back();
        if (!Element(element.children.back())) return false;
      } else if (text_[at_] == '&') {
        if (!Reference(element.text)) return false;
      } else if (Starts("]]>")) {
        return Problem("\"]]>\" in text");
      } else if (!Character(element.text)) {
        return false;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string problem_;
};

}  // namespace

std::string ParseXml(std::string_view document, XmlElement& root) { return Parser(document).Document(root); }

}  // namespace corvane::testing
