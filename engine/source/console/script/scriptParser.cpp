/*
 * Builds statement and expression nodes in a ScriptUnit from the tokens of a script.
 * ScriptParser::parse tokenizes the text, runs one Parser over it and copies out the line and
 * reason on failure. Statements call parseExpression, which descends through the ternary, the
 * binary levels, prefix operators and postfix operators to parsePrimary. Errors are not thrown:
 * the first one sets mFailed, and the loops and parse methods test that flag so the recursion
 * unwinds. Nest limits how deep the parser recurses, while seal and parseNew limit the height of
 * the tree it builds.
 */
#include "console/script/scriptParser.h"

#include "core/stringTable.h"

namespace {

// Serves a single parse: it takes over the tokens but only refers to the unit, which must outlive
// it.
class Parser {
public:
  // Local variables outside functions get their slots from the unit's top scope. The token list
  // must hold at least one token, since peek and advance rely on a last one.
  Parser(std::vector<Token>&& tokens, ScriptUnit& unit)
      : mTokens(std::move(tokens)), mUnit(unit), mScope(&unit.topScope()) {}

  bool run() {
    while (!failed() && peek().kind != TokenKind::End) {
      // Function declarations are handled only in this loop; parseStatement refuses the keyword,
      // which is what keeps them out of blocks and bodies.
      if (peek().kind == TokenKind::KwFunction) {
        ScriptStmt* s = parseFunction();
        if (s)
          mUnit.topStatements().push_back(s);
      } else {
        ScriptStmt* s = parseStatement();
        // Null is normal here: a lone ';' and a break outside a loop leave nothing to run.
        if (s)
          mUnit.topStatements().push_back(s);
      }
    }
    return !failed();
  }

  S32 errorLine() const { return mErrorLine; }
  const std::string& errorReason() const { return mErrorReason; }

private:
  // ---- tokens
  const Token& peek(S32 ahead = 0) const {
    // Reading past the end gives the last token again, so callers can look at the next token
    // without a bounds check.
    dsize_t i = mPos + dsize_t(ahead);
    return i < mTokens.size() ? mTokens[i] : mTokens.back();
  }
  bool at(TokenKind kind) const { return peek().kind == kind; }
  // Stops on the last token instead of stepping past it. The returned reference stays good after
  // the move, because mTokens is not changed once the parser is constructed.
  const Token& advance() {
    const Token& t = peek();
    if (mPos < mTokens.size() - 1)
      ++mPos;
    return t;
  }
  bool accept(TokenKind kind) {
    if (!at(kind))
      return false;
    advance();
    return true;
  }
  // On a mismatch no token is consumed, so fail can name the token that stands in the way.
  bool expect(TokenKind kind, const char* what) {
    if (accept(kind))
      return true;
    std::string reason = "expected ";
    reason += what;
    fail(reason);
    return false;
  }
  bool failed() const { return mFailed; }
  // Only the first error is kept; calls to fail made while the recursion unwinds are ignored, or
  // they would hide the real cause.
  void fail(const std::string& reason) {
    if (mFailed)
      return;
    mFailed = true;
    const Token& t = peek();
    mErrorLine = t.line;
    // The lexer's own reason says more than "expected ...", so it replaces the parser's. Otherwise
    // the message takes the form: expected ';' before 'token'.
    if (t.kind == TokenKind::Error) {
      mErrorReason = t.text;
    } else {
      mErrorReason = reason;
      mErrorReason += " before '";
      mErrorReason += ScriptLexer::describe(t);
      mErrorReason += "'";
    }
  }

  // ---- nesting
  struct Nest {
    // Holds one level of mDepth for as long as the object lives. Level 256 is still accepted and
    // 257 fails. The count goes up even when the parse has failed, so that the destructor's
    // decrement always matches; callers must test failed() right after constructing one.
    explicit Nest(Parser& p) : parser(p) {
      if (++parser.mDepth > ScriptParser::MaxNesting && !parser.mFailed) {
        parser.mFailed = true;
        parser.mErrorLine = parser.peek().line;
        parser.mErrorReason = "too deeply nested";
      }
    }
    ~Nest() { --parser.mDepth; }
    Parser& parser;
  };

