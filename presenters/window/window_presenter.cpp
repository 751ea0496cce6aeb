#include "presenters/window/window_presenter.h"

#include <signal.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/spawn.h"

namespace platform {
namespace {

using window::BlinkPhases;

constexpr Key kEscKey = character_key(27);

// Bit 7 of a text attribute, which blinks the cell while the VGA is set
// to blink.
constexpr uint8_t kBlinkBit = 0x80;

// A hang-up (the terminal the program was started from went away) ends
// it in order, as closing the window does. SDL turns SIGINT and SIGTERM
// into its quit event and wakes its wait for them, which it does for no
// other signal: the hang-up is passed on as SIGTERM. Where SIGTERM is
// ignored, the flag ends the program at the next event.
volatile sig_atomic_t hung_up = 0;
void on_hang_up(int) {
  hung_up = 1;
  ::raise(SIGTERM);
}

uint32_t argb(Rgb8 colour) {
  return 0xFF000000u | uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue;
}

bool has_blinking_cells(const Machine& machine) {
  if (!machine.attribute_blinks) return false;
  const int bytes = machine.text_cols * kTextRows * kTextCellBytes;
  for (int offset = 1; offset < bytes; offset += kTextCellBytes)
    if ((machine.text[offset] & kBlinkBit) != 0) return true;
  return false;
}

// The phases as far as they change what the screen shows: a blink with
// nothing to blink counts as always on, so it never causes a redraw.
BlinkPhases visible_phases(const Machine& machine, BlinkPhases phases) {
  if (machine.mode != VideoMode::Text80x25) return {};
  if (!machine.cursor_visible) phases.cursor_on = true;
  if (!has_blinking_cells(machine)) phases.attribute_on = true;
  return phases;
}

SDL_Texture* streaming_texture(SDL_Renderer* renderer, int width, int height) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture == nullptr) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
  return texture;
}

}  // namespace

WindowPresenter::WindowPresenter(Options options) : options_(options) {
  // Nearest neighbour: every emulated pixel stays a sharp block.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The picture is small and scaled by whole numbers: SDL's own renderer
  // into the window's memory does it in a few milliseconds, with no GL
  // driver to load (none works on many remote displays) and the same
  // pixels on every machine.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  wanted_size_ = wanted_window_size();
  // Hidden until there is something to show.
  window_.reset(SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wanted_size_.width,
                                 wanted_size_.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
  if (!window_) throw window::NoDisplay(SDL_GetError());
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  text_texture_.reset(streaming_texture(renderer_.get(), window::kTextPictureWidth, window::kTextPictureHeight));
  vga_texture_.reset(streaming_texture(renderer_.get(), kVgaWidth, kVgaHeight));
  SDL_StartTextInput();
  // Started under nohup, the program keeps ignoring the hang-up.
  struct sigaction hang_up {};
  hang_up.sa_handler = on_hang_up;
  sigemptyset(&hang_up.sa_mask);
  ::sigaction(SIGHUP, nullptr, &previous_hang_up_);
  if (previous_hang_up_.sa_handler != SIG_IGN) {
    hung_up = 0;
    ::sigaction(SIGHUP, &hang_up, nullptr);
  }
}

WindowPresenter::~WindowPresenter() {
  ::sigaction(SIGHUP, &previous_hang_up_, nullptr);
  SDL_StopTextInput();
}

void WindowPresenter::present(const Machine& machine) {
  machine_ = &machine;
  // Long work presents once a frame: the window's events are taken then,
  // so it follows a resize and the keys typed meanwhile wait in turn.
  take_waiting_events();
  draw(machine);
}

void WindowPresenter::present_again() {
  if (machine_ != nullptr) draw(*machine_);
}

std::optional<Key> WindowPresenter::next_key(int timeout_ms) {
  if (closed_) return kEscKey;
  take_waiting_events();
  if (queue_.empty() && timeout_ms != 0) {
    std::optional<Clock::time_point> deadline;
    if (timeout_ms > 0) deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    wait_until(deadline, true);
  }
  if (closed_) return kEscKey;
  if (queue_.empty()) return std::nullopt;
  const Key key = queue_.front();
  queue_.pop_front();
  return key;
}

void WindowPresenter::pause_ms(int ms) {
  // Nobody sees a closed window: its pauses are over at once.
  if (closed_) return;
  wait_until(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), false);
}

// SDL has no bell of its own; the window asks for attention the way the
// desktop shows it, as a terminal's visual bell would.
void WindowPresenter::bell() {
  if (!closed_) SDL_FlashWindow(window_.get(), SDL_FLASH_BRIEFLY);
}

