// The panes over the debugger's engine and console: the controls, both CPUs'
// registers, the disassembly, the breakpoints and watchpoints, the memory and
// the console.

#include "debugui/panes.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "debug/format.h"
#include "debug/registers.h"

namespace debugui {

namespace {

using board::Side;

// Where each pane starts, in a window of 1280 by 800 (the video and sound
// panes' places are in viewers.cpp).
struct Place {
  // The top left corner, then the size, in ImGui's window coordinates.
  float X, Y, W, H;
};
// The places tile the window: the left column stacks to 60, 446 and 560, the disassembly fills 420
// to 800 beside it, and the bottom row runs from 560 to 800.
constexpr Place kControls{0, 0, 420, 60};
constexpr Place kRegisters{0, 60, 420, 386};
constexpr Place kPoints{0, 446, 420, 114};
constexpr Place kDisassembly{420, 0, 380, 560};
constexpr Place kConsole{0, 560, 700, 240};
constexpr Place kMemory{700, 560, 580, 240};

constexpr int kDasmRows = 64;            // instructions listed from the start
constexpr int kDasmBack = 24;            // bytes looked back for instructions before the PC
constexpr size_t kLogLimit = 64 * 1024;  // the console's text keeps this much of its end

// The place applies only to a window ImGui has no remembered position for, so panes the user moved
// stay where they are. ImGui::End must follow whatever this returns; false only means there is
// nothing to draw.
bool Begin(const char* name, const Place& place, ImGuiWindowFlags flags = 0) {
  ImGui::SetNextWindowPos({place.X, place.Y}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({place.W, place.H}, ImGuiCond_FirstUseEver);
  return ImGui::Begin(name, nullptr, flags);
}

std::string_view CpuName(Side side) { return debug::SideName(side); }

}  // namespace

Panes::Panes(debug::Engine& engine, debug::Console& console, cabinet::Cabinet& cabinet, SDL_Renderer* renderer)
    : engine_(engine), console_(console), cabinet_(cabinet), renderer_(renderer) {
  Log("Raidline debugger. help lists the console's commands.\n");
}

// Either texture may still be null. The renderer must outlive the panes, since destroying an SDL
// renderer destroys its textures with it.
Panes::~Panes() {
  if (tiles_ != nullptr) SDL_DestroyTexture(tiles_);
  if (sprites_ != nullptr) SDL_DestroyTexture(sprites_);
}

void Panes::Log(std::string_view text) {
  log_ += text;
  // Cuts at a line's end, so the log starts with a whole line. At 65546 bytes the search starts at
  // 10; a newline found at 25 removes the first 26 bytes. With no newline from there on, npos + 1
  // is 0 and nothing is removed.
  if (log_.size() > kLogLimit) log_.erase(0, log_.find('\n', log_.size() - kLogLimit) + 1);
  // Taken up and cleared by ConsolePane when it next draws.
  logScroll_ = true;
}

// Turns the text of a goto field into an address by the console's own rules for that CPU. A
// failure goes to the log, and the caller gets nothing and stays where it was.
std::optional<uint16_t> Panes::GotoAddress(Side side, std::string_view text) {
  auto address = console_.Address(side, text);
  if (!address) {
    Log("error: " + address.error().Message + "\n");
    return std::nullopt;
  }
  return *address;
}

// Writes back a whole CPU state: callers copy the current one, change a register or flag in it and
// hand it over. A refusal shows only in the log.
void Panes::WriteCpu(Side side, const z80::CpuState& state) {
  if (auto written = Session().WriteCpu(side, state); !written) Log("error: " + written.error().Message + "\n");
}

// Buttons, keys and menu items come here with the same text a user would type, so their actions
// appear in the log like typed ones. The echo goes first so that the answer stands below it.
void Panes::Command(std::string_view line) {
  Log("> " + std::string(line) + "\n");
  Log(console_.Execute(line));
}

void Panes::Draw() {
  // There may be no watched board, and then nothing is listened to in this frame.
  if (board::Board* board = engine_.Watched()) commands_.Listen(*board);
  // Before the panes, so that they already show what a key did.
  Keys();
  Controls();
  Registers();
  Disassembly();
  Points();
  Memory();
  ConsolePane();
  Video();
  Sound();
}

// The debugger's own keys, over its window: F5 go or break, F10 step over,
// F11 step into, Shift+F11 step out.
// None of them types a character, so they work while a field has the keyboard.
void Panes::Keys() {
  const ImGuiIO& io = ImGui::GetIO();
  // No key repeat here: holding F5 would otherwise switch between running and held over and over.
  // F10 and F11 below do repeat, to step on while held down.
  if (ImGui::IsKeyPressed(SDL_SCANCODE_F5, false) || ImGui::IsKeyPressed(SDL_SCANCODE_PAUSE, false)) {
    engine_.GoOrBreak();
  }
  if (ImGui::IsKeyPressed(SDL_SCANCODE_F10)) Command("o");
  if (ImGui::IsKeyPressed(SDL_SCANCODE_F11)) Command(io.KeyShift ? "out" : "s");
}

void Panes::Controls() {
  if (Begin("Run", kControls, ImGuiWindowFlags_NoScrollbar)) {
    // Read once, so the button's label and the status text agree within a frame even when a click
    // changes the state between them.
    const bool holding = engine_.Holding();
    if (ImGui::Button(holding ? "Go (F5)" : "Break (F5)")) engine_.GoOrBreak();
    ImGui::SameLine();
    if (ImGui::Button("Step (F11)")) Command("s");
    ImGui::SameLine();
    if (ImGui::Button("Over (F10)")) Command("o");
    ImGui::SameLine();
    if (ImGui::Button("Out")) Command("out");
    ImGui::SameLine();
    if (ImGui::Button("Line")) Command("line");
    ImGui::SameLine();
    if (ImGui::Button("Frame")) Command("frame");
    // The index follows the order of the names in the combo's list, which are separated by zero
    // bytes: 0 is main, 1 is sound.
    int focus = engine_.Focus() == Side::kMain ? 0 : 1;
    ImGui::SetNextItemWidth(70);
    if (ImGui::Combo("##cpu", &focus, "main\0sound\0")) Command(focus == 0 ? "cpu main" : "cpu sound");
    ImGui::SameLine();
    // There may be no last stop even while the machine is held, hence the plain word.
    ImGui::TextUnformatted(holding ? (engine_.LastStop() ? engine_.LastStop()->Text.c_str() : "held") : "running");
  }
  // Outside the condition, because ImGui wants an End for each Begin, even one that returned
  // false.
  ImGui::End();
}

void Panes::Registers() {
  if (Begin("Registers", kRegisters)) {
    if (ImGui::BeginTable("regs", 3, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchSame)) {
      ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 40);
      ImGui::TableSetupColumn("main");
      ImGui::TableSetupColumn("sound");
      ImGui::TableHeadersRow();
      using debug::Register;
      // The byte registers are left out: they are edited as halves of their pairs.
      for (Register reg :
           {Register::kPC, Register::kSP, Register::kAF, Register::kBC, Register::kDE, Register::kHL, Register::kIX,
            Register::kIY, Register::kAFPrime, Register::kBCPrime, Register::kDEPrime, Register::kHLPrime, Register::kI,
            Register::kR, Register::kIM, Register::kIFF1, Register::kIFF2}) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Passing data() alone works because the register names are views of whole string
        // literals, which end in a zero byte.
        ImGui::TextUnformatted(debug::RegisterName(reg).data());
        for (Side side : {Side::kMain, Side::kSound}) {
          ImGui::TableNextColumn();
          // All cells share the label `##r`, so the ID must tell them apart: kPC is 31, which
          // gives 62 for main and 63 for sound.
          ImGui::PushID(static_cast<int>(reg) * 2 + (side == Side::kMain ? 0 : 1));
          // A fresh copy for each cell, so that an edit changes one register and writes the others
          // back as they are.
          z80::CpuState state = engine_.Cpu(side);
          uint32_t value = debug::ReadRegister(state, reg);
          const uint32_t max = debug::RegisterMax(reg);
          ImGui::SetNextItemWidth(-1);
          // Fields can be edited only while the machine is held, and report a change only on
          // Enter, not at each digit typed.
          const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CharsHexadecimal |
                                            ImGuiInputTextFlags_EnterReturnsTrue |
                                            (engine_.Holding() ? 0 : ImGuiInputTextFlags_ReadOnly);
          // The width follows the register's limit: four digits for SP, two for I. A number too
          // large, such as 1FF for I, is dropped and the field shows the old value again.
          if (ImGui::InputScalar("##r", ImGuiDataType_U32, &value, nullptr, nullptr, max > 0xFF ? "%04X" : "%02X",
                                 flags) &&
              value <= max && debug::WriteRegister(state, reg, value)) {
            WriteCpu(side, state);
          }
          ImGui::PopID();
        }
      }
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted("flags");
      for (Side side : {Side::kMain, Side::kSound}) {
        ImGui::TableNextColumn();
        RegisterColumn(side);
      }
      ImGui::EndTable();
    }
  }
  ImGui::End();
}

