/*
 * Builds an archive through libzip: each entry is queued with its compression method and optional
 * encryption, and zip_close does the writing. Once the archive is open, a failure at any step goes
 * through Discard, which releases the handle.
 */
#include "support/zip_writer.h"

namespace testsupport {

namespace {

// Gives up on the archive, leaving no file behind, and says why.
std::string Discard(zip_t* za, const std::string& what) {
  // The message must be copied before zip_discard frees za.
  const std::string err = what + ": " + zip_strerror(za);
  zip_discard(za);
  return err;
}

}  // namespace

std::string WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (za == nullptr) {
    // A failed open leaves no handle to ask, only a code to turn into text.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string err = "zip_open " + path + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    return err;
  }
  for (const ZipEntry& e : entries) {
    // The buffers stay alive until zip_close, which is when libzip reads them.
    zip_source_t* src = zip_source_buffer(za, e.Data.data(), e.Data.size(), 0);
    if (src == nullptr) return Discard(za, e.Name);
    const zip_int64_t index = zip_file_add(za, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The source belongs to the caller until zip_file_add succeeds; after that the archive frees
      // it.
      zip_source_free(src);
      return Discard(za, e.Name);
    }
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), e.Method, 0) != 0) {
      return Discard(za, e.Name + ": compression");
    }
    if (e.Encryption != ZIP_EM_NONE &&
        zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), e.Encryption, kZipPassword) != 0) {
      return Discard(za, e.Name + ": encryption");
    }
  }
  // A failed zip_close leaves the archive open, so it still has to be discarded.
  if (zip_close(za) != 0) return Discard(za, "zip_close " + path);
  return "";
}

}  // namespace testsupport
