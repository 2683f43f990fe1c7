/*
 * Turns the text of a filter into a tree and evaluates that tree over a room's listed properties
 * with three-valued logic. Filter::Parse settles blank and overlong texts itself and hands the
 * rest to Parser, which first splits the whole text into tokens and then builds the nodes by
 * recursive descent, one method per level of precedence. Filter::Matches walks the finished tree,
 * resolving operands against the properties as it goes. An unknown result travels up through the
 * operators and counts as no match only at the root.
 */
#include "platform/realtime/filter.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace realtime {

namespace {

enum class Tri { False, True, Unknown };
// Unknown stays unknown when negated, so NOT (C0 = 5) does not match a room that lists no C0.
Tri Not(Tri a) { return a == Tri::Unknown ? a : (a == Tri::True ? Tri::False : Tri::True); }
// False wins over unknown, because the other side could not make the result true. The order of the
// tests matters for that.
Tri And(Tri a, Tri b) {
  if (a == Tri::False || b == Tri::False) return Tri::False;
  if (a == Tri::Unknown || b == Tri::Unknown) return Tri::Unknown;
  return Tri::True;
}
// The mirror of And: one true side is enough, even beside an unknown one.
Tri Or(Tri a, Tri b) {
  if (a == Tri::True || b == Tri::True) return Tri::True;
  if (a == Tri::Unknown || b == Tri::Unknown) return Tri::Unknown;
  return Tri::False;
}

struct Operand {
  enum Kind { Property, Number, Text } kind = Number;
  // For a number this keeps its spelling, which Primary uses in its error message.
  std::string text;  // property name or text
  double number = 0;
};

// A resolved operand: a number, a text or unknown.
struct Scalar {
  bool known = false;
  bool isText = false;
  double number = 0;
  std::string text;
};

// Yields a known scalar for literals and for properties holding a number, text or bool. A bool
// counts as 1 or 0, so C1 = 1 matches a listed true. An absent property, or a value of another
// type, gives the default Scalar, which is unknown.
Scalar Resolve(const Operand& o, const Properties& props) {
  Scalar s;
  if (o.kind == Operand::Number) return {true, false, o.number, {}};
  if (o.kind == Operand::Text) return {true, true, 0, o.text};
  auto it = props.find(o.text);
  if (it == props.end()) return s;
  const engine::Value& v = it->second;
  if (v.IsInt() || v.IsReal()) return {true, false, v.AsReal(), {}};
  if (v.IsText()) return {true, true, 0, v.AsText()};
  if (v.IsBool()) return {true, false, v.AsBool() ? 1.0 : 0.0, {}};
  return s;
}

enum class Cmp { Eq, Ne, Lt, Le, Gt, Ge };

// Reduces both sides to a three-way result c (-1, 0 or 1) and tests it against the operator. Texts
// are ordered by std::string, so case matters: 'Z' sorts before 'a'.
Tri Compare(const Scalar& a, Cmp op, const Scalar& b) {
  if (!a.known || !b.known || a.isText != b.isText) return Tri::Unknown;
  int c;
  if (a.isText)
    c = a.text < b.text ? -1 : (a.text > b.text ? 1 : 0);
  else
    c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  bool r = false;
  switch (op) {
    case Cmp::Eq: r = c == 0; break;
    case Cmp::Ne: r = c != 0; break;
    case Cmp::Lt: r = c < 0; break;
    case Cmp::Le: r = c <= 0; break;
    case Cmp::Gt: r = c > 0; break;
    case Cmp::Ge: r = c >= 0; break;
  }
  return r ? Tri::True : Tri::False;
}

}  // namespace

// One node of the tree; the kind decides which fields are used. AndNode and OrNode use left and
// right, NotNode only left, CompareNode a, op and b, and BetweenNode a, b and c. Eval follows the
// children without a null check, so the parser must never hand out a node with a missing child.
struct Filter::Node {
  enum Kind { AndNode, OrNode, NotNode, CompareNode, BetweenNode } kind = CompareNode;
  std::unique_ptr<Node> left, right;
  Operand a, b, c;
  Cmp op = Cmp::Eq;

  Tri Eval(const Properties& p) const {
    switch (kind) {
      case AndNode: return And(left->Eval(p), right->Eval(p));
      case OrNode: return Or(left->Eval(p), right->Eval(p));
      case NotNode: return Not(left->Eval(p));
      case CompareNode: return Compare(Resolve(a, p), op, Resolve(b, p));
      // Both bounds are inclusive. With C0 BETWEEN 18 AND 22 and C0 = 22, the tests 22 >= 18 and
      // 22 <= 22 are both true. With the bounds swapped, 20 fails 20 >= 22 and the result is
      // false.
      case BetweenNode: {
        const Scalar v = Resolve(a, p);
        return And(Compare(v, Cmp::Ge, Resolve(b, p)), Compare(v, Cmp::Le, Resolve(c, p)));
      }
    }
    return Tri::Unknown;
  }
};

