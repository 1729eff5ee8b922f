/*
 * Takes pictures of controls and of window icons as colour references, row by row from the top.
 * Both functions draw into a Canvas, a bitmap whose memory can be read directly, and take the
 * result from Pixels once Made has confirmed that the bitmap exists. An empty vector means that no
 * picture could be taken.
 */
#include <windows.h>

#include "platform/color_reference.h"
#include "platform/ui_test.h"
#include "platform/windows/control.h"

namespace {

// A memory canvas of 32 bits a pixel, top row first.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, so pixel (x, y) is bits_[y * width + x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    if (bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    if (bitmap_) {
      // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
      // back first.
      SelectObject(dc_, old_);
      DeleteObject(bitmap_);
    }
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Made() const { return bitmap_ && bits_; }
  HDC Dc() const { return dc_; }
  void Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  // Colour references, row by row.
  std::vector<uint32_t> Pixels() const {
    // GDI may hold drawing calls back in a batch; they must be carried out before the memory is
    // read.
    GdiFlush();
    std::vector<uint32_t> pixels(size_t(width_) * size_t(height_));
    for (size_t i = 0; i < pixels.size(); ++i) {
      const uint32_t p = bits_[i];  // blue in the lowest byte
      // For example, 0x00FF8000 splits into red 255, green 128 and blue 0.
      pixels[i] = color_reference::FromRgb(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
    }
    return pixels;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace

std::vector<uint32_t> ui_test::Picture(ui::Control* control) {
  if (!ShownOnScreen(control)) return {};
  RECT r;
  if (!GetWindowRect(control->Window, &r) || r.right <= r.left || r.bottom <= r.top) return {};
  Canvas canvas(r.right - r.left, r.bottom - r.top);
  if (!canvas.Made()) return {};
  // What the window shows there once the control and its children have painted what they owe, read
  // from the whole window's drawing surface, whatever lies over it on the desktop.
  RedrawWindow(control->Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HWND top = GetAncestor(control->Window, GA_ROOT);
  RECT outer;
  if (!GetWindowRect(top, &outer)) return {};
  HDC surface = GetWindowDC(top);
  // The surface starts at the corner of the top window's frame, so screen positions are taken
  // relative to it: a control at x 130 in a window at x 100 is copied from x 30.
  const bool copied = BitBlt(canvas.Dc(), 0, 0, r.right - r.left, r.bottom - r.top, surface, r.left - outer.left,
                             r.top - outer.top, SRCCOPY);
  ReleaseDC(top, surface);
  return copied ? canvas.Pixels() : std::vector<uint32_t>();
}

std::vector<uint32_t> ui_test::IconPicture(ui::Control* window, int size) {
  if (!window || !window->Window || size <= 0) return {};
  // Where small icons are 16 wide, size 16 asks for the small icon and 17 already for the big one.
  const WPARAM which = size <= GetSystemMetrics(SM_CXSMICON) ? ICON_SMALL : ICON_BIG;
  auto icon = reinterpret_cast<HICON>(SendMessageW(window->Window, WM_GETICON, which, 0));
  if (!icon) return {};
  // Drawn on black and on white: where the two differ, the background shows through.
  Canvas onBlack(size, size), onWhite(size, size);
  if (!onBlack.Made() || !onWhite.Made()) return {};
  onBlack.Fill(RGB(0, 0, 0));
  onWhite.Fill(RGB(255, 255, 255));
  if (!DrawIconEx(onBlack.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL) ||
      !DrawIconEx(onWhite.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL))
    return {};
  std::vector<uint32_t> pixels = onBlack.Pixels();
  const std::vector<uint32_t> other = onWhite.Pixels();
  // An opaque pixel hides the background and is equal in both pictures. A partly transparent one
  // differs as well, so it becomes Clear just like an empty one.
  for (size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != other[i]) pixels[i] = Clear;
  return pixels;
}