int WindowPresenter::run_command(const char* path, std::span<const char* const> argv) {
  // The one command the program starts is its viewer, which opens a window
  // of its own when told to, in the same shape; this one steps aside
  // meanwhile, as the terminal is handed over to it.
  std::vector<const char*> args;
  if (!argv.empty()) args.push_back(argv.front());
  args.push_back("--window");
  if (options_.aspect) args.push_back("--aspect");
  if (!options_.font.empty()) args.insert(args.end(), {"--font", options_.font.c_str()});
  if (!argv.empty()) args.insert(args.end(), argv.begin() + 1, argv.end());
  SDL_HideWindow(window_.get());
  const int status = process::spawn_and_wait(path, args);
  if (!closed_) {
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
  }
  shown_.reset();
  present_again();
  return status;
}

void WindowPresenter::hold_blink(BlinkPhases phases) { held_phases_ = phases; }

void WindowPresenter::take_waiting_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) take_event(event);
  if (hung_up && !closed_) close();
}

void WindowPresenter::take_event(const SDL_Event& event) {
  std::vector<Key> keys;
  switch (event.type) {
    case SDL_QUIT:
      close();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) close();
      // Whatever was uncovered or resized is drawn anew.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        shown_.reset();
      break;
    case SDL_KEYDOWN:
      keys_.key_down(event.key.keysym.sym, event.key.keysym.mod, keys);
      break;
    case SDL_TEXTINPUT:
      keys_.text_input(event.text.text, keys);
      break;
    case SDL_MOUSEWHEEL: {
      const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      keys_.wheel(event.wheel.x * flip, event.wheel.y * flip, keys);
      break;
    }
    default:
      break;
  }
  if (!closed_) queue_.insert(queue_.end(), keys.begin(), keys.end());
}

void WindowPresenter::close() {
  closed_ = true;
  queue_.clear();
  SDL_HideWindow(window_.get());
}

void WindowPresenter::wait_until(std::optional<Clock::time_point> deadline, bool until_key) {
  for (;;) {
    take_waiting_events();
    if (closed_ || (until_key && !queue_.empty())) return;
    present_again();
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) return;
    std::optional<Clock::time_point> wake = next_blink_change();
    if (deadline && (!wake || *deadline < *wake)) wake = deadline;
    // No timeout at all while nothing blinks: no CPU is spent waiting.
    int timeout_ms = -1;
    if (wake) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
      timeout_ms = static_cast<int>(std::clamp<long long>(left, 1, 1 << 30));
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms) == 1) take_event(event);
  }
}

BlinkPhases WindowPresenter::phases_now() const {
  if (held_phases_) return *held_phases_;
  return window::blink_phases(Clock::now() - blink_start_);
}

std::optional<WindowPresenter::Clock::time_point> WindowPresenter::next_blink_change() const {
  if (held_phases_ || machine_ == nullptr || closed_ || machine_->mode != VideoMode::Text80x25) return std::nullopt;
  int frames_per_phase = 0;
  // The cursor's phase is half the attribute's, so its changes are both's.
  if (machine_->cursor_visible) frames_per_phase = window::kCursorPhaseFrames;
  else if (has_blinking_cells(*machine_)) frames_per_phase = window::kAttributePhaseFrames;
  else return std::nullopt;
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - blink_start_);
  return blink_start_ + std::chrono::duration_cast<Clock::duration>(window::next_phase_change(since, frames_per_phase));
}

SDL_Rect WindowPresenter::target_rect(int area_width, int area_height, const Machine* machine) const {
  const bool text = machine == nullptr || machine->mode == VideoMode::Text80x25;
  const window::Placement box = window::place_picture(
      area_width, area_height, text ? text_size_.width : window::kVgaPictureWidth,
      text ? text_size_.height : window::kVgaPictureHeight,
      in_monitor_shape(machine) ? window::Shape::monitor : window::Shape::square_pixels,
      text ? eighty_columns_width() : 0);
  return SDL_Rect{box.x, box.y, box.width, box.height};
}

window::Placement WindowPresenter::placement() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  const SDL_Rect rect = target_rect(width, height, machine_);
  return {rect.x, rect.y, rect.w, rect.h};
}

int WindowPresenter::widest_text_cols() const {
  // As many columns as the desktop has room for at one window pixel a dot:
  // a wider text mode would be shrunk past reading.
  const std::optional<SDL_Rect> usable = usable_desktop();
  return usable ? usable->w / 9 : kTextCols;
}

std::optional<SDL_Rect> WindowPresenter::usable_desktop() const {
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::nullopt;
  return usable;
}

bool WindowPresenter::in_monitor_shape(const Machine* machine) const {
  return options_.aspect ||
         (machine != nullptr && machine->mode == VideoMode::Text80x25 && machine->monitor_aspect);
}

