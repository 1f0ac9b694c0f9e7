// Reader of form descriptions: the declarative text that lays out a form.
//
//   object Form1: TForm1          // a component: Name ':' Class
//     Caption = 'ZOQ''s Counter'  // string, '' stands for one quote, UTF-8 as is
//     ClientWidth = 187           // integer, optionally negative
//     Color = clBtnFace           // identifier
//     BorderIcons = [biSystemMenu, biMinimize]   // set of identifiers
//     object Panel1: TPanel       // children nest, in creation order
//     end
//   end
//
// Property names may be dotted (Font.Height). "//" starts a comment to the
// end of the line. The reader only checks the shape of the text; what the
// names mean is checked by the form that loads the tree, through
// DescriptionError, so that every message has one form:
//   "<file>:<line>: <message> near '<token>'"
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

struct Token {
  std::string text;  // as written, quotes included for strings
  int line = 0;
};

struct Value {
  enum class Kind { Integer, String, Identifier, Set };
  Kind kind = Kind::Integer;
  Token token;                  // the value as written; for a set its '['
  long long integer = 0;        // Kind::Integer
  std::string text;             // Kind::String (unquoted) or Kind::Identifier
  std::vector<Token> elements;  // Kind::Set
};

struct Property {
  Token name;
  Value value;
};

struct ObjectNode {
  Token name;
  Token className;
  std::vector<Property> properties;  // in the order written
  std::vector<ObjectNode> children;  // in creation order
};

class DescriptionErrorException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws DescriptionErrorException("<file>:<line>: <message> near '<token>'").
[[noreturn]] void DescriptionError(std::string_view file, const Token& near,
                                   std::string_view message);

// Parses one description holding exactly one top-level object. Throws
// DescriptionErrorException on the first fault; an object left open reports
// the line where it began.
ObjectNode ReadFormDescription(std::string_view text, std::string_view file);

}  // namespace forms