namespace {

struct Token {
  enum Kind { Word, Number, Text, Symbol, End } kind = End;
  std::string text;
  double number = 0;
};

// Compares keywords without regard to case. The casts are needed because toupper is undefined for
// negative char values.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Precedence rises from OrExpr through AndExpr and NotExpr to Primary, so a = 1 OR b = 2 AND c = 3
// groups as a = 1 OR (b = 2 AND c = 3). The parser keeps only a view of the text, which must
// outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : m_text(text) {}

  std::unique_ptr<Filter::Node> Run(std::string& error) {
    if (!Lex()) {
      error = m_error;
      return nullptr;
    }
    auto node = OrExpr(0);
    // A complete condition followed by more tokens is an error: C0 = 1 C1 = 2 stops at C1.
    if (node && Peek().kind != Token::End) Fail("unexpected '" + Peek().text + "'");
    if (!m_error.empty()) {
      error = m_error;
      return nullptr;
    }
    return node;
  }

 private:
  // Limits the recursion caused by parentheses and NOT, which share one count: 32 levels pass and
  // the 33rd fails. Chains of AND and OR are built in loops and do not add to it.
  static constexpr int kMaxDepth = 32;

  bool Lex() {
    std::size_t i = 0;
    while (i < m_text.size()) {
      const char ch = m_text[i];
      if (std::isspace(static_cast<unsigned char>(ch))) {
        ++i;
      } else if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
        std::size_t j = i;
        while (j < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[j])) || m_text[j] == '_')) ++j;
        m_tokens.push_back({Token::Word, std::string(m_text.substr(i, j - i))});
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.') {
        // A minus sign always starts a number, as there is no arithmetic. Exponents are not read:
        // 1e5 becomes the number 1 and the word e5.
        std::size_t j = i + 1;
        while (j < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[j])) || m_text[j] == '.')) ++j;
        Token t{Token::Number, std::string(m_text.substr(i, j - i))};
        auto [end, ec] = std::from_chars(m_text.data() + i, m_text.data() + j, t.number);
        // The run of digits and dots must be used up completely. For 1.2.3, from_chars stops at
        // the second dot, so the number is refused.
        if (ec != std::errc() || end != m_text.data() + j) return Fail("a bad number '" + t.text + "'");
        m_tokens.push_back(std::move(t));
        i = j;
      } else if (ch == '\'') {
        std::string s;
        std::size_t j = i + 1;
        for (;; ++j) {
          if (j >= m_text.size()) return Fail("an unterminated text");
          if (m_text[j] == '\'') {
            // A doubled quote stands for one quote inside the text: 'it''s' reads as it's.
            if (j + 1 < m_text.size() && m_text[j + 1] == '\'') {
              s.push_back('\'');
              ++j;
              continue;
            }
            break;
          }
          s.push_back(m_text[j]);
        }
        m_tokens.push_back({Token::Text, std::move(s)});
        i = j + 1;
      } else {
        static constexpr std::string_view kTwo[] = {"<=", ">=", "<>", "!="};
        std::string sym(1, ch);
        // Two-character symbols are tried first, or <= would split into < and =. A lone ! is in
        // neither list and fails below.
        for (auto two : kTwo)
          if (m_text.substr(i, 2) == two) sym = std::string(two);
        if (sym.size() == 1 && std::string_view("=<>()").find(ch) == std::string_view::npos)
          return Fail(std::string("an unexpected character '") + ch + "'");
        m_tokens.push_back({Token::Symbol, sym});
        i += sym.size();
      }
    }
    m_tokens.push_back({Token::End, "end"});
    return true;
  }

  const Token& Peek() const { return m_tokens[m_pos]; }
  // Never steps past the End token, so Peek always has a valid token to return.
  Token Next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
  bool IsWord(std::string_view w) const { return Peek().kind == Token::Word && IEquals(Peek().text, w); }
  bool IsSymbol(std::string_view s) const { return Peek().kind == Token::Symbol && Peek().text == s; }
  // Keeps the first error only, so later failures while unwinding cannot hide the cause. It
  // returns false for the bool callers; those that build nodes add nullptr after a comma.
  bool Fail(std::string why) {
    if (m_error.empty()) m_error = std::move(why);
    return false;
  }

  std::unique_ptr<Filter::Node> Binary(Filter::Node::Kind kind, std::unique_ptr<Filter::Node> l,
                                       std::unique_ptr<Filter::Node> r) {
    // A failed side makes the whole node null, which ends the caller's loop and carries the
    // failure up.
    if (!l || !r) return nullptr;
    auto n = std::make_unique<Filter::Node>();
    n->kind = kind, n->left = std::move(l), n->right = std::move(r);
    return n;
  }

  std::unique_ptr<Filter::Node> OrExpr(int depth) {
    if (depth > kMaxDepth) return Fail("a filter nested too deeply"), nullptr;
    auto left = AndExpr(depth);
    while (left && IsWord("OR")) {
      Next();
      left = Binary(Filter::Node::OrNode, std::move(left), AndExpr(depth));
    }
    return left;
  }
  std::unique_ptr<Filter::Node> AndExpr(int depth) {
    auto left = NotExpr(depth);
    // The AND inside a BETWEEN never gets here, because Primary has already consumed it. In C0
    // BETWEEN 1 AND 5 AND C1 = 2 only the second AND joins two conditions.
    while (left && IsWord("AND")) {
      Next();
      left = Binary(Filter::Node::AndNode, std::move(left), NotExpr(depth));
    }
    return left;
  }
  // NOT binds tighter than AND but looser than a comparison: NOT a = 1 AND b = 2 means (NOT a = 1)
  // AND b = 2.
  std::unique_ptr<Filter::Node> NotExpr(int depth) {
    if (depth > kMaxDepth) return Fail("a filter nested too deeply"), nullptr;
    if (IsWord("NOT")) {
      Next();
      auto inner = NotExpr(depth + 1);
      if (!inner) return nullptr;
      auto n = std::make_unique<Filter::Node>();
      n->kind = Filter::Node::NotNode, n->left = std::move(inner);
      return n;
    }
    return Primary(depth);
  }
  // Parentheses group whole conditions, not operands, so (C0) = 5 fails for lack of a comparison
  // after C0.
  std::unique_ptr<Filter::Node> Primary(int depth) {
    if (IsSymbol("(")) {
      Next();
      auto inner = OrExpr(depth + 1);
      if (!inner) return nullptr;
      if (!IsSymbol(")")) return Fail("a missing ')'"), nullptr;
      Next();
      return inner;
    }
    auto n = std::make_unique<Filter::Node>();
    if (!ReadOperand(n->a)) return nullptr;
    if (IsWord("BETWEEN")) {
      Next();
      n->kind = Filter::Node::BetweenNode;
      if (!ReadOperand(n->b)) return nullptr;
      if (!IsWord("AND")) return Fail("BETWEEN without AND"), nullptr;
      Next();
      if (!ReadOperand(n->c)) return nullptr;
      return n;
    }
    static constexpr std::pair<std::string_view, Cmp> kOps[] = {
        {"=", Cmp::Eq}, {"<>", Cmp::Ne}, {"!=", Cmp::Ne}, {"<", Cmp::Lt}, {"<=", Cmp::Le}, {">", Cmp::Gt}, {">=", Cmp::Ge}};
    for (auto& [sym, op] : kOps)
      if (IsSymbol(sym)) {
        Next();
        n->kind = Filter::Node::CompareNode, n->op = op;
        if (!ReadOperand(n->b)) return nullptr;
        return n;
      }
    return Fail("a comparison expected after '" + n->a.text + "'"), nullptr;
  }
  bool ReadOperand(Operand& o) {
    const Token t = Next();
    switch (t.kind) {
      case Token::Word:
        // The keywords cannot be property names in any case, but quoted they are ordinary texts.
        if (IEquals(t.text, "AND") || IEquals(t.text, "OR") || IEquals(t.text, "NOT") || IEquals(t.text, "BETWEEN"))
          return Fail("a value expected before " + t.text);
        o = {Operand::Property, t.text};
        return true;
      case Token::Number: o = {Operand::Number, t.text, t.number}; return true;
      case Token::Text: o = {Operand::Text, t.text}; return true;
      default: return Fail("a value expected before '" + t.text + "'");
    }
  }

  std::string_view m_text;
  std::vector<Token> m_tokens;
  std::size_t m_pos = 0;
  std::string m_error;
};

}  // namespace

// These are defaulted here because Node is complete only in this file, and unique_ptr needs the
// complete type to destroy it.
Filter::Filter() = default;
Filter::~Filter() = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

std::optional<Filter> Filter::Parse(std::string_view text, std::string* error) {
  Filter f;
  bool blank = true;
  for (char ch : text) blank = blank && std::isspace(static_cast<unsigned char>(ch));
  // A blank text leaves the root null, which Matches takes as true. This comes before the length
  // check, so blank text of any length is accepted.
  if (blank) return f;
  if (text.size() > kMaxFilterSize) {
    if (error) *error = "the filter is too long";
    return std::nullopt;
  }
  std::string why;
  f.m_root = Parser(text).Run(why);
  if (!f.m_root) {
    if (error) *error = why.empty() ? "a bad filter" : why;
    return std::nullopt;
  }
  return f;
}

bool Filter::Matches(const Properties& listed) const { return !m_root || m_root->Eval(listed) == Tri::True; }

}  // namespace realtime