// The flags of F as eight boxes, editable while the machine is held.
void Panes::RegisterColumn(Side side) {
  // From bit 7 down to bit 0, hence the index 7 - bit: bit 6 is the Z.
  static constexpr char kFlagNames[] = "SZ5H3PNC";
  z80::CpuState state = engine_.Cpu(side);
  ImGui::PushID(side == Side::kMain ? "fm" : "fs");
  for (int bit = 7; bit >= 0; bit--) {
    const char name[2] = {kFlagNames[7 - bit], 0};
    bool set = (state.F >> bit) & 1;
    ImGui::PushID(bit);
    // A click while the machine runs is ignored. While held, it flips just this bit: with F at
    // 0x41, clicking Z gives 0x01.
    if (ImGui::Selectable(name, set, 0, {8, 0}) && engine_.Holding()) {
      state.F = static_cast<uint8_t>(state.F ^ (1 << bit));
      WriteCpu(side, state);
    }
    ImGui::PopID();
    if (bit > 0) ImGui::SameLine(0, 2);
  }
  ImGui::PopID();
}

// A start some instructions before pc from which decoding lands on pc
// itself: the farthest back of those looked at.
uint16_t Panes::DisassemblyStart(uint16_t pc) {
  const Side side = engine_.Focus();
  // The lower of the two limits keeps the start from passing below address 0: with pc at 3, at
  // most 3 bytes are tried. Going from far to near makes the first success the farthest.
  for (int back = std::min<int>(kDasmBack, pc); back > 0; back--) {
    uint16_t address = static_cast<uint16_t>(pc - back);
    // The distance is taken modulo 2^16, so stepping over pc ends the walk: from pc 0x0100,
    // address 0x0101 is 0xFFFF away. Each instruction must be at least one byte long, or the walk
    // would never advance.
    while (static_cast<uint16_t>(pc - address) <= kDasmBack && address != pc) {
      address = static_cast<uint16_t>(address + engine_.Disassemble(side, address).Length);
    }
    if (address == pc) return static_cast<uint16_t>(pc - back);
  }
  return pc;
}

