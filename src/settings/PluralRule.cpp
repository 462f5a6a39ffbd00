/*
 * Compiles the plural expression of a catalogue header into a function. Field cuts the count and
 * the expression out of the header value, Parser turns each into a tree of Nodes, and the returned
 * function runs Eval over the tree for each count. A parse failure travels upwards as a null node,
 * so one bad operand makes the whole rule empty.
 */
#include "settings/PluralRule.h"

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel {
namespace {

// One node of the expression: an operator with its operands, the count, or a number.
struct Node {
  std::string op;  // "n", "#" (number), "?", "!" or a binary operator
  std::uint64_t number = 0;
  // One operand for "!", two for a binary operator, three for "?" (condition, yes, no), none for
  // "n" and "#". Eval indexes them without checking, so the parser has to keep to these numbers.
  std::vector<std::shared_ptr<const Node>> args;
};
using NodePtr = std::shared_ptr<const Node>;

// All values are unsigned 64-bit and comparisons yield 0 or 1, as in C. A subtraction below zero
// wraps: n - 2 for n = 1 is the largest 64-bit value.
std::uint64_t Eval(const Node& node, std::uint64_t n) {
  if (node.op == "n") return n;
  if (node.op == "#") return node.number;
  if (node.op == "!") return Eval(*node.args[0], n) == 0;
  if (node.op == "?")
    return Eval(*node.args[0], n) ? Eval(*node.args[1], n) : Eval(*node.args[2], n);
  const std::uint64_t a = Eval(*node.args[0], n);
  // && and || are settled before the right operand is evaluated, which keeps C's short circuit.
  if (node.op == "&&") return a && Eval(*node.args[1], n);
  if (node.op == "||") return a || Eval(*node.args[1], n);
  const std::uint64_t b = Eval(*node.args[1], n);
  if (node.op == "==") return a == b;
  if (node.op == "!=") return a != b;
  if (node.op == "<") return a < b;
  if (node.op == ">") return a > b;
  if (node.op == "<=") return a <= b;
  if (node.op == ">=") return a >= b;
  if (node.op == "+") return a + b;
  if (node.op == "-") return a - b;
  if (node.op == "*") return a * b;
  // A zero divisor yields 0 here and for %, since dividing by it would be undefined behaviour.
  if (node.op == "/") return b ? a / b : 0;
  if (node.op == "%") return b ? a % b : 0;
  return 0;
}

// A recursive-descent parser of the C expression; fails by answering null.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  NodePtr Whole() {
    NodePtr node = Ternary();
    Skip();
    // Text left over after a complete expression, as in "n 1", makes the parse fail.
    return node && pos_ == text_.size() ? node : nullptr;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  }
  // Moves past the operator only on a match; blanks are skipped either way, so the next attempt
  // starts at the same token.
  bool Take(std::string_view op) {
    Skip();
    if (!text_.substr(pos_).starts_with(op)) return false;
    // "<" is no "<=", "!" no "!=".
    if (op.size() == 1 && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=' &&
        (op == "<" || op == ">" || op == "!"))
      return false;
    pos_ += op.size();
    return true;
  }
  static NodePtr Make(std::string op, std::vector<NodePtr> args) {
    // Refusing null operands here lets callers nest parse calls without checking each result.
    for (const NodePtr& arg : args)
      if (!arg) return nullptr;
    auto node = std::make_shared<Node>();
    node->op = std::move(op);
    node->args = std::move(args);
    return node;
  }

  NodePtr Ternary() {
    NodePtr condition = Binary(0);
    if (!condition || !Take("?")) return condition;
    NodePtr yes = Ternary();
    if (!Take(":")) return nullptr;
    // The last branch is parsed as a full ternary, so "a ? 0 : b ? 1 : 2" groups as a ? 0 : (b ? 1
    // : 2).
    return Make("?", {condition, yes, Ternary()});
  }

  // Binary operators by level, loosest first.
  NodePtr Binary(std::size_t level) {
    static const std::vector<std::vector<std::string_view>> kLevels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == kLevels.size()) return Unary();
    NodePtr left = Binary(level + 1);
    while (left) {
      std::optional<std::string_view> found;
      for (std::string_view op : kLevels[level])
        if (Take(op)) {
          found = op;
          break;
        }
      if (!found) break;
      // Folding into left makes the operators left-associative: 7 - 3 - 2 is (7 - 3) - 2 = 2. A
      // missing right operand turns left null and ends the loop.
      left = Make(std::string(*found), {left, Binary(level + 1)});
    }
    return left;
  }

  NodePtr Unary() {
    // The operand is a Unary, so "!" binds tighter than any binary operator: "!n == 0" means (!n)
    // == 0.
    if (Take("!")) return Make("!", {Unary()});
    if (Take("(")) {
      NodePtr inner = Ternary();
      return Take(")") ? inner : nullptr;
    }
    Skip();
    if (Take("n")) return Make("n", {});
    if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      auto node = std::make_shared<Node>();
      node->op = "#";
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
        node->number = node->number * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
      return node;
    }
    return nullptr;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The text after "name=" up to the next ";", or none.
std::optional<std::string_view> Field(std::string_view value, std::string_view name) {
  for (std::size_t at = value.find(name); at != std::string_view::npos;
       at = value.find(name, at + 1)) {
    std::size_t pos = at + name.size();
    while (pos < value.size() && value[pos] == ' ')
      ++pos;
    // A hit inside a longer word is passed over. In "nplurals=2; plural=n" the search for "plural"
    // first hits at index 1, where "s" follows, then at index 12, where "=" does.
    if (pos >= value.size() || value[pos] != '=') continue;
    const std::size_t end = value.find(';', pos + 1);
    return value.substr(pos + 1, end == std::string_view::npos ? end : end - pos - 1);
  }
  return std::nullopt;
}

}  // namespace

TPluralRule ParsePluralForms(std::string_view value) {
  const auto count = Field(value, "nplurals");
  const auto expression = Field(value, "plural");
  if (!count || !expression) return {};
  const NodePtr countNode = Parser(*count).Whole();
  const NodePtr root = Parser(*expression).Whole();
  // The count has to reduce to a plain non-zero number; an expression such as "1+1" is refused.
  if (!countNode || !root || countNode->op != "#" || countNode->number == 0) return {};
  const std::uint64_t forms = countNode->number;
  // The captured pointer keeps the tree alive, and nodes own their strings, so the rule does not
  // depend on the parsed text. With nplurals=2 and n != 1, a count of 1 gives form 0 and 5 gives
  // form 1; a result of 2 or more would fall back to 0.
  return [root, forms](std::uint64_t n) {
    const std::uint64_t form = Eval(*root, n);
    return static_cast<std::size_t>(form < forms ? form : 0);
  };
}

}  // namespace korvel
