// gfxpack: turns the self-test cartridge's text-art graphics and palette into
// the bytes of its graphics ROM and colour PROM, plus an include file of
// names for the Z80 sources.
//
//   gfxpack OUT_GFX OUT_PROM OUT_INC ART_FILE...
//
// Art files hold blocks, each a header line and its rows of pixels:
//
//   char A            an 8 x 8 tile whose code is the character's ASCII code
//   tile 0x08 dirt    an 8 x 8 tile with an explicit code and a name
//   sprite 40 ship    a 16 x 16 sprite (it shares ROM bytes with tiles 4n to 4n+3)
//   group 0 white  0,3,3  5,5,2  7,7,3
//                     colour group g: pixel values 1, 2, 3 as red, green (0-7)
//                     and blue (0-3) levels; value 0 is transparent
//
// Pixels: '.' is 0, '1' '2' '3' are themselves, '#' is 3. Lines starting with
// '#' followed by a space, or empty lines, are comments between blocks.
//
// The art is drawn as the player sees it on the upright monitor. The video
// circuit scans the screen sideways, so every element is stored turned a
// quarter turn: stored pixel (x, y) is art row x, column n - 1 - y.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPlane = 2048;  // bytes per bit plane of the 4096-byte ROM

struct Packer {
  std::array<uint8_t, 4096> rom{};
  std::array<uint8_t, 32> prom{};
  std::array<std::string, 256> tileOwner;  // what defined each tile's bytes, for overlap errors
  std::array<bool, 8> groupSeen{};
  std::vector<std::string> names;  // lines of the include file
  std::string err;

  bool fail(const std::string& where, const std::string& what) {
    err = where + ": " + what;
    return false;
  }

  // Stores one n x n element (n = 8 or 16) whose first tile is `tile`.
  void store(int tile, int n, const std::vector<std::string>& art) {
    const int base = tile * 8;
    for (int y = 0; y < n; y++) {
      for (int x = 0; x < n; x++) {
        int v = pixel(art[x][n - 1 - y]);
        // Sprites are four 8 x 8 blocks: top-left, top-right, bottom-left, bottom-right.
        int block = (x >= 8 ? 1 : 0) + (y >= 8 ? 2 : 0);
        int byte = base + block * 8 + (y & 7);
        uint8_t bit = uint8_t(0x80 >> (x & 7));
        if (v & 2) rom[byte] |= bit;
        if (v & 1) rom[kPlane + byte] |= bit;
      }
    }
  }

  static int pixel(char c) {
    switch (c) {
      case '1':
        return 1;
      case '2':
        return 2;
      case '3':
      case '#':
        return 3;
      default:
        return 0;
    }
  }

  static bool validPixel(char c) { return c == '.' || c == '1' || c == '2' || c == '3' || c == '#'; }

  bool claim(int first, int count, const std::string& what, const std::string& where) {
    for (int t = first; t < first + count; t++) {
      if (!tileOwner[t].empty()) return fail(where, what + " overlaps " + tileOwner[t]);
    }
    for (int t = first; t < first + count; t++) tileOwner[t] = what;
    return true;
  }

  static std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  static std::optional<int> number(const std::string& s) {
    try {
      size_t used = 0;
      int v = std::stoi(s, &used, 0);
      if (used != s.size()) return std::nullopt;
      return v;
    } catch (...) {
      return std::nullopt;
    }
  }