// Draws one instruction and returns its length, by which Disassembly finds the next row. Its
// clicks become console commands.
uint8_t Panes::DisassemblyRow(uint16_t address, uint16_t pc) {
  const Side side = engine_.Focus();
  const debug::Instruction instruction = engine_.Disassemble(side, address);
  const std::string_view label = console_.SymbolsOf(side).NameOf(address);
  // The label takes a line of its own above the instruction.
  if (!label.empty()) ImGui::TextDisabled("%.*s:", static_cast<int>(label.size()), label.data());

  const debug::Breakpoint* point = nullptr;
  for (const debug::Breakpoint& candidate : engine_.Breakpoints()) {
    if (candidate.Side == side && candidate.Address == address) point = &candidate;
  }
  // Gutter buttons share their labels from row to row, so the address makes their IDs distinct.
  ImGui::PushID(address);
  // The gutter: a click sets a breakpoint there or deletes it.
  ImGui::PushStyleColor(ImGuiCol_Text, point == nullptr ? ImVec4(0.4f, 0.4f, 0.4f, 1) : ImVec4(1, 0.3f, 0.3f, 1));
  // `B` is an enabled breakpoint, `b` a disabled one, and a blank button none.
  if (ImGui::SmallButton(point == nullptr ? " " : (point->Enabled ? "B" : "b"))) {
    Command(point == nullptr ? debug::Format("bp %04X", address) : debug::Format("bpdel %d", point->Id));
  }
  ImGui::PopStyleColor();
  ImGui::SameLine();
  std::string bytes;
  // Four bytes fill the eight characters the row format reserves; the cast lets an instruction at
  // 0xFFFF continue at 0.
  for (int i = 0; i < instruction.Length && i < 4; i++) {
    bytes += debug::Format("%02X", engine_.Peek(side, static_cast<uint16_t>(address + i)));
  }
  const std::string row =
      debug::Format("%c %04X  %-8s  %s", address == pc ? '>' : ' ', address, bytes.c_str(), instruction.Text.c_str());
  // The pop below tests the same condition, as ImGui's style stack must be balanced.
  if (address == pc) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 0.4f, 1));
  if (ImGui::Selectable(row.c_str(), cursor_ == address)) cursor_ = address;
  if (address == pc) ImGui::PopStyleColor();
  // Belongs to the item drawn last, the row's Selectable, so nothing may be drawn between them.
  // Opening the menu also moves the cursor to this row.
  if (ImGui::BeginPopupContextItem()) {
    cursor_ = address;
    if (ImGui::MenuItem("Run to cursor")) Command(debug::Format("g %04X", address));
    if (ImGui::MenuItem("Toggle breakpoint")) {
      Command(point == nullptr ? debug::Format("bp %04X", address) : debug::Format("bpdel %d", point->Id));
    }
    if (ImGui::MenuItem("Set PC here")) Command(debug::Format("r PC=%04X", address));
    ImGui::EndPopup();
  }
  ImGui::PopID();
  return instruction.Length;
}

