// Filter conditions to bound SQL, and the reader of filter texts.
#include "data/query/filter_expr.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/db/dialect.h"
#include "data/query/sql_text.h"

namespace radod::data::query {
namespace {

// Each operator carries its surrounding blanks, so callers join "lhs" + op + param without adding
// spaces.
const char* OpText(CompareOp op) {
  switch (op) {
    case CompareOp::Eq:
      return " = ";
    case CompareOp::Ne:
      return " <> ";
    case CompareOp::Lt:
      return " < ";
    case CompareOp::Gt:
      return " > ";
    case CompareOp::Le:
      return " <= ";
    case CompareOp::Ge:
      return " >= ";
  }
  return " = ";
}

// Memo counts as text here, so it takes part in UPPER() folding and prefix ranges like String.
bool IsText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

// Walks one FilterNode tree depth-first, appending SQL to out_.where and collecting bound values.
// Run moves out_ away, so an instance serves one compile only.
class Compiler {
 public:
  Compiler(const std::vector<FieldDef>& columns, bool caseInsensitive)
      : columns_(columns), caseInsensitive_(caseInsensitive) {}

  CompiledFilter Run(const FilterNode& node) {
    Emit(node);
    return std::move(out_);
  }

 private:
  // Names are numbered by position in values: the first bound value is ":F1", the second ":F2", so
  // the name always matches the value's place in the list.
  std::string Param(Value value) {
    out_.values.push_back(std::move(value));
    return ":F" + std::to_string(out_.values.size());
  }

  // The column's own spelling, not the condition's, is what goes into the SQL. Only names found
  // among the columns ever reach the text.
  const FieldDef& Column(std::string_view name) const {
    for (const FieldDef& c : columns_)
      if (IEquals(c.name, name)) return c;
    throw RadodError(ec::FieldNotFound, {name});
  }

  void Emit(const FilterNode& node) {
    switch (node.kind) {
      case FilterNode::Kind::NoRows:
        out_.where += "1 = 0";
        return;
      case FilterNode::Kind::Condition:
        EmitCondition(node.condition);
        return;
      case FilterNode::Kind::Not:
        out_.where += "NOT (";
        Emit(node.children.at(0));
        out_.where += ")";
        return;
      case FilterNode::Kind::And:
      case FilterNode::Kind::Or: {
        const bool isAnd = node.kind == FilterNode::Kind::And;
        // An empty And compiles to the always-true "1 = 1" and an empty Or to the always-false "1
        // = 0". Each non-empty join is parenthesized, so nested And/Or keep their grouping.
        if (node.children.empty()) {
          out_.where += isAnd ? "1 = 1" : "1 = 0";
          return;
        }
        out_.where += "(";
        for (size_t i = 0; i < node.children.size(); ++i) {
          if (i > 0) out_.where += isAnd ? " AND " : " OR ";
          Emit(node.children[i]);
        }
        out_.where += ")";
        return;
      }
    }
  }

  void EmitCondition(const FilterCondition& c) {
    const FieldDef& column = Column(c.field);
    // A null stays null without coercion. Any other value is brought into the column's type before
    // binding.
    Value value = c.value.IsNull() ? Value() : CoerceToField(column, c.value);
    std::string lhs = column.name;
    const bool text = IsText(column.type);
    // Both sides are folded: the column goes through UPPER() in SQL and the bound text is
    // upper-cased here, so 'ab' matches a stored "Ab".
    if (text && caseInsensitive_) {
      lhs = "UPPER(" + lhs + ")";
      if (!value.IsNull()) value = Value(UpperText(value.Get<std::string>()));
    }
    // The null tests use IS [NOT] NULL and bind nothing. An ordering comparison against null
    // becomes "1 = 0" and matches no row.
    if (value.IsNull()) {
      if (c.op == CompareOp::Eq)
        out_.where += lhs + " IS NULL";
      else if (c.op == CompareOp::Ne)
        out_.where += lhs + " IS NOT NULL";
      else
        out_.where += "1 = 0";
      return;
    }
    // A prefix on field NAME with value "AB" becomes (NAME >= :F1 AND NAME <= :F2), with :F1 =
    // "AB" and :F2 = "AB" plus db::kSortLastChar; Ne wraps the range in NOT. A prefix on non-text
    // columns or with other operators falls through to a plain comparison.
    if (c.prefix && text && (c.op == CompareOp::Eq || c.op == CompareOp::Ne)) {
      const std::string& start = value.Get<std::string>();
      const std::string low = Param(Value(start));
      const std::string high = Param(Value(start + std::string(db::kSortLastChar)));
      const std::string range = "(" + lhs + " >= " + low + " AND " + lhs + " <= " + high + ")";
      out_.where += c.op == CompareOp::Eq ? range : "NOT " + range;
      return;
    }
    out_.where += lhs + OpText(c.op) + Param(std::move(value));
  }

