#pragma once

// Whole-file reads and writes for tests. A file that cannot be read reads as
// empty; a write that fails leaves no trace beyond what the test then checks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, std::string_view text);

// Whether entry is one line of the program's log saying text: the date and
// time as "YYYY/MM/DD hh:mm:ss ", then text.
bool IsLogEntry(std::string_view entry, std::string_view text);

// Sets the CRC-32 that ends one of the program's binary files to match the
// bytes before it, so that a test's change to a header field is read as
// such and not as damage.
void Reseal(std::vector<uint8_t>& file);

}  // namespace testsupport