void Panes::Disassembly() {
  if (Begin("Disassembly", kDisassembly)) {
    const Side side = engine_.Focus();
    const uint16_t pc = engine_.Cpu(side).PC;
    ImGui::Checkbox("follow PC", &followPc_);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputTextWithHint("##goto", "address or label", dasmGoto_.data(), dasmGoto_.size(),
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
      // An explicit address ends following, or the line that follows the PC would overwrite the
      // new start in this same frame while held. An address that fails leaves both as they were.
      if (auto address = GotoAddress(side, dasmGoto_.data())) {
        dasmStart_ = *address;
        followPc_ = false;
      }
    }
    ImGui::SameLine();
    // Held in a local so that BeginDisabled and EndDisabled are called as a pair.
    const bool canRun = cursor_.has_value();
    if (!canRun) ImGui::BeginDisabled();
    if (ImGui::Button("Run to cursor") && cursor_) Command(debug::Format("g %04X", *cursor_));
    if (!canRun) ImGui::EndDisabled();
    ImGui::TextDisabled("%s CPU; click the gutter for a breakpoint, right-click a row for more", CpuName(side).data());
    ImGui::Separator();
    // Followed only while held; while the machine runs the list keeps its start instead of jumping
    // with the PC.
    if (followPc_ && engine_.Holding()) dasmStart_ = DisassemblyStart(pc);
    ImGui::BeginChild("rows");
    uint16_t address = dasmStart_;
    // Each row's length leads to the next address, and the cast wraps the list from 0xFFFF to 0.
    for (int i = 0; i < kDasmRows; i++) address = static_cast<uint16_t>(address + DisassemblyRow(address, pc));
    // Scrolling the rows by wheel stops the following, so the list does not move away under the
    // reader.
    if (ImGui::GetIO().MouseWheel != 0 && ImGui::IsWindowHovered()) followPc_ = false;
    ImGui::EndChild();
  }
  ImGui::End();
}