  ScriptExpr* node(ExprKind kind, S32 line) { return mUnit.newExpr(kind, line); }
  // Records the height of a new node from its children; a tree too tall is an error.
  ScriptExpr* seal(ScriptExpr* e) {
    S32 d = 0;
    auto take = [&d](const ScriptExpr* c) {
      if (c && c->depth > d)
        d = c->depth;
    };
    // A link of an operator chain (1 + 2 + 3 ...) is as high as the chain below it: the
    // evaluator walks a chain, so only real nesting counts.
    const ScriptChain chain = scriptChainFamily(e);
    // In 1 + 2 + 3 the outer node is a link, because its left operand belongs to the same chain
    // family.
    const bool link = chain != ScriptChain::None && scriptChainFamily(e->a) == chain;
    if (!link)
      take(e->a);
    take(e->b);
    take(e->c);
    for (const ScriptExpr* c : e->list)
      take(c);
    e->depth = d + 1;
    // A link must still be at least as high as the chain below it, but adds no level for it.
    // Without this, deep nesting inside an early operand would be forgotten further up the chain.
    if (link && e->a->depth > e->depth)
      e->depth = e->a->depth;
    // Nest cannot see trees that grow in a loop, as postfix operators do in parsePostfix, so the
    // height is checked as well. The error gets the node's line, not that of the next token.
    if (e->depth > ScriptParser::MaxNesting && !mFailed) {
      mFailed = true;
      mErrorLine = e->line;
      mErrorReason = "too deeply nested";
    }
    return e;
  }
  static StringTableEntry intern(const std::string& s) { return StringTable->insert(s.c_str()); }

  // ---- statements
  ScriptStmt* parseFunction() {
    S32 line = advance().line;   // 'function'
    if (!at(TokenKind::Identifier)) {
      fail("expected a function name");
      return nullptr;
    }
    // The declaration is created in the unit before its name and body are known, so a failed parse
    // can leave it there half filled.
    ScriptFunctionDecl* fn = mUnit.newFunction();
    fn->line = line;
    std::string first = advance().text;
    // The first word is a namespace only if '::' follows: Foo::bar gives nsName Foo and name bar,
    // while plain bar leaves nsName unset.
    if (accept(TokenKind::ColonColon)) {
      if (!at(TokenKind::Identifier)) {
        fail("expected a function name");
        return nullptr;
      }
      fn->nsName = intern(first);
      fn->name = intern(advance().text);
    } else {
      fn->name = intern(first);
    }
    if (!expect(TokenKind::LParen, "'('"))
      return nullptr;
    // From here the function's own scope hands out slots. The code below leaves its loops with
    // break and does not return until the outer scope and loop depth are restored.
    ScriptScope* outer = mScope;
    mScope = &fn->scope;
    S32 outerLoops = mLoopDepth;
    mLoopDepth = 0;
    if (!at(TokenKind::RParen)) {
      do {
        // A trailing comma ends up here too: after "(%a," a ')' is not a parameter and fails.
        if (!at(TokenKind::LocalVar)) {
          fail("expected a %parameter");
          break;
        }
        // params keeps the slots in the order of declaration, so its index is the argument's
        // position. Parameters claim their slots before any variable of the body.
        fn->params.push_back(mScope->slotFor(intern(advance().text)));
      } while (accept(TokenKind::Comma));
    }
    if (!failed() && expect(TokenKind::RParen, "')'") && expect(TokenKind::LBrace, "'{'")) {
      // Testing for End stops the loop when the closing brace is missing; the expect below then
      // reports it.
      while (!failed() && !at(TokenKind::RBrace) && !at(TokenKind::End)) {
        ScriptStmt* s = parseStatement();
        if (s)
          fn->body.push_back(s);
      }
      expect(TokenKind::RBrace, "'}'");
    }
    mScope = outer;
    mLoopDepth = outerLoops;
    ScriptStmt* s = mUnit.newStmt(StmtKind::Function, line);
    s->function = fn;
    return s;
  }

