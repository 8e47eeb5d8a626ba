// Writes the seed corpus of every fuzz target: a few well-formed inputs of
// each kind, so that fuzzing starts from files the loaders accept and
// programs that reach the board's devices.
//
// usage: raidline_fuzz_seeds OUTDIR   (makes OUTDIR/<target>/ for each target)

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "machine.h"
#include "session/recording.h"
#include "session/state_file.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

bool writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writeText(const fs::path& path, std::string_view text) { return writeFile(path, Bytes(text.begin(), text.end())); }

struct Entry {
  std::string name;
  Bytes data;
  bool stored = false;  // kept uncompressed instead of deflated
};

// A zip archive of the entries, written with libzip.
bool writeZip(const fs::path& path, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (za == nullptr) return false;
  for (const Entry& e : entries) {
    zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    const zip_int64_t i = src ? zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (i < 0) {
      zip_source_free(src);
      zip_discard(za);
      return false;
    }
    if (e.stored) zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  return zip_close(za) == 0;
}

// A chip image of n bytes whose pattern depends on the file, so the set
// compresses well but no two files are alike.
Bytes chip(size_t n, int seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>((i / 16 + seed) * 37);
  return b;
}

constexpr std::array<std::string_view, 14> kNames = {"s1.2d",  "s2.2e", "s3.2f", "s4.2h",  "s5.2j",
                                                     "s6.2l",  "s7.2m", "s8.2p", "ot1.5c", "ot2.5d",
                                                     "ot3.5e", "c2.5f", "c1.5h", "c01s.6e"};

bool loadSeeds(const fs::path& dir) {
  std::vector<Entry> full, foldered, partial;
  for (size_t i = 0; i < kNames.size(); i++) {
    const size_t size = kNames[i] == "c01s.6e" ? 32 : 2048;
    full.push_back({std::string(kNames[i]), chip(size, static_cast<int>(i))});
    std::string upper(kNames[i]);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    foldered.push_back({"set/" + upper, chip(size, static_cast<int>(i)), i % 2 == 0});
  }
  partial.push_back({"s1.2d", chip(100, 1), true});
  partial.push_back({"roms\\ot1.5c", chip(4096, 2)});
  partial.push_back({"readme.txt", {'h', 'i'}, true});
  return writeZip(dir / "full.zip", full) && writeZip(dir / "folders.zip", foldered) &&
         writeZip(dir / "partial.zip", partial) &&
         // An archive without entries: the end record alone (libzip writes no file for it).
         writeFile(dir / "empty.zip", {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

bool settingsSeeds(const fs::path& dir) {
  return writeText(dir / "written", "{\n \"View\": 1,\n \"Plus\": false,\n \"DSW1\": 3,\n \"DSW2\": 6\n}") &&
         writeText(dir / "mixed", R"({"view":"1","PLUS":true,"dsw1":null,"Dsw2":-1,"extra":[1,{"a":2}]})") &&
         writeText(dir / "range", R"({"View":5,"DSW1":18446744073709551615,"DSW2":2.5})") &&
         writeText(dir / "array", "[1, 2, 3]") &&
         writeText(dir / "sound",
                   "{\n \"View\": 0,\n \"Plus\": true,\n \"DSW1\": null,\n \"DSW2\": null,\n \"Volume\": 50,\n"
                   " \"AudioLatencyMs\": 20,\n \"Scaling\": \"stretch\",\n \"Scanlines\": \"strong\"\n}") &&
         writeText(dir / "sound-range",
                   R"({"volume":101,"AUDIOLATENCYMS":19.5,"Scaling":"Fit","scanlines":0,"Volume":-1})") &&
         writeText(dir / "bindings",
                   R"({"Bindings":{"Fire":["KeyA","Space","Nope",3],"coin":[],"Jump":["KeyJ"],"View":"KeyL",)"
                   R"("Left":["ArrowLeft","Numpad4","KeyA","KeyB"],"Options":["Escape"],"Pause":["f1","space"]},)"
                   R"("Joysticks":{"03000000c82d00000090000011010000":)"
                   R"({"Fire":"Button0","Left":"Axis0-","Up":"Hat0Up","Bomb":"Button01"},)"
                   R"("030000005E0400008E02000014010000":{},"short":{"Fire":"Button1"}},"RunAhead":1})");
}

bool statsSeeds(const fs::path& dir) {
  return writeText(dir / "written",
                   "{\n \"Games\": 2,\n \"Lasers\": 150,\n \"Bombs\": 0,\n \"Targets\": 0,\n \"ShipsLost\": 0,\n"
                   " \"BestScore\": 0,\n \"BestTargets\": 0\n}") &&
         writeText(dir / "extremes",
                   R"({"games":9223372036854775807,"LASERS":-9223372036854775808,"Bombs":"7","Targets":1e3,)"
                   R"("shipslost":null,"BestScore":9223372036854775807,"BestTargets":-1})") &&
         writeText(dir / "damaged", R"({"Games": 3, "Lasers": )");
}

// Copies bytes into mem at addr, growing it as needed.
void poke(Bytes& mem, size_t addr, const Bytes& bytes) {
  if (mem.size() < addr + bytes.size()) mem.resize(addr + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), mem.begin() + static_cast<std::ptrdiff_t>(addr));
}

// A Z80 input: the interrupt list, then the memory image from address 0.
Bytes z80Input(const Bytes& events, const Bytes& mem) {
  Bytes in = events;
  in.insert(in.end(), mem.begin(), mem.end());
  return in;
}

bool z80Seeds(const fs::path& dir) {
  // IM 2 with I = 1; EI; HALT in a loop. Two maskable interrupts with vector
  // 0x40 (entry at 0x0140, pointing at 0x0130: EI; RETI) and an NMI (RETN).
  Bytes im2;
  poke(im2, 0x0000, {0x3E, 0x01, 0xED, 0x47, 0xED, 0x5E, 0x31, 0x00, 0xF0, 0xFB, 0x76, 0x18, 0xFC});
  poke(im2, 0x0066, {0xED, 0x45});
  poke(im2, 0x0130, {0xFB, 0xED, 0x4D});
  poke(im2, 0x0140, {0x30, 0x01});
  const Bytes im2Events = {3, 10, 0, 0, 0x40, 50, 0, 0, 0x40, 90, 0, 1, 0};

  // Block moves and block I/O, then the index, bit and decimal groups.
  Bytes blocks;
  poke(blocks, 0x0000, {0x21, 0x00, 0x00, 0x11, 0x00, 0x80, 0x01, 0x00, 0x01, 0xED, 0xB0,  // LDIR
                        0x21, 0x00, 0x80, 0x01, 0x10, 0x20, 0xED, 0xB3,                    // OTIR
                        0x21, 0x00, 0x90, 0x01, 0x08, 0x30, 0xED, 0xB2,                    // INIR
                        0xDD, 0x21, 0x00, 0x80, 0xDD, 0xCB, 0x05, 0x06,                    // RLC (IX+5)
                        0xFD, 0x36, 0xFE, 0x12, 0xED, 0x6F, 0x27, 0xCB, 0x7E, 0x10, 0xDA, 0x76});

  // IM 1: a handler at 0x38 counts in A, interrupted over and over.
  Bytes im1;
  poke(im1, 0x0000, {0xED, 0x56, 0x31, 0x00, 0xF0, 0xFB, 0x76, 0x18, 0xFD});
  poke(im1, 0x0038, {0x3C, 0xFB, 0xC9});
  poke(im1, 0x0066, {0xED, 0x45});
  const Bytes im1Events = {4, 5, 0, 0, 0xFF, 20, 0, 0, 0xFF, 40, 0, 0, 0xFF, 60, 0, 1, 0};

  return writeFile(dir / "im2", z80Input(im2Events, im2)) && writeFile(dir / "blocks", z80Input({0}, blocks)) &&
         writeFile(dir / "im1", z80Input(im1Events, im1));
}

// A board run: switches, control byte and inputs, then equal halves of main
// and sound program.
bool boardSeeds(const fs::path& dir) {
  Bytes main(0x80, 0);
  const Bytes mainCode = {
      0x31, 0x00, 0x48,                    // LD SP,4800h
      0x3E, 0x01, 0x32, 0x01, 0x68,        // LD A,1; LD (6801h),A   NMI enable
      0x21, 0x00, 0x48,                    // LD HL,4800h            video RAM
      0x36, 0x41, 0x23, 0x7C,              // loop: LD (HL),41h; INC HL; LD A,H
      0xFE, 0x50, 0x20, 0xF8,              // CP 50h; JR NZ,loop
      0x3E, 0x88, 0x32, 0x03, 0x82,        // LD A,88h; LD (8203h),A  second PPI's mode
      0x3E, 0x06, 0x32, 0x00, 0x82,        // again: LD A,6; LD (8200h),A  sound command
      0x3E, 0x08, 0x32, 0x01, 0x82,        // LD A,8; LD (8201h),A   sound interrupt line
      0x3A, 0x00, 0x81, 0x32, 0x00, 0x50,  // LD A,(8100h); LD (5000h),A  inputs to the object RAM
      0x18, 0xEA,                          // JR again
  };
  std::copy(mainCode.begin(), mainCode.end(), main.begin());
  main[0x66] = 0xED, main[0x67] = 0x45;  // NMI: RETN

  Bytes sound(0x80, 0);
  const Bytes soundCode = {
      0x31, 0x00, 0x84,                    // LD SP,8400h
      0x3E, 0x07, 0xD3, 0x40,              // LD A,7; OUT (40h),A   select the mixer register
      0x3E, 0x38, 0xD3, 0x80,              // LD A,38h; OUT (80h),A
      0x3E, 0x08, 0xD3, 0x40,              // LD A,8; OUT (40h),A   channel A volume
      0x3E, 0x0F, 0xD3, 0x80,              // LD A,0Fh; OUT (80h),A
      0xED, 0x56, 0xFB, 0x76, 0x18, 0xFD,  // IM 1; EI; HALT; JR
  };
  std::copy(soundCode.begin(), soundCode.end(), sound.begin());
  const Bytes handler = {0xDB, 0x80, 0xD3, 0x20, 0xFB, 0xC9};  // IN A,(80h); OUT (20h),A; EI; RET
  std::copy(handler.begin(), handler.end(), sound.begin() + 0x38);

  Bytes run = {0x00, 0x00, 0x01 | 0x04, 0xFF, 0xFF, 0xFF, 0xF7, 0xEF, 0xFE};
  run.insert(run.end(), main.begin(), main.end());
  run.insert(run.end(), sound.begin(), sound.end());
  Bytes still = {0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
  still.insert(still.end(), main.begin(), main.end());
  still.insert(still.end(), sound.begin(), sound.end());
  return writeFile(dir / "run", run) && writeFile(dir / "still", still);
}

// A state of the fuzz targets' machine after a few frames.
session::SessionState someState() {
  fuzz::Machine machine(session::SessionOptions{.Rewind = false});
  for (int f = 0; f < 3; f++) machine.Frame(0xFF, 0xF7, 0xFF);
  session::SessionState state;
  machine.Session->TakeSnapshot(state);
  state.CoinTicks = 2;
  return state;
}

// A target input: the mode byte, then the bytes.
Bytes input(uint8_t mode, const Bytes& bytes) {
  Bytes in = {mode};
  in.insert(in.end(), bytes.begin(), bytes.end());
  return in;
}

bool stateSeeds(const fs::path& dir) {
  const session::SessionState state = someState();
  Bytes data;
  common::ByteWriter out(data);
  session::EncodeState(state, out);
  return writeFile(dir / "data", input(1, data)) &&
         writeFile(dir / "file", input(0, session::StateFile(state, fuzz::kRomSet)));
}

// A recording of version 2 as the program writes it, with a toast at a
// tick's end and a coin, and the data of its chunks wrapped as version 1
// (without those two, which version 1 has no records for).
bool recordingSeeds(const fs::path& dir) {
  const session::SessionState state = someState();
  const fs::path path = dir / "recording.rec";
  for (bool late : {true, false}) {
    auto recorder = session::Recorder::Create(path.string(), fuzz::kRomSet, state);
    if (!recorder) return false;
    session::Recorder& r = **recorder;
    r.Frames(1, {0xFF, 0xFF, 0xFF});
    if (late) r.Say("RECORDING");
    (void)r.EndTick();
    r.Bank(0, 3);
    r.Say("STATE SLOT 1");
    if (late) r.Coin();
    r.Frames(4, {0x7F, 0xFF, 0xFF});
    (void)r.EndTick();
    r.Reset();
    r.Frames(0, {});
    (void)r.EndTick();
    r.Load(1, state);
    r.Rewind();
    (void)r.EndTick();
    r.Frames(1, {0xFF, 0x7F, 0xFF});
    if (!r.Finish()) return false;
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (late) {
      if (!writeFile(dir / "file", input(0, file))) return false;
      continue;
    }
    const auto chunked = files::UnwrapChunks(session::kRecordingFormat, file, fuzz::kRomSet);
    if (!chunked) return false;
    Bytes data;
    for (const auto chunk : chunked->Chunks) data.insert(data.end(), chunk.begin(), chunk.end());
    if (!writeFile(dir / "data", input(1, data))) return false;
  }
  std::error_code ec;
  fs::remove(path, ec);
  return true;
}

// Label files in both forms, with comments, CR LF and values left out.
bool debugSymbolsSeeds(const fs::path& dir) {
  return writeText(dir / "z80asm", "CONST:\tequ $1234\nNEG:\tequ $ffffffff\nloop:\tequ $0005\nnmi:\tequ $0066\n") &&
         writeText(
             dir / "plain",
             "; the main program\r\nSTART = $0000\r\nLoop EQU 0x8000 ; loop\r\n\r\n.local equ 0FFh\r\nn=8000\r\n");
}

// Conditions using every kind of operand and operator.
bool debugExpressionSeeds(const fs::path& dir) {
  return writeText(dir / "condition", "A == $3F && (HL) != 0") &&
         writeText(dir / "operators",
                   "!B || ~C & 0xFF ^ -#12 | [1 + 2] * 3 / 4 % 5 << 1 >> 2 < 3 <= 4 > 5 >= 6 != 7") &&
         writeText(dir / "names", "(SP) | (SP+1) << 8 == nmi_handler && AF' != add && IXH < main.loop && IFF1") &&
         writeText(dir / "nested", "[[((IX+5))]] - face");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  struct Target {
    const char* name;
    bool (*make)(const fs::path&);
  };
  const Target targets[] = {{"load", loadSeeds},
                            {"settings", settingsSeeds},
                            {"stats", statsSeeds},
                            {"z80", z80Seeds},
                            {"board", boardSeeds},
                            {"state", stateSeeds},
                            {"recording", recordingSeeds},
                            {"debug_symbols", debugSymbolsSeeds},
                            {"debug_expression", debugExpressionSeeds}};
  for (const Target& t : targets) {
    std::error_code ec;
    fs::create_directories(out / t.name, ec);
    if (ec || !t.make(out / t.name)) {
      std::fprintf(stderr, "%s: cannot write the %s seeds in %s\n", argv[0], t.name, out.c_str());
      return 1;
    }
  }
  return 0;
}
