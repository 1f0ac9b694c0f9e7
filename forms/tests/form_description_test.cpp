/*
 * Checks both outcomes of ReadFormDescription: a tree of objects with properties and children, or
 * a DescriptionErrorException that names file, line and offending token. One test reads a sample
 * covering the value kinds and compares the tree piece by piece. The failures are rows of a table,
 * run one by one through a parameterised test that compares the whole message. Nested() supplies
 * text on both sides of the depth limit, 32 levels that must be read and 33 that must be refused.
 */
#include "forms/form_description.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

TEST(ReadFormDescription, BuildsTheTreeAsWritten) {
  const ObjectNode root = ReadFormDescription(
      "object Form1: TForm1  // the form\n"
      "  Caption = 'ZOQ''s ＭＳ'\n"
      "  Font.Height = -12\n"
      "  BorderIcons = [biSystemMenu, biMinimize]\n"
      "  Font.Style = []\n"
      "  object Panel1: TPanel\n"
      "    Color = clBlack\n"
      "    object Panel3: TPanel\n"
      "    end\n"
      "  end\n"
      "  object Panel2: TPanel end\n"
      "end\n",
      "t.form");
  EXPECT_EQ(root.name.text, "Form1");
  EXPECT_EQ(root.className.text, "TForm1");
  // ASSERT ends the test here on a wrong count, so the indexing below stays within the vector; the
  // EXPECT checks let it go on.
  ASSERT_EQ(root.properties.size(), 4u);

  EXPECT_EQ(root.properties[0].name.text, "Caption");
  EXPECT_EQ(root.properties[0].value.kind, Value::Kind::String);
  EXPECT_EQ(root.properties[0].value.text, "ZOQ's ＭＳ");  // '' is one quote, UTF-8 kept
  EXPECT_EQ(root.properties[0].name.line, 2);

  EXPECT_EQ(root.properties[1].name.text, "Font.Height");  // dotted names are one name
  EXPECT_EQ(root.properties[1].value.kind, Value::Kind::Integer);
  EXPECT_EQ(root.properties[1].value.integer, -12);

  const Value& icons = root.properties[2].value;
  EXPECT_EQ(icons.kind, Value::Kind::Set);
  ASSERT_EQ(icons.elements.size(), 2u);
  EXPECT_EQ(icons.elements[0].text, "biSystemMenu");
  EXPECT_EQ(icons.elements[1].text, "biMinimize");
  EXPECT_EQ(icons.elements[1].line, 4);

  EXPECT_EQ(root.properties[3].value.kind, Value::Kind::Set);
  // Empty brackets still make a Set value, one without elements, and not a missing value.
  EXPECT_TRUE(root.properties[3].value.elements.empty());

  ASSERT_EQ(root.children.size(), 2u);
  const ObjectNode& panel1 = root.children[0];
  EXPECT_EQ(panel1.name.text, "Panel1");
  EXPECT_EQ(panel1.name.line, 6);
  ASSERT_EQ(panel1.properties.size(), 1u);
  // A bare word stays an Identifier with its text as written; the reader does not turn clBlack
  // into a colour.
  EXPECT_EQ(panel1.properties[0].value.kind, Value::Kind::Identifier);
  EXPECT_EQ(panel1.properties[0].value.text, "clBlack");
  ASSERT_EQ(panel1.children.size(), 1u);
  EXPECT_EQ(panel1.children[0].name.text, "Panel3");
  EXPECT_EQ(root.children[1].name.text, "Panel2");
  EXPECT_EQ(root.children[1].name.line, 11);
}

struct ReaderErrorCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::string_view text;  // may hold a NUL
  const char* message;
};

class ReaderError : public testing::TestWithParam<ReaderErrorCase> {};

