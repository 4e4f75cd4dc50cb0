// A strict reader of well-formed XML for checking the documents the program writes: elements,
// attributes, text, character and the five predefined entity references, comments, processing
// instructions. No DTD, no CDATA sections, no namespaces beyond keeping the prefixed names.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // values with references resolved
  std::vector<XmlElement> children;
  std::string text;  // the character data directly inside, references resolved

  // The value of `attribute`, or empty text.
  std::string Attribute(const std::string& attribute) const;
  // Every element below this one (depth first, this one excluded) that `match` accepts.
  template <class Match>
  void Collect(Match&& match, std::vector<const XmlElement*>& found) const {
    for (const XmlElement& child : children) {
      if (match(child)) found.push_back(&child);
      child.Collect(match, found);
    }
  }
};

// Parses `document`. Returns an empty text with `root` filled, or the first problem with its
// byte offset.
std::string ParseXml(std::string_view document, XmlElement& root);

}  // namespace corvane::testing