void WindowPresenter::draw(const Machine& machine) {
  if (closed_) return;
  Shown now{machine.generation, machine.mode, visible_phases(machine, phases_now()), 0, 0};
  SDL_GetRendererOutputSize(renderer_.get(), &now.area_width, &now.area_height);
  if (shown_ == now) return;
  SDL_Texture* texture = nullptr;
  if (machine.mode == VideoMode::Vga320x200) {
    draw_vga(machine);
    texture = vga_texture_.get();
  } else {
    // The screen may want the window in another size: drawn in the size
    // it has now.
    if (draw_text(machine, now.phases))
      SDL_GetRendererOutputSize(renderer_.get(), &now.area_width, &now.area_height);
    texture = text_texture_.get();
  }
  const SDL_Rect target = target_rect(now.area_width, now.area_height, &machine);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture, nullptr, &target);
  SDL_RenderPresent(renderer_.get());
  if (!shown_) SDL_ShowWindow(window_.get());
  shown_ = now;
}

bool WindowPresenter::draw_text(const Machine& machine, const BlinkPhases& phases) {
  draw_text_screen(machine, phases.attribute_on, phases.cursor_on, text_picture_);
  const window::PictureSize size{text_picture_.width, text_picture_.height};
  if (size != text_size_) follow_text_size(size);
  const bool resized = follow_wanted_size();
  argb_.resize(text_picture_.pixels.size());
  std::transform(text_picture_.pixels.begin(), text_picture_.pixels.end(), argb_.begin(), argb);
  SDL_UpdateTexture(text_texture_.get(), nullptr, argb_.data(), text_picture_.width * 4);
  return resized;
}

void WindowPresenter::follow_text_size(window::PictureSize size) {
  text_size_ = size;
  text_texture_.reset(streaming_texture(renderer_.get(), size.width, size.height));
  shown_.reset();
}

bool WindowPresenter::follow_wanted_size() {
  // A wider or narrower text mode, a font of other height or the monitor's
  // shape: a window of the size the last screen wanted grows or shrinks
  // with it, so the new screen shows at the same scale; one its user sized
  // stays as it is.
  const window::PictureSize wanted = wanted_window_size();
  if (wanted == wanted_size_) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  const bool resize = width == wanted_size_.width && height == wanted_size_.height;
  if (resize) {
    SDL_SetWindowSize(window_.get(), wanted.width, wanted.height);
    keep_on_desktop();
  }
  wanted_size_ = wanted;
  shown_.reset();
  return resize;
}

void WindowPresenter::keep_on_desktop() {
  // A window grown past the desktop's edge is moved back in, as far as it
  // fits.
  const std::optional<SDL_Rect> usable = usable_desktop();
  if (!usable) return;
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_.get(), &x, &y);
  SDL_GetWindowSize(window_.get(), &width, &height);
  const int new_x = std::max(usable->x, std::min(x, usable->x + usable->w - width));
  const int new_y = std::max(usable->y, std::min(y, usable->y + usable->h - height));
  if (new_x != x || new_y != y) SDL_SetWindowPosition(window_.get(), new_x, new_y);
}

int WindowPresenter::eighty_columns_width() const {
  const int cols = machine_ != nullptr ? std::max(machine_->text_cols, 1) : kTextCols;
  return text_size_.width * kTextCols / cols;
}

window::PictureSize WindowPresenter::wanted_window_size() const {
  if (!in_monitor_shape(machine_)) return text_size_;
  // Eighty columns span the monitor's 4:3, whatever their dots and lines.
  return {text_size_.width, eighty_columns_width() * 3 / 4};
}

void WindowPresenter::draw_vga(const Machine& machine) {
  vga_frame(machine, *frame_);
  uint32_t colours[kDacEntries];
  for (int i = 0; i < kDacEntries; ++i) colours[i] = argb(frame_->palette[i]);
  argb_.resize(frame_->indexes.size());
  std::transform(frame_->indexes.begin(), frame_->indexes.end(), argb_.begin(),
                 [&colours](uint8_t index) { return colours[index]; });
  SDL_UpdateTexture(vga_texture_.get(), nullptr, argb_.data(), kVgaWidth * 4);
}

WindowPresenter::Pixels WindowPresenter::read_back() const {
  Pixels pixels;
  SDL_GetRendererOutputSize(renderer_.get(), &pixels.width, &pixels.height);
  std::vector<uint32_t> raw(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
  SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, raw.data(), pixels.width * 4);
  pixels.rgb.reserve(raw.size());
  for (const uint32_t p : raw)
    pixels.rgb.push_back(Rgb8{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
  return pixels;
}

}  // namespace platform
