// The panes over the video and sound circuits: the graphics ROM's tiles and
// sprites in any colour group, the sprites and bullets of the frame, the
// colour PROM, the AY registers and the sound commands.

#include <imgui.h>

#include <algorithm>

#include "board/render.h"
#include "debugui/panes.h"

namespace debugui {

namespace {

// Apply only when the panes first appear. The sound pane's y is the video pane's height, 380, so
// the two change together.
constexpr float kVideoX = 800, kVideoY = 0, kVideoW = 480, kVideoH = 380;
constexpr float kSoundX = 800, kSoundY = 380, kSoundW = 480, kSoundH = 180;
// One past the palette's groups 0 to 7: 8 * 4 would index entry 32, after the last group's 28 to
// 31, so UploadTiles tests for it before it indexes.
constexpr int kGreyGroup = 8;  // the viewer's own colours: the four pixel values as grey levels

constexpr const char* kAyRegisters[16] = {"A period lo", "A period hi",    "B period lo",  "B period hi",
                                          "C period lo", "C period hi",    "noise period", "mixer",
                                          "A level",     "B level",        "C level",      "envelope lo",
                                          "envelope hi", "envelope shape", "port A",       "port B"};

ImVec4 ToImGui(const video::Color& c) { return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1}; }

// n x n elements of pixel values 0-3 laid out 128 pixels wide.
template <size_t N>
void Lay(const std::span<const std::array<uint8_t, N * N>> elements, int n, const video::Color* colours,
         video::Image& image) {
  // Codes run left to right, then down. For n = 16 a row holds 8, so sprite 10 starts at x = 2 *
  // 16 = 32, y = 1 * 16 = 16. More than perRow * perRow elements would run off the bottom of the
  // image.
  const int perRow = 128 / n;
  for (size_t e = 0; e < elements.size(); e++) {
    const int ox = static_cast<int>(e) % perRow * n, oy = static_cast<int>(e) / perRow * n;
    for (int y = 0; y < n; y++) {
      for (int x = 0; x < n; x++) {
        const video::Color c = colours[elements[e][static_cast<size_t>(y * n + x)]];
        uint8_t* p = image.At(ox + x, oy + y);
        // Bytes in the order of SDL_PIXELFORMAT_RGBA32, the textures' format.
        p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = 255;
      }
    }
  }
}

// A sheet of 128 by 128 pixels of n x n elements, zoomed, with the code of
// the element under the mouse.
void Sheet(SDL_Texture* texture, int n, float zoom, const char* format) {
  // Read before the image is drawn, since drawing it moves the cursor on; this is the image's top
  // left corner.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Image(texture, {128 * zoom, 128 * zoom});
  if (!ImGui::IsItemHovered()) return;
  const ImVec2 mouse = ImGui::GetMousePos();
  // With n = 8 and zoom 2 a tile is 16 screen pixels wide, so a mouse 50 pixels in is over column
  // 3.
  const int column = static_cast<int>((mouse.x - origin.x) / (static_cast<float>(n) * zoom));
  const int row = static_cast<int>((mouse.y - origin.y) / (static_cast<float>(n) * zoom));
  const int perRow = 128 / n;
  // The clamp holds a mouse on the very edge to a real code, at most 255 for tiles and 63 for
  // sprites.
  ImGui::SetTooltip(format, std::clamp(row * perRow + column, 0, perRow * perRow - 1));
}

// Null when SDL cannot make the texture, which the callers check. Nearest scaling keeps the
// pixels' edges sharp when zoomed.
SDL_Texture* MakeTexture(SDL_Renderer* renderer) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, 128, 128);
  if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

// Puts the earlier listener back only while the latch still calls this log. The board must outlive
// the log.
CommandLog::~CommandLog() {
  if (board_ != nullptr && board_->Sound.CommandListener == this) board_->Sound.CommandListener = then_;
}

void CommandLog::Listen(board::Board& board) {
  // Without this a second call would make then_ the log itself, and SoundCommandWritten would call
  // itself without end.
  if (board.Sound.CommandListener == this) return;
  board_ = &board;
  then_ = board.Sound.CommandListener;
  board.Sound.CommandListener = this;
}