TEST_P(ReaderError, NamesFileLineAndToken) {
  try {
    ReadFormDescription(GetParam().text, "t.form");
    // Reached when nothing was thrown. An exception of another type is not caught below and fails
    // the test through the framework.
    FAIL() << "no error";
  } catch (const DescriptionErrorException& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// Puts each opening on a line of its own, so line n opens level n: Nested(2) is two openings and
// then two ends.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "object P: TPanel\n";
  for (int i = 0; i < depth; ++i) text += "end\n";
  return text;
}
// One level over the limit. The string has to live at namespace scope, ahead of the view and the
// table, because kDeep points into it and initialisation follows the order of definition.
const std::string kDeepText = Nested(33);
const std::string_view kDeep = kDeepText;

TEST(ReadFormDescription, ReadsObjectsNested32Deep) {
  const ObjectNode root = ReadFormDescription(Nested(32), "t.form");
  const ObjectNode* node = &root;
  // The root counts as level 1, so the limit of 32 includes it.
  int depth = 1;
  for (; !node->children.empty(); node = &node->children[0]) ++depth;
  EXPECT_EQ(depth, 32);
}

const ReaderErrorCase kReaderErrors[] = {
    {"Empty", "", "t.form:1: 'object' expected near '<eof>'"},
    {"NoObject", "Caption = 'x'\n", "t.form:1: 'object' expected near 'Caption'"},
    // Left open: the line where it began, not the end of the file.
    {"NeverClosed", "object Form1: TForm1\n  Caption = 'x'\n\n",
     "t.form:1: 'object' is never closed by 'end' near 'Form1'"},
    {"NestedNeverClosed", "object Form1: TForm1\n  object Panel1: TPanel\nend\n",
     "t.form:1: 'object' is never closed by 'end' near 'Form1'"},
    {"NoColon", "object Form1 TForm1\nend\n", "t.form:1: ':' expected near 'TForm1'"},
    {"NoName", "object : TForm1\nend\n", "t.form:1: component name expected near ':'"},
    {"DottedClass", "object Form1: T.Form\nend\n", "t.form:1: class name expected near 'T.Form'"},
    {"NoEquals", "object Form1: TForm1\n  Caption 'x'\nend\n",
     "t.form:2: '=' expected near ''x''"},
    {"UnfinishedString", "object Form1: TForm1\n  Caption = 'abc\nend\n",
     "t.form:2: unfinished string near ''abc'"},
    {"NoValue", "object Form1: TForm1\n  Caption =\n", "t.form:3: value expected near '<eof>'"},
    {"WideCharacterValue", "object Form1: TForm1\n  Caption = ＝\nend\n",
     "t.form:2: value expected near '＝'"},
    {"IntegerWithLetters", "object Form1: TForm1\n  Width = 12px\nend\n",
     "t.form:2: integer expected near '12px'"},
    {"IntegerTooLarge", "object Form1: TForm1\n  Width = 2147483648\nend\n",
     "t.form:2: integer expected near '2147483648'"},
    {"SetWithoutComma", "object Form1: TForm1\n  S = [a b]\nend\n",
     "t.form:2: ',' expected near 'b'"},
    {"SetOfIntegers", "object Form1: TForm1\n  S = [1]\nend\n",
     "t.form:2: set element expected near '1'"},
    {"StrayEquals", "object Form1: TForm1\n  = 3\nend\n",
     "t.form:2: property, 'object' or 'end' expected near '='"},
    {"TwoRoots", "object A: TA\nend\nobject B: TB\nend\n",
     "t.form:3: end of description expected near 'object'"},
    // Found by fuzzing: a token is shown as one line of UTF-8, and short.
    {"NulInToken", std::string_view("object F: T\n  C = 'a\0b\n", 22),
     "t.form:2: unfinished string near ''a\\x00b'"},
    {"ControlCharacterToken", "object F: T\n  C = \x1b[2J\nend\n",
     "t.form:2: value expected near '\\x1B'"},
    {"NotUtf8Token", "object F: T\n  \xff\xfe\nend\n",
     "t.form:2: property, 'object' or 'end' expected near '\\xFF'"},
    {"LongTokenIsCut",
     "object F: T\n  C = 'ＭＳ Ｐゴシック 0123456789012345678901234567890123456789"
     "012345678901234\n",
     "t.form:2: unfinished string near ''ＭＳ Ｐゴシック 012345678901234567890123456789"
     "01234567890123456789...'"},
    // Each level of nesting is a frame of the reader, loader and destructor.
    {"NestedTooDeep", kDeep,
     "t.form:33: objects nested more than 32 deep near 'object'"},
};

INSTANTIATE_TEST_SUITE_P(, ReaderError, testing::ValuesIn(kReaderErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms
