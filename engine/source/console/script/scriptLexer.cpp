/*
 * Turns script source into a list of tokens in one left-to-right pass, keeping no state between
 * calls. tokenize builds a Scanner, whose run() asks next() for one token at a time; next() skips
 * blanks, picks a kind from the first characters and hands numbers, strings and variable names to
 * their readers. They share one cursor, mP. A lexical error becomes the last token, with its
 * reason as text, so the caller finds it in the list itself.
 */
#include "console/script/scriptLexer.h"

#include "core/stringFunctions.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Keyword {
  const char* word;
  TokenKind kind;
};

// Compared exactly, case included, after a whole identifier is read, so "iffy" and "spc" stay
// identifiers.
const Keyword kKeywords[] = {
  {"if", TokenKind::KwIf}, {"else", TokenKind::KwElse}, {"while", TokenKind::KwWhile},
  {"do", TokenKind::KwDo}, {"for", TokenKind::KwFor}, {"switch", TokenKind::KwSwitch},
  {"case", TokenKind::KwCase}, {"default", TokenKind::KwDefault}, {"break", TokenKind::KwBreak},
  {"continue", TokenKind::KwContinue}, {"return", TokenKind::KwReturn},
  {"function", TokenKind::KwFunction}, {"new", TokenKind::KwNew},
  {"datablock", TokenKind::KwDatablock}, {"true", TokenKind::KwTrue}, {"false", TokenKind::KwFalse},
  {"package", TokenKind::KwPackage}, {"SPC", TokenKind::Spc}, {"TAB", TokenKind::Tab},
  {"NL", TokenKind::Nl},
};

struct Punct {
  const char* text;
  TokenKind kind;
};

// Longest first, so that "<<=" wins over "<<" and "<".
const Punct kPunct[] = {
  {"!$=", TokenKind::StrNe}, {"<<=", TokenKind::ShlAssign}, {">>=", TokenKind::ShrAssign},
  {"==", TokenKind::Eq}, {"!=", TokenKind::Ne}, {"<=", TokenKind::Le}, {">=", TokenKind::Ge},
  {"$=", TokenKind::StrEq}, {"&&", TokenKind::AndAnd}, {"||", TokenKind::OrOr},
  {"<<", TokenKind::Shl}, {">>", TokenKind::Shr}, {"+=", TokenKind::PlusAssign},
  {"-=", TokenKind::MinusAssign}, {"*=", TokenKind::StarAssign}, {"/=", TokenKind::SlashAssign},
  {"%=", TokenKind::PercentAssign}, {"&=", TokenKind::AmpAssign}, {"|=", TokenKind::BarAssign},
  {"^=", TokenKind::CaretAssign}, {"++", TokenKind::PlusPlus}, {"--", TokenKind::MinusMinus},
  {"::", TokenKind::ColonColon},
  {"+", TokenKind::Plus}, {"-", TokenKind::Minus}, {"*", TokenKind::Star}, {"/", TokenKind::Slash},
  {"%", TokenKind::Percent}, {"<", TokenKind::Lt}, {">", TokenKind::Gt}, {"!", TokenKind::Not},
  {"&", TokenKind::Amp}, {"|", TokenKind::Bar}, {"^", TokenKind::Caret}, {"~", TokenKind::Tilde},
  {"@", TokenKind::Concat}, {"=", TokenKind::Assign}, {"?", TokenKind::Question},
  {":", TokenKind::Colon}, {".", TokenKind::Dot}, {",", TokenKind::Comma},
  {";", TokenKind::Semicolon}, {"(", TokenKind::LParen}, {")", TokenKind::RParen},
  {"[", TokenKind::LBracket}, {"]", TokenKind::RBracket}, {"{", TokenKind::LBrace},
  {"}", TokenKind::RBrace},
};

inline bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Colour escapes \c0..\c9 map onto control characters that skip tab, newline and carriage return.
const char kColourCodes[10] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0B, 0x0C, 0x0E};

// Walks NUL-terminated text it does not own, so the source must outlive the run. Lookahead tests
// go left to right and stop at the terminator: mP[1] or mP[2] is read only once the character
// before it is known not to be the NUL.
class Scanner {
public:
  explicit Scanner(const char* source) : mP(source) {}

  // The list is never empty and ends in exactly one End or Error token. Stopping at Error matters:
  // an unexpected character is not consumed, so further calls of next() would return it forever.
  std::vector<Token> run() {
    std::vector<Token> tokens;
    for (;;) {
      Token token;
      next(token);
      TokenKind kind = token.kind;
      tokens.push_back(std::move(token));
      if (kind == TokenKind::End || kind == TokenKind::Error)
        break;
    }
    return tokens;
  }

private:
  // Overwrites the kind and any partial text, so next() can mark a token String first and ignore
  // what readString returns.
  void fail(Token& token, const char* reason) {
    token.kind = TokenKind::Error;
    token.text = reason;
  }

  void skipBlanks() {
    for (;;) {
      char c = *mP;
      if (c == '\n') {
        ++mLine;
        ++mP;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++mP;
      } else if (c == '/' && mP[1] == '/') {
        // Stops on the newline, not past it, so the next turn of the loop counts the line.
        while (*mP && *mP != '\n')
          ++mP;
      } else {
        return;
      }
    }
  }

  // Reads an identifier-like name with "::" separators, as variable names allow.
  bool readVarName(std::string& out) {
    if (!isIdentStart(*mP))
      return false;
    const char* start = mP;
    for (;;) {
      while (isIdentChar(*mP))
        ++mP;
      // A separator is taken only when a name follows: "a::b" is one name, while "a::" gives "a"
      // and leaves "::" for the next token.
      if (mP[0] == ':' && mP[1] == ':' && isIdentStart(mP[2]))
        mP += 2;
      else
        break;
    }
    out.assign(start, dsize_t(mP - start));
    return true;
  }

