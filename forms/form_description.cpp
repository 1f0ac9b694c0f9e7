/*
 * Turns description text into a tree of ObjectNode in one forward pass, throwing at the first
 * fault. ReadFormDescription builds a Parser, whose constructor already fetches the first lexeme;
 * after that current_ is the parser's one lexeme of lookahead, and Advance replaces it with the
 * Lexer's next. A parse method starts with current_ on the first lexeme of its construct and
 * leaves it on the first one after it. Lexer and Parser both report through DescriptionError,
 * using the line stored in the token.
 */
#include "forms/form_description.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "tempo/utf8.h"

namespace forms {

namespace {

// Counted in characters of the token, not of the output: an escaped byte counts as one but takes
// four places, so 60 bad bytes show as 240 characters and "...".
constexpr std::size_t kShownCharacters = 60;

// The token as a message can show it: one line of well-formed UTF-8, short.
// Control characters and bytes that are not UTF-8 are written as \xNN; a
// long token (a string running to the end of the line) is cut with "...".
std::string Shown(std::string_view token) {
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < token.size(); ++characters) {
    // Tested before decoding, so a token of exactly 60 characters is shown whole and a 61st brings
    // the dots.
    if (characters == kShownCharacters) return shown + "...";
    const std::size_t start = pos;
    const auto code = tempo::DecodeUtf8(token, pos);
    if (code && *code >= 0x20 && *code != 0x7F) {
      shown.append(token.substr(start, pos - start));
      continue;
    }
    // Goes on one byte after the start, wherever decoding left pos, so a malformed sequence is
    // escaped byte by byte and the loop moves forward. A tab, byte 0x09, becomes \x09.
    pos = start + 1;
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(token[start]);
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
  }
  return shown;
}

}  // namespace

void DescriptionError(std::string_view file, const Token& near,
                      std::string_view message) {
  std::string text;
  text.append(file).append(":").append(std::to_string(near.line));
  text.append(": ").append(message);
  text.append(" near '").append(Shown(near.text)).append("'");
  throw DescriptionErrorException(text);
}

namespace {

enum class Kind { End, Identifier, Integer, String, Symbol };

// The token keeps the spelling and line for messages, while text is what the parser compares and
// stores. They differ for strings, and at the end of input, where text is empty and the token
// reads "<eof>".
struct Lexeme {
  Kind kind = Kind::End;
  Token token;
  std::string text;  // unquoted string or identifier
};

// Plain ASCII ranges, independent of the locale; a byte of a multi-byte character fails here and
// ends up in a Symbol outside strings.
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  // Both views are kept, not copied, so the text and file name must outlive the lexer.
  Lexer(std::string_view text, std::string_view file) : text_(text), file_(file) {}

  std::string_view file() const { return file_; }

  Lexeme Next() {
    SkipBlanks();
    Lexeme lexeme;
    // Read after the blanks are skipped, so it is the line the lexeme stands on; no lexeme crosses
    // a line end.
    lexeme.token.line = line_;
    if (pos_ >= text_.size()) {
      // Kind stays End and pos_ does not move, so further calls give End again.
      lexeme.token.text = "<eof>";
      return lexeme;
    }
    const std::size_t start = pos_;
    const char c = text_[pos_];
    // A dot joins only if a letter or underscore follows it: "Font." gives the identifier "Font"
    // and then the symbol ".".
    if (IsIdentStart(c)) {
      // Dotted names (Font.Height) are one token: they name one property.
      while (pos_ < text_.size() &&
             (IsIdentChar(text_[pos_]) ||
              (text_[pos_] == '.' && pos_ + 1 < text_.size() &&
               IsIdentStart(text_[pos_ + 1]))))
        ++pos_;
      lexeme.kind = Kind::Identifier;
      lexeme.text = std::string(text_.substr(start, pos_ - start));
    } else if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      // Steps over the first digit or the minus, then takes letters too, so that 12ab is one
      // lexeme which ParseValue refuses whole, not 12 followed by ab.
      ++pos_;
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      lexeme.kind = Kind::Integer;
      lexeme.text = std::string(text_.substr(start, pos_ - start));
    } else if (c == '\'') {
      lexeme.kind = Kind::String;
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
          // The assignment after the branches is not reached from here, so the token gets its text
          // before the throw.
          lexeme.token.text = std::string(text_.substr(start, pos_ - start));
          DescriptionError(file_, lexeme.token, "unfinished string");
        }
        if (text_[pos_] == '\'') {
          // A quote closes the string unless another follows directly. In '''' the first opens,
          // the middle two add one quote to the text, and the last closes.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            lexeme.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        lexeme.text += text_[pos_++];
      }
    } else {
      lexeme.kind = Kind::Symbol;
      ++pos_;
      // Keep a multi-byte character whole in the message.
      while (pos_ < text_.size() && (static_cast<unsigned char>(text_[pos_]) & 0xC0) == 0x80) ++pos_;
      lexeme.text = std::string(text_.substr(start, pos_ - start));
    }
    lexeme.token.text = std::string(text_.substr(start, pos_ - start));
    return lexeme;
  }

 private:
  // The one place that counts lines. A comment is skipped up to its newline, not past it, so the
  // next turn of the loop counts that line.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  std::string_view text_;
  std::string_view file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

