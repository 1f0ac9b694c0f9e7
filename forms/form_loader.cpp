/*
 * Applies a parsed description to a form in one walk over the tree. Load checks the class, sets
 * the form's own properties, creates the panels depth first and finally checks that the published
 * fields were all bound. Property names select setters from a table built for the control at hand;
 * a setter checks and converts the Value, then stores it. Faults of any step throw through
 * DescriptionError with the offending token.
 */
#include "forms/form_loader.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "forms/form.h"
#include "forms/panel.h"

namespace forms {

// Serves one load: names_ and bound_ gather state during the walk and are not reset. The setter
// tables capture this as well as the control, so they must not outlive either.
class FormLoader {
 public:
  explicit FormLoader(TForm& form) : form_(form), file_(form.description_.name) {}

  // Returns the form's name, as written.
  Token Load() {
    const ObjectNode root = ReadFormDescription(form_.description_.text, file_);
    // Compared before anything is set, so a description for another class leaves the form's
    // properties untouched.
    if (root.className.text != form_.ClassName())
      DescriptionError(file_, root.className, "the form's class is " + form_.ClassName());
    form_.Name = root.name.text;
    // Built once and used for all the form's properties, which are applied before the first child
    // is created.
    const auto formSetters = FormSetters();
    for (const Property& property : root.properties)
      Apply(property, formSetters, form_.ClassName());
    for (const ObjectNode& child : root.children) CreateComponent(form_, child);
    // Works one way: a published field needs a component in the description, but a panel without a
    // matching field is accepted.
    for (const auto& [name, bind] : form_.fields_)
      if (!bound_.contains(name))
        DescriptionError(file_, root.name, form_.ClassName() + " publishes '" + name +
                                               "', which the description lacks");
    return root.name;
  }

 private:
  using Setter = std::function<void(const Value&)>;

  [[noreturn]] void Fail(const Token& near, const std::string& message) {
    DescriptionError(file_, near, message);
  }

  // The cast loses nothing, since the reader already refuses numbers outside 32 bits.
  int Integer(const Value& value) {
    if (value.kind != Value::Kind::Integer) Fail(value.token, "integer expected");
    return static_cast<int>(value.integer);
  }

  // A place or a size.
  int Coordinate(const Value& value) {
    // Negative numbers have to pass, as Font.Height uses them: -11 is accepted, 40000 and -32768
    // are refused.
    const int number = Integer(value);
    if (number < -kMaxCoordinate || number > kMaxCoordinate)
      Fail(value.token, "integer from -" + std::to_string(kMaxCoordinate) + " to " +
                            std::to_string(kMaxCoordinate) + " expected");
    return number;
  }

  std::string String(const Value& value) {
    if (value.kind != Value::Kind::String) Fail(value.token, "string expected");
    return value.text;
  }

  // A value of the wrong kind and an unknown name give the same message, so the quoted 'clRed'
  // fails like a misspelt colour. Names are matched by exact case. The map keys are views, so they
  // must refer to text that outlives the map, as literals do.
  template <class T>
  T Lookup(const Value& value, const std::map<std::string_view, T>& names,
           std::string_view property) {
    if (value.kind == Value::Kind::Identifier)
      if (const auto found = names.find(value.text); found != names.end()) return found->second;
    Fail(value.token, "unknown value for " + std::string(property));
  }

  // Joins the elements' bits: [fsBold, fsUnderline] gives 1 | 4 = 5. An empty set gives 0, and a
  // repeated element changes nothing. An unknown name is reported at that element, not at the
  // set's '['.
  unsigned Flags(const Value& value, const std::map<std::string_view, unsigned>& names,
                 std::string_view property) {
    if (value.kind != Value::Kind::Set) Fail(value.token, "set expected");
    unsigned flags = 0;
    for (const Token& element : value.elements) {
      const auto found = names.find(element.text);
      if (found == names.end()) Fail(element, "unknown value for " + std::string(property));
      flags |= found->second;
    }
    return flags;
  }

  bool Boolean(const Value& value, std::string_view property) {
    static const std::map<std::string_view, bool> names{{"True", true}, {"False", false}};
    return Lookup(value, names, property);
  }

  TColor Color(const Value& value, std::string_view property) {
    static const std::map<std::string_view, TColor> names{
        {"clBlack", clBlack},     {"clMaroon", clMaroon},
        {"clGreen", clGreen},     {"clOlive", clOlive},
        {"clNavy", clNavy},       {"clPurple", clPurple},
        {"clTeal", clTeal},       {"clGray", clGray},
        {"clSilver", clSilver},   {"clRed", clRed},
        {"clLime", clLime},       {"clYellow", clYellow},
        {"clBlue", clBlue},       {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},       {"clWhite", clWhite},
        {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},
        {"clBtnHighlight", clBtnHighlight}, {"clWindowText", clWindowText}};
    // A number is taken as the colour's 32 bits without a range check, and a negative one wraps:
    // -2147483633 becomes 0x8000000F, which is clBtnFace.
    if (value.kind == Value::Kind::Integer) return static_cast<TColor>(value.integer);
    return Lookup(value, names, property);
  }