// One line taking a new point: its text after the command's name.
void Panes::PointInput(const char* id, const char* hint, std::span<char> text, std::string_view command) {
  // A negative width leaves that many pixels free on the right, here for the command's name.
  ImGui::SetNextItemWidth(-60);
  if (ImGui::InputTextWithHint(id, hint, text.data(), text.size(), ImGuiInputTextFlags_EnterReturnsTrue)) {
    // `4000 if A == 1` in the first field becomes `bp 4000 if A == 1`, parsed and answered by the
    // console.
    Command(std::string(command) + " " + text.data());
    text[0] = 0;
  }
  ImGui::SameLine();
  ImGui::TextUnformatted(command.data(), command.data() + command.size());
}

// A point's row: its box, what it is, where, its hits and condition, and
// its delete button; whether that was pressed.
template <typename Point>
bool Panes::PointRow(const Point& point, const std::string& what, const std::string& where) {
  ImGui::PushID(point.Id);
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // The checkbox changes this copy; the point itself changes only through the engine.
  bool enabled = point.Enabled;
  if (ImGui::Checkbox("##on", &enabled)) engine_.Enable(point.Id, enabled);
  ImGui::TableNextColumn();
  ImGui::Text("%d %s", point.Id, what.c_str());
  ImGui::TableNextColumn();
  ImGui::Text("%s %s", CpuName(point.Side).data(), where.c_str());
  ImGui::TableNextColumn();
  // The cast matches %llu whatever integer type the count has. A point without a condition shows
  // an empty text.
  ImGui::Text("hits %llu %s", static_cast<unsigned long long>(point.Hits),
              point.Condition ? point.Condition->Text().c_str() : "");
  ImGui::TableNextColumn();
  const bool deleted = ImGui::SmallButton("x");
  ImGui::PopID();
  return deleted;
}

