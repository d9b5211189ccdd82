#pragma once
// Turns script text into tokens. The whole text is scanned up front so that a file with an error
// is refused before any of it runs.

#include <string>
#include <vector>

#include "core/types.h"

enum class TokenKind : U8 {
  End,
  Error,       // text holds the reason
  Identifier,  // also the contextual words "or" and "Parent"
  Number,
  String,      // "double-quoted", escapes resolved
  Tagged,      // 'single-quoted', escapes resolved
  GlobalVar,   // $name (text without the '$')
  LocalVar,    // %name (text without the '%')
  // keywords
  KwIf, KwElse, KwWhile, KwDo, KwFor, KwSwitch, KwSwitchStr, KwCase, KwDefault, KwBreak,
  KwContinue, KwReturn, KwFunction, KwNew, KwDatablock, KwTrue, KwFalse, KwPackage,
  // operators and punctuation
  Plus, Minus, Star, Slash, Percent,
  Eq, Ne, Lt, Gt, Le, Ge, StrEq, StrNe,
  AndAnd, OrOr, Not, Amp, Bar, Caret, Tilde, Shl, Shr,
  Concat, Spc, Tab, Nl,
  Assign, PlusAssign, MinusAssign, StarAssign, SlashAssign, PercentAssign,
  AmpAssign, BarAssign, CaretAssign, ShlAssign, ShrAssign,
  PlusPlus, MinusMinus,
  Question, Colon, ColonColon, Dot, Comma, Semicolon,
  LParen, RParen, LBracket, RBracket, LBrace, RBrace,
};

struct Token {
  TokenKind kind = TokenKind::End;
  S32 line = 0;
  F64 number = 0;
  std::string text;
};

class ScriptLexer {
public:
  // Scans all of `source`. On a lexical error the last token is an Error token.
  static std::vector<Token> tokenize(const char* source);
  // The spelling of a token kind for error messages.
  static const char* describe(const Token& token);
  // True for keyword tokens (their text holds the word), which may also name fields.
  static bool isKeyword(TokenKind kind) { return kind >= TokenKind::KwIf && kind <= TokenKind::KwPackage; }
};
