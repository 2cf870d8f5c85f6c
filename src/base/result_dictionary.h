#ifndef DASHBRIDGE_BASE_RESULT_DICTIONARY_H_
#define DASHBRIDGE_BASE_RESULT_DICTIONARY_H_

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace dashbridge {

/// One value of a result: a boolean, a text or a list of texts.
using ResultValue = std::variant<bool, std::string, std::vector<std::string>>;

/// What "open", a press and the report return; the command loop wraps it as "result".
using ResultDictionary = std::map<std::string, ResultValue>;

}  // namespace dashbridge

#endif  // DASHBRIDGE_BASE_RESULT_DICTIONARY_H_