class Parser {
 public:
  Parser(std::string_view text, std::string_view file) : lexer_(text, file) { Advance(); }

  ObjectNode ParseDescription() {
    if (!IsWord("object")) Error("'object' expected");
    ObjectNode root = ParseObject();
    // Refuses whatever follows the root's 'end', a second object included.
    if (current_.kind != Kind::End) Error("end of description expected");
    return root;
  }

 private:
  void Advance() { current_ = lexer_.Next(); }

  [[noreturn]] void Error(std::string_view message) {
    DescriptionError(lexer_.file(), current_.token, message);
  }

  bool IsWord(std::string_view word) const {
    return current_.kind == Kind::Identifier && current_.text == word;
  }

  bool IsSymbol(std::string_view symbol) const {
    return current_.kind == Kind::Symbol && current_.text == symbol;
  }

  // Dotted names are refused here because the lexer joins them into one identifier; ParseProperty
  // takes its name directly and so allows them.
  Token ExpectIdentifier(std::string_view what) {
    if (current_.kind != Kind::Identifier || current_.text.find('.') != std::string::npos)
      Error(std::string(what) + " expected");
    Token token = current_.token;
    Advance();
    return token;
  }

  void ExpectSymbol(std::string_view symbol) {
    if (!IsSymbol(symbol)) Error("'" + std::string(symbol) + "' expected");
    Advance();
  }

  ObjectNode ParseObject() {
    // Copied because Advance overwrites current_; its line is needed if the object turns out to be
    // unclosed.
    const Token opening = current_.token;  // the word "object"
    // Each level is a frame of the reader, of the loader and of the form's
    // destruction: a bound keeps a crafted text from exhausting the stack.
    if (++depth_ > kMaxDepth) Error("objects nested more than " + std::to_string(kMaxDepth) + " deep");
    Advance();
    ObjectNode node;
    node.name = ExpectIdentifier("component name");
    ExpectSymbol(":");
    node.className = ExpectIdentifier("class name");
    for (;;) {
      // 'end' and 'object' are tested before the general identifier case, so neither can be a
      // property name.
      if (IsWord("end")) {
        Advance();
        --depth_;
        return node;
      }
      if (IsWord("object")) {
        // Properties and children may be mixed in the text but go to separate lists, so their
        // order relative to one another is not kept.
        node.children.push_back(ParseObject());
      } else if (current_.kind == Kind::Identifier) {
        node.properties.push_back(ParseProperty());
      } else if (current_.kind == Kind::End) {
        DescriptionError(lexer_.file(), Token{node.name.text, opening.line},
                         "'object' is never closed by 'end'");
      } else {
        Error("property, 'object' or 'end' expected");
      }
    }
  }

  Property ParseProperty() {
    Property property;
    property.name = current_.token;
    Advance();
    ExpectSymbol("=");
    property.value = ParseValue();
    return property;
  }

  Value ParseValue() {
    Value value;
    value.token = current_.token;
    switch (current_.kind) {
      case Kind::Integer: {
        value.kind = Value::Kind::Integer;
        errno = 0;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it, hence the reset. The end pointer
        // catches trailing letters, and the range test keeps the value within 32 bits: 2147483648
        // fits a long long but is refused.
        value.integer = std::strtoll(current_.text.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || value.integer < -2147483648LL ||
            value.integer > 2147483647LL)
          Error("integer expected");
        break;
      }
      case Kind::String:
        value.kind = Value::Kind::String;
        value.text = current_.text;
        break;
      case Kind::Identifier:
        value.kind = Value::Kind::Identifier;
        value.text = current_.text;
        break;
      case Kind::Symbol:
        if (current_.text == "[") {
          value.kind = Value::Kind::Set;
          Advance();
          // An empty set is valid. The breaks leave current_ on "]", which the Advance shared by
          // all kinds then consumes. After a comma another element is required, so [a,] fails.
          if (IsSymbol("]")) break;
          for (;;) {
            value.elements.push_back(ExpectIdentifier("set element"));
            if (IsSymbol("]")) break;
            ExpectSymbol(",");
          }
          break;
        }
        [[fallthrough]];
      case Kind::End:
        Error("value expected");
    }
    Advance();
    return value;
  }

  // The root counts as level 1: 32 levels are accepted and a 33rd throws.
  static constexpr int kMaxDepth = 32;

  Lexer lexer_;
  Lexeme current_;
  int depth_ = 0;
};

}  // namespace

// The tree owns its strings, so text and file need to live just for this call.
ObjectNode ReadFormDescription(std::string_view text, std::string_view file) {
  return Parser(text, file).ParseDescription();
}

}  // namespace forms
