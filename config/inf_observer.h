#pragma once
// What the inf reader tells an observer while it reads a file: every key and value it stores, with the
// line it stands on, and everything it reads but stores otherwise or not at all. The reader stores the
// same with or without an observer; a checker uses these reports to show a publisher where a file loses
// what its author meant.
#include <cstddef>
#include <string>

// One token of a statement. Lines count from 1 and are those of the token's first byte.
struct InfToken {
  int line = 0;
  bool isKey = false;  // the statement's key, not one of its values
  std::string key;     // the statement's key (for a key: the token itself)
  std::string text;    // the token as the reader holds it
};

// Why a token that was read is not stored.
enum InfLoss : int {
  INF_LOST_AT_SEMICOLON = 1,  // no separator between it and the semicolon that ends the statement
  INF_LOST_AT_END = 2,        // the file ends before any separator
};

class InfObserver {
 public:
  virtual ~InfObserver() = default;

  // A key that begins a statement; a value stored under token.key.
  virtual void stored(const InfToken &) {}
  // A token read in full but never stored.
  virtual void lost(const InfToken &, InfLoss) {}
  // A token longer than the reader keeps: token.text holds the kept bytes, length is how long it was.
  virtual void cut(const InfToken &, size_t) {}
  // Bytes of a token that are no Shift-JIS (cp932) character: a lone byte 0x80, 0xA0 or 0xFD to 0xFF,
  // or a first byte followed by a byte that cannot come second. They are stored as they are.
  virtual void invalidBytes(int, const std::string &) {}
  // The file ends inside a statement that no semicolon has ended; line is that of its key.
  virtual void unterminated(int, const std::string &) {}
};