// Writes over the oldest entry once all 64 are used: after slot 63 next_ goes back to 0 and count_
// stays at 64. With next_ at 1, Newest(0) is slot 0 and Newest(1) is slot 63. Needs Listen first,
// as board_ gives the frame and the PC.
void CommandLog::SoundCommandWritten(uint8_t command) {
  entries_[static_cast<size_t>(next_)] = {.Frame = board_->Frames, .Pc = board_->MainCpu.PC, .Command = command};
  next_ = (next_ + 1) % kKept;
  count_ = std::min(count_ + 1, kKept);
  if (then_ != nullptr) then_->SoundCommandWritten(command);
}

void Panes::UploadTiles() {
  if (!gfx_) gfx_ = std::make_unique<board::Gfx>(Board().Rom);
  if (tiles_ == nullptr) tiles_ = MakeTexture(renderer_);
  if (sprites_ == nullptr) sprites_ = MakeTexture(renderer_);
  // Called for every frame that shows the tab, so the sheets are laid out only for a new group;
  // uploadedGroup_ starts at -1, which makes the first call upload. With a texture missing the
  // group stays unmarked, and the next call tries again.
  if (uploadedGroup_ == paletteGroup_ || tiles_ == nullptr || sprites_ == nullptr) return;
  uploadedGroup_ = paletteGroup_;
  std::array<video::Color, 4> colours{};
  for (int p = 0; p < 4; p++) {
    // Gives 0, 85, 170 and 255, the whole range in equal steps.
    const auto level = static_cast<uint8_t>(p * 85);
    colours[static_cast<size_t>(p)] = paletteGroup_ == kGreyGroup
                                          ? video::Color{level, level, level, 255}
                                          : gfx_->Palette[static_cast<size_t>(paletteGroup_ * 4 + p)];
  }
  // Value 0 is see-through in the game; here it shows as its colour all the same.
  Lay<8>(std::span(gfx_->Tiles), 8, colours.data(), tileImage_);
  Lay<16>(std::span(gfx_->Sprites), 16, colours.data(), spriteImage_);
  SDL_UpdateTexture(tiles_, nullptr, tileImage_.Pix.data(), tileImage_.Stride);
  SDL_UpdateTexture(sprites_, nullptr, spriteImage_.Pix.data(), spriteImage_.Stride);
}

