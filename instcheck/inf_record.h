#pragma once
// Where inst.inf says what: the observer of the one inf reader, kept beside the store it fills, so that
// every finding can name its line.
#include <map>
#include <string>
#include <vector>

#include "config/inf_observer.h"

class InfRecord : public InfObserver {
 public:
  struct Value {
    int line = 0;
    bool lastInStatement = true;  // no value of the same statement follows it
    bool firstOnLine = false;     // no token was read before it on its line
    int previousLine = 0;         // the line of the token read before it in its statement
  };
  struct Lost {
    InfToken token;
    InfLoss why = INF_LOST_AT_SEMICOLON;
  };
  struct Cut {
    InfToken token;
    size_t length = 0;
  };
  struct Invalid {
    int line = 0;
    std::string bytes;
  };

  InfRecord() = default;
  ~InfRecord() override = default;

  void stored(const InfToken &token) override;
  void lost(const InfToken &token, InfLoss why) override;
  void cut(const InfToken &token, size_t length) override;
  void invalidBytes(int line, const std::string &bytes) override;
  void unterminated(int line, const std::string &key) override;

  // Line of the first statement of key; 1 when the file has none.
  int keyLine(const std::string &key) const;
  // Line of value index of key (in the store's order); the key's line when there is no such value.
  int valueLine(const std::string &key, int index) const;
  // The position record of value index of key; null when there is none.
  const Value *value(const std::string &key, int index) const;

  std::vector<std::pair<std::string, int>> keys;  // every statement's key and line, in file order
  std::vector<bool> keyRead;  // for each of keys: whether its statement has a value, stored or lost
  std::map<std::string, std::vector<Value>> values;
  std::vector<Lost> losses;
  std::vector<Cut> cuts;
  std::vector<Invalid> invalid;
  int unterminatedLine = 0;  // 0 when every statement ends with a semicolon
  std::string unterminatedKey;

 private:
  // The value read last in the current statement, by key and index: a pointer would not survive the
  // growth of its list.
  std::string previousKey;
  size_t previousIndex = 0;
  bool hasPrevious = false;
  int lastTokenLine = 0;  // the line of the token stored last
};