  // The type of the event member picks the overload, and with it the table searched, so a key
  // handler cannot end up in a notify event.
  void Handler(const Value& value, TNotifyEvent& event, std::string_view property) {
    const std::string name = HandlerName(value);
    const auto found = form_.notifyHandlers_.find(name);
    if (found == form_.notifyHandlers_.end()) UnknownHandler(value, property);
    event = found->second;
  }

  void Handler(const Value& value, TKeyEvent& event, std::string_view property) {
    const std::string name = HandlerName(value);
    const auto found = form_.keyHandlers_.find(name);
    if (found == form_.keyHandlers_.end()) UnknownHandler(value, property);
    event = found->second;
  }

  std::string HandlerName(const Value& value) {
    if (value.kind != Value::Kind::Identifier) Fail(value.token, "handler name expected");
    return value.text;
  }

  // Called once the table of the right type has missed. A name found in either table now must
  // therefore be in the other one, which means the handler exists but has the wrong signature for
  // this property.
  [[noreturn]] void UnknownHandler(const Value& value, std::string_view property) {
    if (form_.notifyHandlers_.contains(value.text) || form_.keyHandlers_.contains(value.text))
      Fail(value.token, "handler does not fit " + std::string(property));
    Fail(value.token, "unknown handler of " + form_.ClassName());
  }

