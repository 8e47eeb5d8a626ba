#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace assets::testing {

using TempDir = testsupport::TempDir;
using Entry = testsupport::ZipEntry;  // encrypted ones use testsupport::kZipPassword
using testsupport::ReadFile;
using testsupport::WriteFile;
using testsupport::WriteZip;

// Offset of the first entry's data in an archive's bytes (the first local
// header sits at the start of the file).
size_t FirstEntryData(const std::vector<uint8_t>& archive);

// Sets the compression method recorded for the first entry, both in its local
// header and in the central directory.
void SetFirstEntryMethod(std::vector<uint8_t>& archive, uint16_t method);

}  // namespace assets::testing