void Panes::Video() {
  ImGui::SetNextWindowPos({kVideoX, kVideoY}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({kVideoW, kVideoH}, ImGuiCond_FirstUseEver);
  // ImGui wants End whatever Begin returned, but EndTabBar and EndTabItem only after a begin that
  // returned true. Only the selected tab's function runs, so no texture is made before the tiles
  // are first shown.
  if (ImGui::Begin("Video") && ImGui::BeginTabBar("video")) {
    if (ImGui::BeginTabItem("Tiles")) {
      Tiles();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Sprites and bullets")) {
      Objects();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Colour PROM")) {
      Palette();
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::End();
}

void Panes::Tiles() {
  ImGui::SetNextItemWidth(200);
  ImGui::SliderInt("colour group", &paletteGroup_, 0, kGreyGroup, paletteGroup_ == kGreyGroup ? "grey" : "%d");
  UploadTiles();
  if (tiles_ == nullptr || sprites_ == nullptr) return;
  // Both sheets side by side, as large as the pane lets them be.
  const float zoom = std::clamp((ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 256, 1.0f, 3.0f);
  // The sheets take 256 pixels together at zoom 1, so 640 free pixels give zoom 2.5.
  Sheet(tiles_, 8, zoom, "tile %02X");
  ImGui::SameLine();
  Sheet(sprites_, 16, zoom, "sprite %02X");
  ImGui::TextDisabled("tiles 00-FF (8 x 8)          sprites 00-3F (16 x 16)");
}

void Panes::Objects() {
  // The cabinet holds the setting; ImGui edits this copy, which is written back only when the box
  // is clicked.
  bool boxes = cabinet_.ObjectBoxesShown();
  if (ImGui::Checkbox("boxes over the game's picture", &boxes)) cabinet_.SetObjectBoxes(boxes);
  if (!ImGui::BeginTable("objects", 7, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame)) return;
  for (const char* heading : {"", "x", "y", "code", "colour", "flip", "shown"}) ImGui::TableSetupColumn(heading);
  ImGui::TableHeadersRow();
  for (const board::ObjectBox& box : board::ObjectBoxes(Board())) {
    const bool sprite = box.Kind == board::ObjectBox::Kind::kSprite;
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::Text("%s %d", sprite ? "sprite" : "bullet", box.Index);
    ImGui::TableNextColumn();
    ImGui::Text("%d", box.X);
    ImGui::TableNextColumn();
    ImGui::Text("%d", box.Y);
    ImGui::TableNextColumn();
    // Bullets leave code, colour and flip empty, but the columns are still stepped through so that
    // "shown" stays under its heading.
    if (sprite) ImGui::Text("%02X", box.Code);
    ImGui::TableNextColumn();
    if (sprite) ImGui::Text("%d", box.Colour);
    ImGui::TableNextColumn();
    if (sprite) ImGui::Text("%s%s", box.FlipX ? "x" : "", box.FlipY ? "y" : "");
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(box.Visible ? "yes" : "-");
  }
  ImGui::EndTable();
  ImGui::TextDisabled("x across and y down the board's picture, which the monitor shows turned upright");
}

void Panes::Palette() {
  // Shared with UploadTiles: whichever tab is drawn first decodes the ROMs.
  if (!gfx_) gfx_ = std::make_unique<board::Gfx>(Board().Rom);
  const auto& prom = Board().Rom.Prom;
  for (int group = 0; group < 8; group++) {
    ImGui::Text("group %d", group);
    for (int p = 0; p < 4; p++) {
      const auto index = static_cast<size_t>(group * 4 + p);
      const video::Color c = gfx_->Palette[index];
      ImGui::SameLine(70 + 100 * p);
      // All 32 buttons have the label "##c"; the palette index, 27 for group 6 value 3, tells them
      // apart to ImGui.
      ImGui::PushID(static_cast<int>(index));
      ImGui::ColorButton("##c", ToImGui(c), ImGuiColorEditFlags_NoTooltip, {28, 20});
      if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("PROM %02X = %02X: R %d G %d B %d", static_cast<unsigned>(index), prom[index], c.R, c.G, c.B);
      }
      ImGui::SameLine();
      ImGui::Text("%02X", prom[index]);
      ImGui::PopID();
    }
  }
  ImGui::TextDisabled("pixel value 0 of every group is see-through on the tiles and sprites");
}

void Panes::Sound() {
  ImGui::SetNextWindowPos({kSoundX, kSoundY}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({kSoundW, kSoundH}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Sound")) {
    if (ImGui::BeginTable("ay", 3, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollY, {270, 0})) {
      ImGui::TableSetupScrollFreeze(0, 1);
      ImGui::TableSetupColumn("register");
      ImGui::TableSetupColumn("AY 0");
      ImGui::TableSetupColumn("AY 1");
      ImGui::TableHeadersRow();
      for (size_t reg = 0; reg < 16; reg++) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::Text("R%-2zu %s", reg, kAyRegisters[reg]);
        // One column a chip after the register's name: the three columns fit two chips.
        for (const ay8910::Chip& chip : Board().Sound.Ay) {
          ImGui::TableNextColumn();
          ImGui::Text("%02X", chip.State.Reg[reg]);
        }
      }
      ImGui::EndTable();
    }
    ImGui::SameLine();
    ImGui::BeginChild("commands");
    ImGui::TextUnformatted("sound commands");
    for (int i = 0; i < commands_.Count(); i++) {
      const CommandLog::Entry& entry = commands_.Newest(i);
      ImGui::Text("frame %6llu  %02X  PC %04X", static_cast<unsigned long long>(entry.Frame), entry.Command, entry.Pc);
    }
    // Needed whatever BeginChild returned, unlike EndTable above.
    ImGui::EndChild();
  }
  ImGui::End();
}

}  // namespace debugui