  const std::vector<FieldDef>& columns_;
  bool caseInsensitive_;
  CompiledFilter out_;
};

// --- Reading filter texts -----------------------------------------------------------------

enum class Tok { Name, Text, Number, Op, Open, Close, End };

struct Lexeme {
  Tok kind = Tok::End;
  std::string text;
};

// Recursive descent over one token of lookahead held in cur_; the constructor reads the first
// token. Precedence from loosest to tightest is OR, AND, then NOT and parentheses.
class FilterReader {
 public:
  explicit FilterReader(std::string_view text) : text_(text) { Advance(); }

  // Trailing tokens after a complete expression, such as an unmatched ")", raise the filter error.
  FilterNode Read() {
    FilterNode node = ReadOr();
    if (cur_.kind != Tok::End) Fail();
    return node;
  }

 private:
  [[noreturn]] void Fail() const { throw RadodError(ec::FilterExpression, {text_}); }

  bool IsWord(std::string_view w) const { return cur_.kind == Tok::Name && IEquals(cur_.text, w); }

  // Skips blanks, tabs and line breaks. At the end of the text cur_ stays the default End token.
  void Advance() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n'))
      ++pos_;
    cur_ = {};
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    const size_t start = pos_;
    if (c == '(' || c == ')') {
      cur_.kind = c == '(' ? Tok::Open : Tok::Close;
      ++pos_;
    } else if (c == '\'') {
      cur_.kind = Tok::Text;
      // A doubled quote inside quoted text yields one quote: 'O''Brien' reads as O'Brien. Text
      // that ends before the closing quote fails.
      for (++pos_;; ++pos_) {
        if (pos_ >= text_.size()) Fail();
        if (text_[pos_] == '\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            cur_.text.push_back('\'');
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        cur_.text.push_back(text_[pos_]);
      }
    } else if (c == '<' || c == '>' || c == '=' || c == '!') {
      cur_.kind = Tok::Op;
      ++pos_;
      // Takes a second character for "<=", ">=", "==", "!=" and "<>". A lone "!" is rejected here,
      // and other spellings are rejected later by ReadOp.
      if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>'))) ++pos_;
      cur_.text = std::string(text_.substr(start, pos_ - start));
      if (cur_.text == "!") Fail();
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      cur_.kind = Tok::Number;
      ++pos_;
      while (pos_ < text_.size() &&
             ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.' ||
              text_[pos_] == 'E' || text_[pos_] == 'e'))
        ++pos_;
      cur_.text = std::string(text_.substr(start, pos_ - start));
    } else if (IsSqlName(std::string_view(&c, 1))) {
      cur_.kind = Tok::Name;
      while (pos_ < text_.size() &&
             (IsSqlName(text_.substr(start, pos_ - start + 1)) || text_[pos_] == '.'))
        ++pos_;
      cur_.text = std::string(text_.substr(start, pos_ - start));
    } else {
      Fail();
    }
  }

