#include "support/romset.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/roms.h"
#include "support/zip_writer.h"

namespace cabinet::testing {

namespace {

// Main CPU, from address 0:
//         di
//         ld sp,0x4800
//         ld hl,0x4010
//         inc (hl)            ; one more machine start
//         ld hl,0x4800        ; tilemap: each cell shows its own address's low byte
//         ld bc,0x0400
// fill:   ld (hl),l
//         inc hl
//         dec bc
//         ld a,b
//         or c
//         jr nz,fill
//         ld hl,0x5001        ; colour groups of the 32 columns
//         ld b,32
// cols:   ld a,b
//         and 7
//         ld (hl),a
//         inc hl
//         inc hl
//         djnz cols
//         ld a,1
//         ld (0x6804),a       ; stars on
//         ld hl,0x4400
//         ld de,0x1234
//         jr idle             ; patched to jr busy
// idle:   jr idle
// busy:   ld a,(hl)           ; RAM 0x4400-0x47FF, clear of the tracker's cells
//         add a,e
//         ld (hl),a
//         inc hl
//         res 3,h
//         set 2,h
//         ex de,hl
//         inc hl
//         ex de,hl
//         push bc
//         pop bc
//         rlca
//         xor d
//         jr busy
const std::vector<uint8_t> kMain = {
    0xf3, 0x31, 0x00, 0x48, 0x21, 0x10, 0x40, 0x34, 0x21, 0x00, 0x48, 0x01, 0x00, 0x04, 0x75, 0x23, 0x0b,
    0x78, 0xb1, 0x20, 0xf9, 0x21, 0x01, 0x50, 0x06, 0x20, 0x78, 0xe6, 0x07, 0x77, 0x23, 0x23, 0x10, 0xf8,
    0x3e, 0x01, 0x32, 0x04, 0x68, 0x21, 0x00, 0x44, 0x11, 0x34, 0x12, 0x18, 0x00, 0x18, 0xfe, 0x7e, 0x83,
    0x77, 0x23, 0xcb, 0x9c, 0xcb, 0xd4, 0xeb, 0x23, 0xeb, 0xc5, 0xc1, 0x07, 0xaa, 0x18, 0xef,
};
constexpr size_t kMainBranch = 0x2F;  // offset byte of "jr idle"
constexpr uint8_t kMainToBusy = 2;

// Sound CPU, from address 0:
//         di
//         ld sp,0x8400
//         (register 0 := 0x00, 1 := 0x01, 7 := 0x3E, 8 := 0x0F of the first
//          generator, through ports 0x40 (address) and 0x80 (data): channel A
//          plays a tone of period 0x100 at full volume)
//         ld hl,0x8000
//         jr idle             ; patched to jr busy
// idle:   halt
//         jr idle
// busy:   ld a,(hl)
//         inc a
//         ld (hl),a
//         inc hl
//         res 2,h
//         djnz busy
//         inc c
//         jr busy
const std::vector<uint8_t> kSound = {
    0xf3, 0x31, 0x00, 0x84, 0x3e, 0x00, 0xd3, 0x40, 0x3e, 0x00, 0xd3, 0x80, 0x3e, 0x01, 0xd3, 0x40, 0x3e, 0x01, 0xd3,
    0x80, 0x3e, 0x07, 0xd3, 0x40, 0x3e, 0x3e, 0xd3, 0x80, 0x3e, 0x08, 0xd3, 0x40, 0x3e, 0x0f, 0xd3, 0x80, 0x21, 0x00,
    0x80, 0x18, 0x00, 0x76, 0x18, 0xfd, 0x7e, 0x3c, 0x77, 0x23, 0xcb, 0x94, 0x10, 0xf8, 0x0c, 0x18, 0xf5,
};
constexpr size_t kSoundBranch = 0x28;
constexpr uint8_t kSoundToBusy = 3;

}  // namespace

std::string WriteROMSet(const std::string& zipPath, Program prog, const std::string& skip) {
  assets::Roms r;
  std::copy(kMain.begin(), kMain.end(), r.Main.begin());
  std::copy(kSound.begin(), kSound.end(), r.Sound.begin());
  if (prog == Program::kBusy) {
    r.Main[kMainBranch] = kMainToBusy;
    r.Sound[kSoundBranch] = kSoundToBusy;
  }
  // Stripes and checks, different for every tile, so the tilemap shows.
  for (size_t i = 0; i < r.Gfx.size(); i++) r.Gfx[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3) ^ 0x5A);
  for (size_t i = 0; i < r.Prom.size(); i++) r.Prom[i] = static_cast<uint8_t>(i % 4 == 0 ? 0 : i * 53 + 7);

  std::vector<testsupport::ZipEntry> entries;
  for (const assets::RomFile& f : assets::kRomFiles) {
    if (f.Name == skip) continue;
    const uint8_t* src = assets::RegionBytes(r, f.Dest).data() + f.Offset;
    entries.push_back({std::string(f.Name), std::vector<uint8_t>(src, src + f.Size)});
  }
  return testsupport::WriteZip(zipPath, entries);
}

}  // namespace cabinet::testing