  // Properties every control has; Font.* makes the control's font its own.
  std::map<std::string_view, Setter> ControlSetters(TControl& c) {
    // The setters run after this function has returned; c is a reference, so they reach the
    // caller's control and not a local copy.
    return {
        {"Color", [&](const Value& v) { c.Color = Color(v, "Color"); }},
        {"Font.Charset",
         [&](const Value& v) {
           // Static, so the map is built on first use and shared by the setters of all controls.
           static const std::map<std::string_view, int> names{
               {"DEFAULT_CHARSET", kDefaultCharset}, {"SHIFTJIS_CHARSET", kShiftJisCharset}};
           c.Font.Charset = Lookup(v, names, "Font.Charset");
           // Setting one font property is enough to clear the flag. For a panel the order in the
           // text matters: a ParentFont = True written later turns it on again.
           c.ParentFont = false;
         }},
        {"Font.Color",
         [&](const Value& v) {
           c.Font.Color = Color(v, "Font.Color");
           c.ParentFont = false;
         }},
        {"Font.Height",
         [&](const Value& v) {
           c.Font.Height = Coordinate(v);
           c.ParentFont = false;
         }},
        {"Font.Name",
         [&](const Value& v) {
           c.Font.Name = String(v);
           c.ParentFont = false;
         }},
        {"Font.Style",
         [&](const Value& v) {
           static const std::map<std::string_view, unsigned> names{
               {"fsBold", fsBold}, {"fsItalic", fsItalic},
               {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
           // Replaces the whole style, so flags set before and not listed here are dropped.
           c.Font.Style = Flags(v, names, "Font.Style");
           c.ParentFont = false;
         }},
    };
  }

  // The name is looked up whole, dots included. Nothing records which properties were seen: one
  // written twice is applied twice, and the later value stays.
  void Apply(const Property& property, const std::map<std::string_view, Setter>& setters,
             std::string_view className) {
    const auto found = setters.find(property.name.text);
    if (found == setters.end())
      Fail(property.name, "unknown property of " + std::string(className));
    found->second(property.value);
  }

  std::map<std::string_view, Setter> FormSetters() {
    // Has to be a reference: the setters are called after this function returns, when a local
    // object captured by [&] would be gone.
    TForm& f = form_;
    auto setters = ControlSetters(f);
    // insert leaves existing keys alone, so a name already in ControlSetters cannot be given a
    // different setter here; such an entry would be ignored without notice.
    setters.insert({
        {"Caption", [&](const Value& v) { f.Caption = String(v); }},
        {"ClientWidth", [&](const Value& v) { f.ClientWidth = Coordinate(v); }},
        {"ClientHeight", [&](const Value& v) { f.ClientHeight = Coordinate(v); }},
        {"Left", [&](const Value& v) { f.Left = Coordinate(v); }},
        {"Top", [&](const Value& v) { f.Top = Coordinate(v); }},
        {"Position",
         [&](const Value& v) {
           static const std::map<std::string_view, TPosition> names{
               {"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}};
           f.Position = Lookup(v, names, "Position");
         }},
        {"BorderStyle",
         [&](const Value& v) {
           static const std::map<std::string_view, TFormBorderStyle> names{
               {"bsSizeable", TFormBorderStyle::bsSizeable}, {"bsSingle", TFormBorderStyle::bsSingle}};
           f.BorderStyle = Lookup(v, names, "BorderStyle");
         }},
        {"BorderIcons",
         [&](const Value& v) {
           static const std::map<std::string_view, unsigned> names{
               {"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}};
           f.BorderIcons = Flags(v, names, "BorderIcons");
         }},
        {"KeyPreview", [&](const Value& v) { f.KeyPreview = Boolean(v, "KeyPreview"); }},
        {"OldCreateOrder",
         [&](const Value& v) { f.OldCreateOrder = Boolean(v, "OldCreateOrder"); }},
        {"PixelsPerInch", [&](const Value& v) { f.PixelsPerInch = Positive(v); }},
        {"TextHeight", [&](const Value& v) { f.TextHeight = Positive(v); }},
        {"OnCreate", [&](const Value& v) { Handler(v, f.OnCreate, "OnCreate"); }},
        {"OnKeyDown", [&](const Value& v) { Handler(v, f.OnKeyDown, "OnKeyDown"); }},
    });
    return setters;
  }

  // The scaling metrics divide; zero or less would make nonsense of them.
  int Positive(const Value& value) {
    // Gives 1 to 32767. The two checks differ in their message: 0 is told "positive integer
    // expected", 40000 is told the range.
    const int number = Integer(value);
    if (number <= 0) Fail(value.token, "positive integer expected");
    if (number > kMaxCoordinate)
      Fail(value.token, "integer from 1 to " + std::to_string(kMaxCoordinate) + " expected");
    return number;
  }

  std::map<std::string_view, Setter> PanelSetters(TPanel& p) {
    auto setters = ControlSetters(p);
    // As in FormSetters, insert only adds names that ControlSetters lacks. The caption goes
    // through SetCaption because the panel keeps its text private, and TabOrder takes any integer
    // the reader accepts, being neither a place nor a size.
    setters.insert({
        {"Left", [&](const Value& v) { p.Left = Coordinate(v); }},
        {"Top", [&](const Value& v) { p.Top = Coordinate(v); }},
        {"Width", [&](const Value& v) { p.Width = Coordinate(v); }},
        {"Height", [&](const Value& v) { p.Height = Coordinate(v); }},
        {"Align",
         [&](const Value& v) {
           static const std::map<std::string_view, TAlign> names{
               {"alNone", TAlign::alNone},   {"alTop", TAlign::alTop},
               {"alBottom", TAlign::alBottom}, {"alLeft", TAlign::alLeft},
               {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient}};
           p.Align = Lookup(v, names, "Align");
         }},
        {"BevelOuter",
         [&](const Value& v) {
           static const std::map<std::string_view, TBevelCut> names{
               {"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered},
               {"bvRaised", TBevelCut::bvRaised}};
           p.BevelOuter = Lookup(v, names, "BevelOuter");
         }},
        {"BorderWidth", [&](const Value& v) { p.BorderWidth = Coordinate(v); }},
        {"Caption", [&](const Value& v) { p.SetCaption(String(v)); }},
        {"ParentFont", [&](const Value& v) { p.ParentFont = Boolean(v, "ParentFont"); }},
        {"TabOrder", [&](const Value& v) { p.TabOrder = Integer(v); }},
        {"OnClick", [&](const Value& v) { Handler(v, p.OnClick, "OnClick"); }},
    });
    return setters;
  }

  // Recurses once per nesting level, which the reader has already bounded.
  void CreateComponent(TControl& parent, const ObjectNode& node) {
    if (node.className.text != "TPanel") Fail(node.className, "unknown class");
    // One set serves the whole form, so two panels may not share a name even under different
    // parents. The second member of insert's result is false when the name was already there.
    if (!names_.insert(node.name.text).second) Fail(node.name, "duplicate component name");
    // The parent takes ownership and the raw pointer is used from here on. The downcast relies on
    // Add returning the very control it was handed.
    auto* panel = static_cast<TPanel*>(parent.Add(std::make_unique<TPanel>()));
    panel->Name = node.name.text;
    const auto panelSetters = PanelSetters(*panel);
    for (const Property& property : node.properties) Apply(property, panelSetters, "TPanel");
    // Binding follows the panel's properties, so a fault in one of them is reported before a field
    // that does not fit.
    if (const auto field = form_.fields_.find(node.name.text); field != form_.fields_.end()) {
      // The binder answers false when the panel is not of the field's class; the name enters
      // bound_ only after it succeeds.
      if (!field->second(panel)) Fail(node.className, "component class does not fit its field");
      bound_.insert(node.name.text);
    }
    // Children come last, when their parent has its name, its properties and its field binding.
    for (const ObjectNode& child : node.children) CreateComponent(*panel, child);
  }

  TForm& form_;
  // An own copy of the description's name, used as the file in messages.
  std::string file_;
  std::set<std::string> names_;
  // Names of the published fields that have received a component; Load compares it with fields_ at
  // the end.
  std::set<std::string> bound_;
};

// The temporary loader lives until Load has returned, and the token is returned by value, so
// nothing refers back to it.
Token LoadDescription(TForm& form) { return FormLoader(form).Load(); }

}  // namespace forms