  bool group(std::istringstream& in, const std::string& where) {
    std::string num, name;
    in >> num >> name;
    auto g = number(num);
    if (!g || *g < 0 || *g > 7) return fail(where, "colour group must be 0-7");
    if (groupSeen[*g]) return fail(where, "colour group " + num + " defined twice");
    groupSeen[*g] = true;
    for (int p = 1; p <= 3; p++) {
      std::string rgb;
      if (!(in >> rgb)) return fail(where, "colour group needs three colours r,g,b");
      int r, gr, b;
      char c1, c2;
      std::istringstream parts(rgb);
      if (!(parts >> r >> c1 >> gr >> c2 >> b) || c1 != ',' || c2 != ',' || r < 0 || r > 7 || gr < 0 || gr > 7 ||
          b < 0 || b > 3) {
        return fail(where, "bad colour '" + rgb + "' (red and green 0-7, blue 0-3)");
      }
      prom[*g * 4 + p] = uint8_t(r | gr << 3 | b << 6);
    }
    if (!name.empty()) names.push_back("GRP_" + upper(name) + ": equ " + std::to_string(*g));
    return true;
  }

  bool file(const std::string& path) {
    std::ifstream in(path);
    if (!in) return fail(path, "cannot read");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.pop_back();
      lines.push_back(l);
    }
    for (size_t i = 0; i < lines.size(); i++) {
      const std::string where = path + ":" + std::to_string(i + 1);
      const std::string& l = lines[i];
      if (l.empty() || (l[0] == '#' && (l.size() == 1 || l[1] == ' '))) continue;
      std::istringstream head(l);
      std::string kind;
      head >> kind;
      if (kind == "group") {
        if (!group(head, where)) return false;
        continue;
      }
      int n = 0, code = 0;
      std::string name;
      if (kind == "char") {
        std::string ch;
        head >> ch;
        if (ch.size() != 1 || ch[0] < 0x20 || ch[0] > 0x5F) return fail(where, "char needs one character 0x20-0x5F");
        n = 8, code = ch[0];
      } else if (kind == "tile" || kind == "sprite") {
        std::string num;
        head >> num >> name;
        auto v = number(num);
        n = kind == "tile" ? 8 : 16;
        int limit = kind == "tile" ? 256 : 64;
        if (!v || *v < 0 || *v >= limit) return fail(where, kind + " number out of range");
        code = *v;
      } else {
        return fail(where, "expected char, tile, sprite or group, found '" + kind + "'");
      }
      if (i + n >= lines.size()) return fail(where, "needs " + std::to_string(n) + " rows of pixels");
      std::vector<std::string> art(lines.begin() + long(i) + 1, lines.begin() + long(i) + 1 + n);
      for (int r = 0; r < n; r++) {
        const std::string at = path + ":" + std::to_string(i + 2 + r);
        if (int(art[r].size()) != n) return fail(at, "row must be " + std::to_string(n) + " pixels wide");
        for (char c : art[r]) {
          if (!validPixel(c)) return fail(at, std::string("bad pixel '") + c + "'");
        }
      }
      const int firstTile = n == 8 ? code : code * 4;
      const std::string what = kind + " " + std::to_string(code) + (name.empty() ? "" : " (" + name + ")");
      if (!claim(firstTile, n == 8 ? 1 : 4, what, where)) return false;
      store(firstTile, n, art);
      if (!name.empty()) names.push_back((n == 8 ? "T_" : "S_") + upper(name) + ": equ " + std::to_string(code));
      i += n;
    }
    return true;
  }
};

bool writeFile(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: gfxpack OUT_GFX OUT_PROM OUT_INC ART_FILE...\n");
    return 2;
  }
  Packer p;
  for (int i = 4; i < argc; i++) {
    if (!p.file(argv[i])) {
      std::fprintf(stderr, "gfxpack: %s\n", p.err.c_str());
      return 1;
    }
  }
  std::string inc = "; Made by gfxpack from the cartridge's art files: tile, sprite and colour names.\n";
  for (const auto& n : p.names) inc += n + "\n";
  if (!writeFile(argv[1], p.rom.data(), p.rom.size()) || !writeFile(argv[2], p.prom.data(), p.prom.size()) ||
      !writeFile(argv[3], inc.data(), inc.size())) {
    std::fprintf(stderr, "gfxpack: cannot write the output files\n");
    return 1;
  }
  return 0;
}