void Panes::Points() {
  if (Begin("Breakpoints", kPoints)) {
    PointInput("##bp", "ADDR [hits N] [if COND]", breakInput_, "bp");
    PointInput("##wp", "r|w|in|out ADDR [LEN] [if COND]", watchInput_, "wp");
    // Only noted while the lists are walked and carried out after the table: deleting inside a
    // loop would change the list under its iteration.
    std::optional<int> deleted;
    if (ImGui::BeginTable("points", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
      for (const debug::Breakpoint& point : engine_.Breakpoints()) {
        const std::string_view name = console_.SymbolsOf(point.Side).NameOf(point.Address);
        if (PointRow(point, "bp",
                     debug::Format("%04X %.*s", point.Address, static_cast<int>(name.size()), name.data()))) {
          deleted = point.Id;
        }
      }
      for (const debug::Watchpoint& point : engine_.Watchpoints()) {
        const std::string what = "wp " + std::string(debug::WatchKindName(point.Kind));
        if (PointRow(point, what, debug::Format("%04X-%04X", point.First, point.Last))) deleted = point.Id;
      }
      ImGui::EndTable();
    }
    if (deleted) engine_.Delete(*deleted);
  }
  ImGui::End();
}

void Panes::Memory() {
  if (Begin("Memory", kMemory)) {
    int side = memorySide_ == Side::kMain ? 0 : 1;
    ImGui::SetNextItemWidth(70);
    if (ImGui::Combo("##side", &side, "main\0sound\0")) memorySide_ = side == 0 ? Side::kMain : Side::kSound;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    if (ImGui::InputTextWithHint("##goto", "address or label", memoryGoto_.data(), memoryGoto_.size(),
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
      // Empty when the text names no address, and then the view does not scroll.
      memoryScrollTo_ = GotoAddress(memorySide_, memoryGoto_.data());
    }
    ImGui::SameLine();
    ImGui::TextDisabled("click a byte of RAM to change it");
    ImGui::BeginChild("bytes");
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    if (memoryScrollTo_) {
      // Sixteen bytes a row: 0x1234 is in row 0x123, the 291st from 0. It must be set inside the
      // child window, whose scrolling it changes.
      ImGui::SetScrollY(static_cast<float>(*memoryScrollTo_ / 16) * rowHeight);
      memoryScrollTo_.reset();
    }
    const float charWidth = ImGui::CalcTextSize("0").x;
    ImGuiListClipper clipper;
    // All 4096 rows count for the scrollbar, but only those in view are drawn and their bytes
    // read. The fixed height is the one the scroll position above is computed with.
    clipper.Begin(0x10000 / 16, rowHeight);
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++) {
        const auto base = static_cast<uint16_t>(row * 16);
        ImGui::Text("%04X", base);
        // Sixteen characters and a final zero, which the initialization provides.
        std::array<char, 17> ascii{};
        for (int i = 0; i < 16; i++) {
          const auto address = static_cast<uint16_t>(base + i);
          const uint8_t value = engine_.Peek(memorySide_, address);
          ascii[static_cast<size_t>(i)] = value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
          // Six characters for the address, three for each byte and one more gap before the ninth:
          // byte 7 starts at 27, byte 8 at 31 and byte 15 at 52, clear of the text column at 56.
          ImGui::SameLine(charWidth * (6 + 3 * i + (i >= 8 ? 1 : 0)));
          ImGui::PushID(address);
          if (editing_ == address) {
            ImGui::SetNextItemWidth(charWidth * 2 + ImGui::GetStyle().FramePadding.x * 2);
            // Asked for only in the first frame of an edit; repeated in each frame, it would keep
            // the user from leaving the field.
            if (editFocus_) ImGui::SetKeyboardFocusHere();
            editFocus_ = false;
            if (ImGui::InputText("##e", editText_.data(), editText_.size(),
                                 ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue |
                                     ImGuiInputTextFlags_AutoSelectAll)) {
              unsigned byte = 0;
              std::from_chars(editText_.data(), editText_.data() + std::strlen(editText_.data()), byte, 16);
              const uint8_t written[1] = {static_cast<uint8_t>(byte)};
              // Written through the session, as registers are; a refusal goes to the log and the
              // edit ends all the same.
              if (auto poked = Session().Poke(memorySide_, address, written); !poked) {
                Log("error: " + poked.error().Message + "\n");
              }
              editing_.reset();
            } else if (ImGui::IsItemDeactivated()) {
              // Leaving the field without Enter drops the edit and writes nothing.
              editing_.reset();
            }
          } else {
            const char text[3] = {"0123456789ABCDEF"[value >> 4], "0123456789ABCDEF"[value & 15], 0};
            if (ImGui::Selectable(text, false, 0, {charWidth * 2, 0})) {
              // The input field takes the byte's place from the next frame on, starting with the
              // value shown now.
              editing_ = address;
              editFocus_ = true;
              std::snprintf(editText_.data(), editText_.size(), "%02X", value);
            }
          }
          ImGui::PopID();
        }
        ImGui::SameLine(charWidth * 56);
        ImGui::TextUnformatted(ascii.data());
      }
    }
    ImGui::EndChild();
  }
  ImGui::End();
}

void Panes::ConsolePane() {
  if (Begin("Console", kConsole)) {
    const float inputHeight = ImGui::GetFrameHeightWithSpacing();
    // The negative height leaves one line below the log for the input field.
    ImGui::BeginChild("log", {0, -inputHeight});
    // Printed without formatting, so a `%` in a command or an answer appears as it is.
    ImGui::TextUnformatted(log_.data(), log_.data() + log_.size());
    // Called right after the text, this brings its end to the bottom. It happens only after new
    // output, so the user can scroll back in between.
    if (logScroll_) ImGui::SetScrollHereY(1.0f);
    logScroll_ = false;
    ImGui::EndChild();
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##command", "command (help lists them)", input_.data(), input_.size(),
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
      Command(input_.data());
      input_[0] = 0;
      // Enter takes the focus from the field; -1 means the item just drawn, so the next command
      // can be typed at once.
      ImGui::SetKeyboardFocusHere(-1);
    }
  }
  ImGui::End();
}

}  // namespace debugui