  // Returns null for an empty statement, for a break or continue outside a loop, and after most
  // errors. Lists skip the null, but the body of an if or a loop can be null in a valid tree.
  ScriptStmt* parseStatement() {
    Nest nest(*this);
    if (failed())
      return nullptr;
    const Token& t = peek();
    S32 line = t.line;
    switch (t.kind) {
      case TokenKind::Semicolon:
        advance();
        return nullptr;
      case TokenKind::LBrace: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::Block, line);
        parseStatementsUntilBrace(s->list);
        return s;
      }
      case TokenKind::KwIf: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::If, line);
        s->expr = parseCondition();
        s->body = parseStatement();
        // An else joins the nearest if: in "if (a) if (b) x(); else y();" the inner call takes the
        // else before the outer one can look for it.
        if (accept(TokenKind::KwElse))
          s->elseBody = parseStatement();
        return s;
      }
      case TokenKind::KwWhile: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::While, line);
        s->expr = parseCondition();
        s->body = parseLoopBody();
        return s;
      }
      case TokenKind::KwDo: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::DoWhile, line);
        s->body = parseLoopBody();
        if (expect(TokenKind::KwWhile, "'while'")) {
          s->expr = parseCondition();
          expect(TokenKind::Semicolon, "';'");
        }
        return s;
      }
      case TokenKind::KwFor: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::For, line);
        if (!expect(TokenKind::LParen, "'('"))
          return nullptr;
        // Each of the three parts may be left out, so "for (;;)" is valid and leaves init, expr
        // and step as newStmt made them.
        if (!at(TokenKind::Semicolon))
          s->init = parseExpression();
        expect(TokenKind::Semicolon, "';'");
        if (!at(TokenKind::Semicolon))
          s->expr = parseExpression();
        expect(TokenKind::Semicolon, "';'");
        if (!at(TokenKind::RParen))
          s->step = parseExpression();
        expect(TokenKind::RParen, "')'");
        s->body = parseLoopBody();
        return s;
      }
      case TokenKind::KwSwitch:
      case TokenKind::KwSwitchStr:
        return parseSwitch();
      case TokenKind::KwBreak:
      case TokenKind::KwContinue: {
        advance();
        // t still refers to the break or continue token although advance has moved on.
        ScriptStmt* s = mUnit.newStmt(t.kind == TokenKind::KwBreak ? StmtKind::Break : StmtKind::Continue, line);
        expect(TokenKind::Semicolon, "';'");
        // A switch does not raise mLoopDepth, so a break inside a switch is kept only if a loop
        // surrounds that switch.
        return mLoopDepth > 0 ? s : nullptr;   // outside a loop they do nothing
      }
      case TokenKind::KwReturn: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::Return, line);
        if (!at(TokenKind::Semicolon))
          s->expr = parseExpression();
        expect(TokenKind::Semicolon, "';'");
        return s;
      }
      case TokenKind::KwFunction:
        fail("functions are declared only at the top level");
        return nullptr;
      case TokenKind::KwPackage:
        fail("packages are not supported");
        return nullptr;
      case TokenKind::KwDatablock: {
        advance();
        ScriptStmt* s = mUnit.newStmt(StmtKind::Expr, line);
        // The class name follows "datablock" directly, with no "new" in between, so parseNew can
        // start at the current token.
        s->expr = parseNew(true, line);
        expect(TokenKind::Semicolon, "';'");
        return s;
      }
      default: {
        ScriptStmt* s = mUnit.newStmt(StmtKind::Expr, line);
        s->expr = parseExpression();
        expect(TokenKind::Semicolon, "';'");
        return s;
      }
    }
  }

  // mLoopDepth is raised only around the body; conditions and the parts of a for header are parsed
  // outside it.
  ScriptStmt* parseLoopBody() {
    ++mLoopDepth;
    ScriptStmt* s = parseStatement();
    --mLoopDepth;
    return s;
  }

  void parseStatementsUntilBrace(std::vector<ScriptStmt*>& out) {
    while (!failed() && !at(TokenKind::RBrace) && !at(TokenKind::End)) {
      ScriptStmt* s = parseStatement();
      if (s)
        out.push_back(s);
    }
    expect(TokenKind::RBrace, "'}'");
  }

  // Returns null only when '(' is missing. The failure is then already recorded, so the caller's
  // next parseStatement returns at once.
  ScriptExpr* parseCondition() {
    if (!expect(TokenKind::LParen, "'('"))
      return nullptr;
    ScriptExpr* e = parseExpression();
    expect(TokenKind::RParen, "')'");
    return e;
  }

  ScriptStmt* parseSwitch() {
    const Token& t = advance();
    ScriptStmt* s = mUnit.newStmt(StmtKind::Switch, t.line);
    s->stringSwitch = t.kind == TokenKind::KwSwitchStr;
    s->expr = parseCondition();
    if (!expect(TokenKind::LBrace, "'{'"))
      return nullptr;
    bool sawDefault = false;
    // End needs no test of its own here: it is neither 'case' nor 'default', so it fails in the
    // last branch.
    while (!failed() && !at(TokenKind::RBrace)) {
      ScriptSwitchCase c;
      if (accept(TokenKind::KwCase)) {
        // 'default' must be the last label and may appear once.
        if (sawDefault) {
          fail("'case' after 'default'");
          return nullptr;
        }
        // Values are parsed from the binary level, so neither '?' nor an assignment is taken and
        // the ':' is left to end the label. The word "or" is an ordinary identifier that no binary
        // level accepts: "case 1 or 2 or 3:" stores three values in one case.
        do {
          c.values.push_back(parseBinary(0));
        } while (!failed() && at(TokenKind::Identifier) && peek().text == "or" && (advance(), true));
      } else if (accept(TokenKind::KwDefault)) {
        if (sawDefault) {
          fail("a second 'default'");
          return nullptr;
        }
        sawDefault = true;
      } else {
        fail("expected 'case' or 'default'");
        return nullptr;
      }
      if (!expect(TokenKind::Colon, "':'"))
        return nullptr;
      // The body runs up to the next label. In "case 1: case 2: f();" the first case is stored
      // with an empty body, not merged with the second.
      while (!failed() && !at(TokenKind::KwCase) && !at(TokenKind::KwDefault) && !at(TokenKind::RBrace) &&
             !at(TokenKind::End)) {
        ScriptStmt* st = parseStatement();
        if (st)
          c.body.push_back(st);
      }
      s->cases.push_back(std::move(c));
    }
    expect(TokenKind::RBrace, "'}'");
    return s;
  }

  // ---- expressions
  ScriptExpr* parseExpression() {
    Nest nest(*this);
    if (failed())
      return errorNode();
    ScriptExpr* lhs = parseTernary();
    TokenKind op = peek().kind;
    if (isAssignOp(op)) {
      // Parentheses leave no node behind, so "(%a) = 1" passes this test like "%a = 1".
      if (!isLValue(lhs)) {
        fail("cannot assign to this");
        return lhs;
      }
      S32 line = advance().line;
      ScriptExpr* e = node(ExprKind::Assign, line);
      e->op = op;
      e->a = lhs;
      // Recursing on the right groups assignments from the right: %a = %b = 3 becomes %a = (%b =
      // 3). Each further assignment uses up one nesting level.
      e->b = parseExpression();
      return seal(e);
    }
    return lhs;
  }

  static bool isAssignOp(TokenKind k) {
    switch (k) {
      case TokenKind::Assign: case TokenKind::PlusAssign: case TokenKind::MinusAssign:
      case TokenKind::StarAssign: case TokenKind::SlashAssign: case TokenKind::PercentAssign:
      case TokenKind::AmpAssign: case TokenKind::BarAssign: case TokenKind::CaretAssign:
      case TokenKind::ShlAssign: case TokenKind::ShrAssign:
        return true;
      default:
        return false;
    }
  }
  static bool isLValue(const ScriptExpr* e) {
    return e && (e->kind == ExprKind::Local || e->kind == ExprKind::LocalArray || e->kind == ExprKind::Global ||
                 e->kind == ExprKind::GlobalArray || e->kind == ExprKind::Field);
  }

  // Both arms are full expressions, so a ? b : c ? d : e groups as a ? b : (c ? d : e), and an
  // assignment may stand in either arm. Only the condition is held to the binary level.
  ScriptExpr* parseTernary() {
    ScriptExpr* cond = parseBinary(0);
    if (!at(TokenKind::Question) || failed())
      return cond;
    S32 line = advance().line;
    ScriptExpr* e = node(ExprKind::Ternary, line);
    e->a = cond;
    e->b = parseExpression();
    expect(TokenKind::Colon, "':'");
    e->c = parseExpression();
    return seal(e);
  }

  // Binary levels, loosest first.
  static S32 levelOf(TokenKind k) {
    // A higher number binds tighter. Concat and its relatives lie between comparison and
    // arithmetic, so sums are worked out before joining, and joined text before it is compared.
    // The -1 matches no level and so ends the operator loop.
    switch (k) {
      case TokenKind::OrOr: return 0;
      case TokenKind::AndAnd: return 1;
      case TokenKind::Bar: return 2;
      case TokenKind::Caret: return 3;
      case TokenKind::Amp: return 4;
      case TokenKind::Eq: case TokenKind::Ne: case TokenKind::StrEq: case TokenKind::StrNe: return 5;
      case TokenKind::Lt: case TokenKind::Gt: case TokenKind::Le: case TokenKind::Ge: return 6;
      case TokenKind::Concat: case TokenKind::Spc: case TokenKind::Tab: case TokenKind::Nl: return 7;
      case TokenKind::Shl: case TokenKind::Shr: return 8;
      case TokenKind::Plus: case TokenKind::Minus: return 9;
      case TokenKind::Star: case TokenKind::Slash: case TokenKind::Percent: return 10;
      default: return -1;
    }
  }
  // Must equal the highest number levelOf returns, since this is where parseBinary hands over to
  // parseUnary.
  static constexpr S32 kTopLevel = 10;

  // Each level first parses the tighter one, then loops over its own operators. This recursion
  // takes no Nest, as it is bounded: at most 11 calls, levels 0 to 10, for each expression
  // entered.
  ScriptExpr* parseBinary(S32 level) {
    if (failed())
      return errorNode();
    ScriptExpr* lhs = level == kTopLevel ? parseUnary() : parseBinary(level + 1);
    while (!failed() && levelOf(peek().kind) == level) {
      const Token& t = advance();
      ScriptExpr* e = node(t.kind == TokenKind::AndAnd ? ExprKind::And
                           : t.kind == TokenKind::OrOr ? ExprKind::Or
                                                       : ExprKind::Binary,
                           t.line);
      e->op = t.kind;
      e->a = lhs;
      // The right operand starts one level tighter, so it cannot swallow an operator of this
      // level. That groups from the left: 10 - 4 - 3 is (10 - 4) - 3 = 3.
      e->b = level == kTopLevel ? parseUnary() : parseBinary(level + 1);
      lhs = seal(e);
    }
    return lhs;
  }

  ScriptExpr* parseUnary() {
    if (failed())
      return errorNode();
    TokenKind k = peek().kind;
    if (k == TokenKind::Minus || k == TokenKind::Not || k == TokenKind::Tilde) {
      Nest nest(*this);   // only a chain of prefix operators recurses here
      S32 line = advance().line;
      // The operand includes its postfix operators, so -%a.b negates the field and not %a.
      ScriptExpr* operand = parseUnary();
      // A minus before a number literal is folded into the constant, so -5 needs no Unary node and
      // - -5 folds back to 5. true and false lack numericLiteral, so -true stays a Unary node.
      if (k == TokenKind::Minus && operand->kind == ExprKind::Constant && operand->numericLiteral) {
        operand->constant.setNumber(-operand->constant.getNumber());
        // The text is built now, after the sign changed, as parsePrimary does for plain literals.
        operand->constant.getText();
        return operand;
      }
      ScriptExpr* e = node(ExprKind::Unary, line);
      e->op = k;
      e->a = operand;
      return seal(e);
    }
    return parsePostfix();
  }

  // Wraps the expression once for each postfix operator, from left to right: %a.b.c(1) is a
  // MethodCall c on a Field b of %a.
  ScriptExpr* parsePostfix() {
    ScriptExpr* e = parsePrimary();
    while (!failed()) {
      if (at(TokenKind::Dot)) {
        advance();
        const Token& name = peek();
        // Keywords are allowed after the dot, since their tokens carry the word as text; a field
        // may thus be called "default".
        if (name.kind != TokenKind::Identifier && !ScriptLexer::isKeyword(name.kind)) {
          fail("expected a field or method name");
          return e;
        }
        advance();
        if (at(TokenKind::LParen)) {
          ScriptExpr* call = node(ExprKind::MethodCall, name.line);
          call->a = e;
          call->name = intern(name.text);
          parseArguments(call->list);
          e = seal(call);
        } else {
          ScriptExpr* field = node(ExprKind::Field, name.line);
          field->a = e;
          field->name = intern(name.text);
          if (at(TokenKind::LBracket))
            parseIndices(field->list);
          e = seal(field);
        }
      } else if (at(TokenKind::PlusPlus) || at(TokenKind::MinusMinus)) {
        // The result of an increment is not assignable itself, so a second ++ right after the
        // first is refused here.
        if (!isLValue(e)) {
          fail("cannot increment this");
          return e;
        }
        const Token& t = advance();
        ScriptExpr* inc = node(ExprKind::PostIncDec, t.line);
        inc->op = t.kind;
        inc->a = e;
        e = seal(inc);
      } else {
        return e;
      }
    }
    return e;
  }

  void parseArguments(std::vector<ScriptExpr*>& out) {
    expect(TokenKind::LParen, "'('");
    if (!at(TokenKind::RParen)) {
      do {
        out.push_back(parseExpression());
      } while (!failed() && accept(TokenKind::Comma));
    }
    expect(TokenKind::RParen, "')'");
  }

  // Unlike an argument list, indices need at least one expression: "[]" reaches parsePrimary and
  // fails as a syntax error.
  void parseIndices(std::vector<ScriptExpr*>& out) {
    expect(TokenKind::LBracket, "'['");
    do {
      out.push_back(parseExpression());
    } while (!failed() && accept(TokenKind::Comma));
    expect(TokenKind::RBracket, "']'");
  }

  ScriptExpr* errorNode() { return node(ExprKind::Constant, peek().line); }

  ScriptExpr* parsePrimary() {
    if (failed())
      return errorNode();
    const Token& t = peek();
    S32 line = t.line;
    switch (t.kind) {
      case TokenKind::Number: {
        ScriptExpr* e = node(ExprKind::Constant, line);
        e->constant.setNumber(t.number);
        e->constant.getText();   // made once here, not at every use as text
        e->numericLiteral = true;
        advance();
        return e;
      }
      case TokenKind::String: {
        ScriptExpr* e = node(ExprKind::Constant, line);
        e->constant.setText(t.text.c_str(), t.text.size());
        advance();
        return e;
      }
      case TokenKind::Tagged: {
        ScriptExpr* e = node(ExprKind::Tagged, line);
        e->constant.setText(t.text.c_str(), t.text.size());
        advance();
        return e;
      }
      case TokenKind::KwTrue:
      case TokenKind::KwFalse: {
        ScriptExpr* e = node(ExprKind::Constant, line);
        // numericLiteral is not set here, which keeps parseUnary from folding a minus into these
        // constants.
        e->constant.setNumber(t.kind == TokenKind::KwTrue ? 1 : 0);
        advance();
        return e;
      }
      case TokenKind::LocalVar:
      case TokenKind::GlobalVar: {
        bool local = t.kind == TokenKind::LocalVar;
        StringTableEntry name = intern(t.text);
        advance();
        if (at(TokenKind::LBracket)) {
          // Array elements keep their name and index expressions but get no slot; only a plain
          // local is tied to one through the current scope.
          ScriptExpr* e = node(local ? ExprKind::LocalArray : ExprKind::GlobalArray, line);
          e->name = name;
          parseIndices(e->list);
          return seal(e);
        }
        ScriptExpr* e = node(local ? ExprKind::Local : ExprKind::Global, line);
        e->name = name;
        if (local)
          e->slot = mScope->slotFor(name);
        return e;
      }
      case TokenKind::LParen: {
        advance();
        // No node is made for the parentheses; the grouping lives on in the shape of the tree.
        ScriptExpr* e = parseExpression();
        expect(TokenKind::RParen, "')'");
        return e;
      }
      case TokenKind::KwNew:
        advance();
        return parseNew(false, line);
      case TokenKind::Identifier: {
        std::string word = t.text;
        advance();
        // A word can start three things: word::name(...), word(...) or a bare word. The token
        // after it decides.
        if (at(TokenKind::ColonColon)) {
          advance();
          if (!at(TokenKind::Identifier)) {
            fail("expected a function name");
            return errorNode();
          }
          std::string fn = advance().text;
          ScriptExpr* e = node(ExprKind::Call, line);
          e->name = intern(fn);
          // "Parent" is matched in any letter case and sets parentCall in place of a namespace
          // name.
          if (dStricmpAscii(word, "Parent"))
            e->parentCall = true;
          else
            e->nsName = intern(word);
          if (!at(TokenKind::LParen)) {
            fail("expected '('");
            return e;
          }
          parseArguments(e->list);
          return seal(e);
        }
        if (at(TokenKind::LParen)) {
          ScriptExpr* e = node(ExprKind::Call, line);
          e->name = intern(word);
          parseArguments(e->list);
          return seal(e);
        }
        // A bare word is its own text: object names are written this way.
        ScriptExpr* e = node(ExprKind::Constant, line);
        e->constant.setText(word.c_str(), word.size());
        return e;
      }
      default:
        fail("syntax error");
        return errorNode();
    }
  }

  // Folds only A to Z, and both texts must end together: "PARENT" matches "Parent", but "Parents"
  // stops with one letter left over and does not.
  static bool dStricmpAscii(const std::string& a, const char* b) {
    dsize_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z')
        x = char(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z')
        y = char(y - 'A' + 'a');
      if (x != y)
        return false;
    }
    return i == a.size() && b[i] == 0;
  }

  // new Class(Name : CopyFrom, args...) { field = value; new Child() {...}; }
  ScriptExpr* parseNew(bool datablock, S32 line) {
    // Child objects recurse straight into this method without passing through parseStatement or
    // parseExpression, so it must count its own nesting.
    Nest nest(*this);
    ScriptExpr* e = node(ExprKind::New, line);
    ScriptNewInfo* info = mUnit.newNewInfo();
    e->newInfo = info;
    info->datablock = datablock;
    if (at(TokenKind::Identifier)) {
      info->className = intern(advance().text);
    } else if (!datablock && at(TokenKind::LParen)) {
      advance();
      info->classExpr = parseExpression();
      expect(TokenKind::RParen, "')'");
    } else {
      fail("expected a class name");
      return e;
    }
    if (!expect(TokenKind::LParen, "'('"))
      return e;
    if (!at(TokenKind::RParen)) {
      // The name may be missing while the rest is present, as in (: Base) or (, 1). Name and
      // source are parsed from the binary level, which stops at ':' and ','.
      if (!at(TokenKind::Colon) && !at(TokenKind::Comma))
        info->nameExpr = parseBinary(0);
      if (accept(TokenKind::Colon))
        info->copyExpr = parseBinary(0);
      while (!failed() && accept(TokenKind::Comma))
        info->args.push_back(parseExpression());
    }
    expect(TokenKind::RParen, "')'");
    if (datablock && !info->nameExpr)
      fail("a datablock needs a name");
    if (accept(TokenKind::LBrace)) {
      while (!failed() && !at(TokenKind::RBrace) && !at(TokenKind::End)) {
        // Only objects can have children. In a datablock "new" falls through to the field code,
        // where it passes as a keyword used as a field name and needs an '=' after it.
        if (at(TokenKind::KwNew) && !datablock) {
          S32 childLine = advance().line;
          info->children.push_back(parseNew(false, childLine));
          expect(TokenKind::Semicolon, "';'");
          continue;
        }
        const Token& name = peek();
        if (name.kind != TokenKind::Identifier && !ScriptLexer::isKeyword(name.kind)) {
          fail("expected a field name");
          break;
        }
        ScriptFieldInit field;
        field.line = name.line;
        field.name = intern(name.text);
        advance();
        if (at(TokenKind::LBracket))
          parseIndices(field.indices);
        // Leaving here drops the unfinished field; a field joins the list only once its value has
        // been parsed.
        if (!expect(TokenKind::Assign, "'='"))
          break;
        field.value = parseExpression();
        expect(TokenKind::Semicolon, "';'");
        info->fields.push_back(std::move(field));
      }
      expect(TokenKind::RBrace, "'}'");
    }
    // The height is worked out here and not in seal, because the parts hang on newInfo, which seal
    // does not look at. With the highest part at depth 3, this node gets 4.
    S32 d = 0;
    auto take = [&d](const ScriptExpr* c) {
      if (c && c->depth > d)
        d = c->depth;
    };
    take(info->classExpr);
    take(info->nameExpr);
    take(info->copyExpr);
    for (auto* a : info->args)
      take(a);
    for (auto& f : info->fields) {
      take(f.value);
      for (auto* i : f.indices)
        take(i);
    }
    for (auto* c : info->children)
      take(c);
    e->depth = d + 1;
    if (e->depth > ScriptParser::MaxNesting)
      fail("too deeply nested");
    return e;
  }

  // Left unchanged after construction, since references returned by peek and advance are used
  // after the position moves.
  std::vector<Token> mTokens;
  dsize_t mPos = 0;
  ScriptUnit& mUnit;
  // Where local names get their slots: the top scope, or that of the function being parsed.
  ScriptScope* mScope;
  S32 mDepth = 0;
  S32 mLoopDepth = 0;
  bool mFailed = false;
  S32 mErrorLine = 0;
  std::string mErrorReason;
};

} // namespace

// On failure the unit still holds what was parsed before the error, so callers must go by the
// return value. Either out pointer may be null, and neither is written on success.
bool ScriptParser::parse(const char* source, ScriptUnit& unit, S32* errorLine, std::string* errorReason) {
  Parser parser(ScriptLexer::tokenize(source), unit);
  bool ok = parser.run();
  if (!ok) {
    if (errorLine)
      *errorLine = parser.errorLine();
    if (errorReason)
      *errorReason = parser.errorReason();
  }
  return ok;
}
