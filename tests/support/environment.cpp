/*
 * Changes environment variables through one platform-dependent helper and remembers each earlier
 * value, so that the destructor can put it back.
 */
#include "support/environment.h"

#include <cstdlib>

#include "common/utf8_path.h"

namespace testsupport {

namespace {

void Put(const char* name, const char* value) {
#if defined(_WIN32)
  // An empty value removes the variable there, as the program sees it.
  _wputenv_s(common::Utf8Path(name).c_str(), common::Utf8Path(value ? value : "").c_str());
#else
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
#endif
}

}  // namespace

Environment::~Environment() {
  // Backwards matters when a name is set twice: from "a" to "b" to "c", it returns to "b", then
  // "a".
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    Put(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
}

void Environment::Set(const char* name, const char* value) {
  const char* old = std::getenv(name);
  // Copied before Put, which may invalidate the pointer from getenv.
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  Put(name, value);
}

}  // namespace testsupport
