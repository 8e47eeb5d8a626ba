#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "assets/roms.h"
#include "common/ascii.h"
#include "common/utf8_path.h"
#include "files/path.h"

namespace assets {

namespace {

// Names inside a zip use "/", but archives packed by some Windows tools use
// "\" there, so both count.
constexpr std::string_view kEntrySeparators = "/\\";

// The row of kRomFiles a lower-case file name belongs to, if any.
std::optional<size_t> RowOf(std::string_view name) {
  for (size_t i = 0; i < kRomFiles.size(); i++) {
    if (kRomFiles[i].Name == name) return i;
  }
  return std::nullopt;
}

// The latest entry seen for one row: how long it was (up to kMaxEntryBytes)
// and its first bytes, as many as the row uses.
struct Found {
  bool Present = false;
  size_t Length = 0;
  std::vector<uint8_t> Head;
};

struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Reads up to buf.size() bytes of entry i; the count read, or nothing when the
// entry cannot be opened or its data is damaged (a bad stream, a checksum that
// does not match at its end).
std::optional<size_t> ReadEntry(zip_t* za, zip_uint64_t i, std::span<uint8_t> buf) {
  zip_file_t* file = zip_fopen_index(za, i, 0);
  if (file == nullptr) return std::nullopt;
  size_t n = 0;
  bool ok = true;
  while (n < buf.size()) {
    const zip_int64_t got = zip_fread(file, buf.data() + n, buf.size() - n);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    n += static_cast<size_t>(got);
  }
  zip_fclose(file);
  if (!ok) return std::nullopt;
  return n;
}

// An archive that could not be opened: its base name and the zip reader's
// message, with the reader's code.
common::Error MakeOpenError(std::string_view path, int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  common::Error result{
      .Message = std::string(files::BaseName(path)) + ": " + zip_error_strerror(&err),
      .Code = std::error_code(zip_error_code_zip(&err), ZipCategory()),
  };
  zip_error_fini(&err);
  return result;
}

class ZipErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "zip"; }
  std::string message(int code) const override {
    zip_error_t err;
    zip_error_init(&err);
    zip_error_set(&err, code, 0);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
  }
};

}  // namespace

const std::error_category& ZipCategory() {
  static const ZipErrorCategory kCategory;
  return kCategory;
}

std::expected<Roms, common::Error> Load(const std::vector<std::string>& zipPaths) {
  std::array<Found, kRomFiles.size()> found;
  std::vector<uint8_t> buf(kMaxEntryBytes);

  for (const std::string& path : zipPaths) {
    int code = 0;
    Archive za(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!za) {
      // libzip on Windows reports a missing archive as a read error; it is
      // the same fault as elsewhere and is told the same way.
      std::error_code ec;
      if (code == ZIP_ER_READ && !std::filesystem::exists(common::Utf8Path(path), ec)) code = ZIP_ER_NOENT;
      return std::unexpected(MakeOpenError(path, code));
    }

    const zip_int64_t entries = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < entries; i++) {
      const char* stored = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), 0);
      if (stored == nullptr) continue;
      const std::optional<size_t> row = RowOf(common::FoldCase(files::BaseName(stored, kEntrySeparators)));
      if (!row) continue;
      const std::optional<size_t> length = ReadEntry(za.get(), static_cast<zip_uint64_t>(i), buf);
      if (!length) continue;

      // A later entry of the same name replaces the earlier one, even a
      // shorter one.
      Found& entry = found[*row];
      entry.Present = true;
      entry.Length = *length;
      entry.Head.assign(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(std::min(*length, kRomFiles[*row].Size)));
    }
  }

  Roms roms;
  std::vector<std::string> missing;
  for (size_t i = 0; i < kRomFiles.size(); i++) {
    const RomFile& file = kRomFiles[i];
    if (!found[i].Present || found[i].Length < file.Size) {
      missing.emplace_back(file.Name);
      continue;
    }
    std::ranges::copy(found[i].Head, RegionBytes(roms, file.Dest).begin() + static_cast<ptrdiff_t>(file.Offset));
  }
  if (!missing.empty()) {
    std::ranges::sort(missing);
    std::string message = "missing ROM files:";
    for (const std::string& name : missing) message += " " + name;
    return std::unexpected(common::Error{.Message = std::move(message), .MissingFiles = std::move(missing)});
  }
  return roms;
}

}  // namespace assets
