/*
 * Builds and checks the envelope around a binary file's data. WrapFile runs StartFile, appends the
 * data and runs FinishFile, in that order, since FinishFile takes the data's size from the
 * vector's length and then checksums all that stands before the end. UnwrapFile goes the other
 * way: ReadHeader judges the first 20 bytes, then come the length, the checksum and the ROM set.
 * Refusals are built by Problem, which pairs a FileProblem code with a message for the user.
 */
#include "files/versioned_file.h"

#include <algorithm>
#include <string>

#include "common/bytes.h"
#include "common/checksum.h"

namespace files {

namespace {

// Gives the general wording for a code alone; the sizes and versions of a particular file are in
// the Message of the common::Error.
class ProblemCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "raidline file"; }
  std::string message(int code) const override {
    switch (static_cast<FileProblem>(code)) {
      case FileProblem::kTruncated:
        return "cut short";
      case FileProblem::kForeign:
        return "not a file of this kind";
      case FileProblem::kNewer:
        return "made by a newer version";
      case FileProblem::kDamaged:
        return "damaged";
      case FileProblem::kOtherRomSet:
        return "made on another ROM set";
    }
    // Reached by a number outside the enum, which an error_code can hold since it stores a plain
    // int.
    return "unknown problem";
  }
};

}  // namespace

const std::error_category& ProblemCategory() {
  // Error codes compare their categories by address, so the program needs this one object for
  // codes of the same problem to be equal.
  static const ProblemCategoryImpl kCategory;
  return kCategory;
}

std::error_code ProblemCode(FileProblem problem) { return {static_cast<int>(problem), ProblemCategory()}; }

common::Error Problem(FileProblem problem, std::string message) {
  return common::Error{.Message = std::move(message), .Code = ProblemCode(problem)};
}

std::vector<uint8_t> WrapFile(const FileFormat& format, uint64_t romSet, std::span<const uint8_t> data) {
  std::vector<uint8_t> file;
  // Room for the whole file in one allocation; StartFile's clear() keeps the capacity.
  file.reserve(kEnvelopeBytes + data.size());
  StartFile(format, romSet, file);
  common::ByteWriter(file).Bytes(data);
  FinishFile(file);
  return file;
}

void StartFile(const FileFormat& format, uint64_t romSet, std::vector<uint8_t>& file) {
  file.clear();
  common::ByteWriter out(file);
  for (char c : format.Magic) out.U8(static_cast<uint8_t>(c));
  out.U32(format.Version);
  out.U64(romSet);
  out.U32(0);  // the data's size, once it is written
}

void FinishFile(std::vector<uint8_t>& file) {
  common::ByteWriter out(file);
  // With 100 bytes of data the vector holds 124, so 100 goes to offset 20, over the 0 that
  // StartFile left. This must come before the checksum, which covers the size field too; the file
  // then ends at 128 bytes.
  out.PatchU32(kHeaderBytes, static_cast<uint32_t>(file.size() - kEnvelopeHeaderBytes));
  out.U32(common::Crc32(file));
}

std::expected<FileHeader, common::Error> ReadHeader(const FileFormat& format, std::span<const uint8_t> file,
                                                    size_t smallest) {
  auto cutShort = [&] { return std::unexpected(CutShort(format, file.size(), smallest)); };
  const std::string noun(format.Noun);
  // What there is of the magic must match before anything else is believed.
  const size_t magicBytes = std::min(file.size(), format.Magic.size());
  // A file of three bytes that match the magic's first three passes and is reported below as cut
  // short, as is an empty one; a single wrong byte makes it foreign.
  if (!std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(magicBytes), format.Magic.begin())) {
    return std::unexpected(Problem(FileProblem::kForeign, "not a Raidline " + noun + " file"));
  }
  common::ByteReader in(file);
  (void)in.Bytes(format.Magic.size());
  const uint32_t version = in.U32();
  if (!in.Ok()) return cutShort();
  // Judged before the ROM set is read, so a newer file is named as newer even when it is cut right
  // after its version.
  if (version > format.Version) {
    return std::unexpected(
        Problem(FileProblem::kNewer, "the " + noun + " file has format version " + std::to_string(version) +
                                         ", newer than this program reads (" + std::to_string(format.Version) + ")"));
  }
  if (version == 0) {
    return std::unexpected(Problem(FileProblem::kDamaged, "the " + noun + " file is damaged: format version 0"));
  }
  const uint64_t romSet = in.U64();
  if (!in.Ok()) return cutShort();
  return FileHeader{.Version = version, .RomSet = romSet};
}

common::Error CutShort(const FileFormat& format, size_t size, size_t needed) {
  return Problem(FileProblem::kTruncated, "the " + std::string(format.Noun) + " file is cut short: " +
                                              std::to_string(size) + " of " + std::to_string(needed) + " bytes");
}

common::Error OtherRomSet(const FileFormat& format, uint64_t fileRomSet, uint64_t romSet) {
  return Problem(FileProblem::kOtherRomSet, "the " + std::string(format.Noun) + " was made on another ROM set (" +
                                                common::Hex64(fileRomSet) + "; this one is " + common::Hex64(romSet) +
                                                ")");
}

std::expected<Unwrapped, common::Error> UnwrapFile(const FileFormat& format, std::span<const uint8_t> file,
                                                   uint64_t romSet) {
  const std::string noun(format.Noun);
  auto refuse = [](FileProblem problem, std::string message) {
    return std::unexpected(Problem(problem, std::move(message)));
  };
  auto header = ReadHeader(format, file, kEnvelopeBytes);
  if (!header) return std::unexpected(std::move(header.error()));
  // A fresh reader starts at offset 0, so the header is skipped to reach the data size.
  common::ByteReader in(file);
  (void)in.Bytes(kHeaderBytes);
  const uint32_t version = header->Version;
  const uint64_t fileRomSet = header->RomSet;
  const uint32_t dataSize = in.U32();
  if (!in.Ok()) return std::unexpected(CutShort(format, file.size(), kEnvelopeBytes));
  // A data size of 100 makes 128: a file of 120 bytes is cut short, and one of 130 has 2 bytes too
  // many.
  const size_t whole = kEnvelopeBytes + size_t{dataSize};
  if (file.size() < whole) return std::unexpected(CutShort(format, file.size(), whole));
  if (file.size() > whole) {
    return refuse(FileProblem::kDamaged, "the " + noun + " file is damaged: " + std::to_string(file.size() - whole) +
                                             " bytes more than its header gives");
  }
  // The length checks above make this read and the checksum's fit exactly. The result is a view,
  // so the caller's bytes must outlive it.
  const std::span<const uint8_t> data = in.Bytes(dataSize);
  // The same bytes FinishFile summed: the header, the size field and the data, without the stored
  // checksum.
  const size_t checked = kEnvelopeHeaderBytes + size_t{dataSize};
  if (in.U32() != common::Crc32(file.first(checked))) {
    return refuse(FileProblem::kDamaged, "the " + noun + " file is damaged: its checksum does not match");
  }
  // Compared last, so that a damaged ROM set field is reported as damage and not as another set.
  if (fileRomSet != romSet) return std::unexpected(OtherRomSet(format, fileRomSet, romSet));
  return Unwrapped{.Version = version, .Data = data};
}

}  // namespace files