  // Operands joined by OR form one flat Or node. A single operand is returned unwrapped, so "A =
  // 1" yields a bare condition.
  FilterNode ReadOr() {
    std::vector<FilterNode> parts{ReadAnd()};
    while (IsWord("OR")) {
      Advance();
      parts.push_back(ReadAnd());
    }
    return parts.size() == 1 ? std::move(parts[0])
                             : FilterNode::Join(FilterNode::Kind::Or, std::move(parts));
  }

  FilterNode ReadAnd() {
    std::vector<FilterNode> parts{ReadUnary()};
    while (IsWord("AND")) {
      Advance();
      parts.push_back(ReadUnary());
    }
    return parts.size() == 1 ? std::move(parts[0])
                             : FilterNode::Join(FilterNode::Kind::And, std::move(parts));
  }

  // NOT applies to the next unary only, so "NOT A = 1 AND B = 2" negates the first condition. A
  // parenthesis restarts at OR level.
  FilterNode ReadUnary() {
    if (IsWord("NOT")) {
      Advance();
      return FilterNode::Join(FilterNode::Kind::Not, {ReadUnary()});
    }
    if (cur_.kind == Tok::Open) {
      Advance();
      FilterNode inner = ReadOr();
      if (cur_.kind != Tok::Close) Fail();
      Advance();
      return inner;
    }
    return ReadCondition();
  }

  FilterNode ReadCondition() {
    // A condition must open with a field name, and the word NULL is not accepted as one.
    if (cur_.kind != Tok::Name || IsWord("NULL")) Fail();
    FilterCondition c;
    c.field = cur_.text;
    Advance();
    if (IsWord("IS")) {
      Advance();
      c.op = CompareOp::Eq;
      if (IsWord("NOT")) {
        c.op = CompareOp::Ne;
        Advance();
      }
      if (!IsWord("NULL")) Fail();
      Advance();
      return FilterNode::Of(std::move(c));
    }
    if (cur_.kind != Tok::Op) Fail();
    c.op = ReadOp(cur_.text);
    Advance();
    // Only an "=" comparison turns a trailing "*" into a prefix: NAME = 'AB*' gives prefix "AB".
    // With "<>" the star stays part of the literal.
    if (cur_.kind == Tok::Text) {
      std::string value = cur_.text;
      if (c.op == CompareOp::Eq && !value.empty() && value.back() == '*') {
        value.pop_back();
        c.prefix = true;
      }
      c.value = Value(std::move(value));
    } else if (cur_.kind == Tok::Number) {
      // Integers are tried first, then floats, so "3" binds as an integer and "3.5" as a double.
      if (auto i = TryParseInt(cur_.text))
        c.value = Value(*i);
      else if (auto d = TryParseFloat(cur_.text))
        c.value = Value(*d);
      else
        Fail();
    } else if (!IsWord("NULL")) {
      Fail();
    }
    // Consumes the literal in each branch, including NULL, which leaves the value null.
    Advance();
    return FilterNode::Of(std::move(c));
  }

  CompareOp ReadOp(const std::string& op) const {
    if (op == "=") return CompareOp::Eq;
    if (op == "<>" || op == "!=") return CompareOp::Ne;
    if (op == "<") return CompareOp::Lt;
    if (op == ">") return CompareOp::Gt;
    if (op == "<=") return CompareOp::Le;
    if (op == ">=") return CompareOp::Ge;
    Fail();
  }

  // A view into the caller's text, so that text must live as long as the reader; ParseFilterText
  // keeps it alive for the whole call.
  std::string_view text_;
  size_t pos_ = 0;
  Lexeme cur_;
};

}  // namespace

CompiledFilter CompileFilter(const FilterNode& node, const std::vector<FieldDef>& columns,
                             bool caseInsensitive) {
  return Compiler(columns, caseInsensitive).Run(node);
}

FilterNode ParseFilterText(std::string_view text) { return FilterReader(text).Read(); }

}  // namespace radod::data::query