  // Decodes escapes into token.text as it goes, so the token holds the final text without its
  // quotes. A raw newline or the end of the source before the closing quote is an error.
  bool readString(Token& token, char quote) {
    ++mP;
    std::string& out = token.text;
    for (;;) {
      char c = *mP;
      if (c == 0 || c == '\n') {
        fail(token, "unterminated string");
        return false;
      }
      ++mP;
      if (c == quote)
        return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      char e = *mP;
      if (e == 0) {
        fail(token, "unterminated string");
        return false;
      }
      ++mP;
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'x': {
          // The second digit is looked at only if the first is valid, which keeps the read within
          // the source. "\x41" gives 4 * 16 + 1 = 65, the letter A.
          S32 hi = dHexDigitValue(mP[0]);
          S32 lo = hi >= 0 ? dHexDigitValue(mP[1]) : -1;
          if (lo < 0) {
            fail(token, "bad \\x escape");
            return false;
          }
          mP += 2;
          if (hi * 16 + lo != 0)   // a NUL cannot live inside console text
            out.push_back(char(hi * 16 + lo));
          break;
        }
        case 'c': {
          char k = *mP;
          if (k >= '0' && k <= '9') {
            out.push_back(kColourCodes[k - '0']);
            ++mP;
          } else if (k == 'r') {
            out.push_back(0x0F);
            ++mP;
          } else if (k == 'p') {
            out.push_back(0x10);
            ++mP;
          } else if (k == 'o') {
            out.push_back(0x11);
            ++mP;
          } else {
            out.push_back('c');
          }
          break;
        }
        default: out.push_back(e); break;   // \\ \" \' and unknown escapes keep the character
      }
    }
  }

  void readNumber(Token& token) {
    token.kind = TokenKind::Number;
    const char* start = mP;
    if (mP[0] == '0' && (mP[1] == 'x' || mP[1] == 'X') && dHexDigitValue(mP[2]) >= 0) {
      U32 value = 0;
      for (mP += 2; dHexDigitValue(*mP) >= 0; ++mP)
        value = (value << 4) | U32(dHexDigitValue(*mP));
      // Going through S32 makes the top bit a sign: 0xFFFFFFFF becomes -1, while 0x1F is 1 * 16 +
      // 15 = 31.
      token.number = F64(S32(value));
      token.text.assign(start, dsize_t(mP - start));
      return;
    }
    while (isDigit(*mP))
      ++mP;
    // "5.method()" is an id followed by a dot: a fraction needs a digit after the point.
    if (mP[0] == '.' && isDigit(mP[1])) {
      ++mP;
      while (isDigit(*mP))
        ++mP;
    }
    // An exponent is taken only with a digit behind it: "2e3" is 2000, but "2em" is 2 followed by
    // the identifier "em".
    if ((mP[0] == 'e' || mP[0] == 'E') &&
        (isDigit(mP[1]) || ((mP[1] == '+' || mP[1] == '-') && isDigit(mP[2])))) {
      mP += 2;
      while (isDigit(*mP))
        ++mP;
    }
    token.text.assign(start, dsize_t(mP - start));
    token.number = std::strtod(token.text.c_str(), nullptr);
  }

  void next(Token& token) {
    skipBlanks();
    token.line = mLine;
    char c = *mP;
    if (c == 0) {
      token.kind = TokenKind::End;
      return;
    }
    if (isDigit(c) || (c == '.' && isDigit(mP[1]))) {
      readNumber(token);
      return;
    }
    if (isIdentStart(c)) {
      const char* start = mP;
      while (isIdentChar(*mP))
        ++mP;
      token.text.assign(start, dsize_t(mP - start));
      token.kind = TokenKind::Identifier;
      // Tested ahead of the keyword table, where plain "switch" would match and leave the "$"
      // unread.
      if (token.text == "switch" && *mP == '$') {
        ++mP;
        token.kind = TokenKind::KwSwitchStr;
        token.text = "switch$";
        return;
      }
      for (const Keyword& k : kKeywords) {
        if (token.text == k.word) {
          token.kind = k.kind;
          break;
        }
      }
      return;
    }
    // A sign with no name behind it falls through to the operators: "7 % 2" gives Percent and "$="
    // gives StrEq.
    if ((c == '$' || c == '%') && (isIdentStart(mP[1]) || (mP[1] == ':' && mP[2] == ':'))) {
      ++mP;
      if (*mP == ':') {
        mP += 2;   // "$::name" is the same global as "$name"
      }
      token.kind = c == '$' ? TokenKind::GlobalVar : TokenKind::LocalVar;
      if (!readVarName(token.text))
        fail(token, "bad variable name");
      return;
    }
    if (c == '"') {
      token.kind = TokenKind::String;
      readString(token, '"');
      return;
    }
    if (c == '\'') {
      token.kind = TokenKind::Tagged;
      readString(token, '\'');
      return;
    }
    for (const Punct& p : kPunct) {
      dsize_t n = std::strlen(p.text);
      if (std::strncmp(mP, p.text, n) == 0) {
        token.kind = p.kind;
        token.text = p.text;
        mP += n;
        return;
      }
    }
    token.text = "unexpected character";
    token.kind = TokenKind::Error;
  }

  const char* mP;
  S32 mLine = 1;
};

} // namespace

// A null source counts as empty and gives a single End token.
std::vector<Token> ScriptLexer::tokenize(const char* source) {
  return Scanner(source ? source : "").run();
}

// Strings and numbers get a fixed phrase in place of their content. The default case returns the
// token's own text, which for Error is the reason, so that pointer is valid only while the token
// lives unchanged.
const char* ScriptLexer::describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End: return "end of file";
    case TokenKind::String: return "a string";
    case TokenKind::Tagged: return "a tagged string";
    case TokenKind::Number: return "a number";
    default: return token.text.c_str();
  }
}
