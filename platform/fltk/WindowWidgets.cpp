// The FLTK widgets of a modal view that FLTK does not have.
#include "platform/fltk/WindowWidgets.h"

#include <cstring>

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include "platform/fltk/ModalView.h"
#include "platform/windowing/CWnd.h"

// Starts empty at 0 x 0; the first SetPixels gives it its size. The window reference serves only
// to name the target to Deliver, which looks for it in the live tree before using it.
SurfaceView::SurfaceView(int x, int y, ModalView& view, CWnd& window)
    : Fl_Widget(x, y, 0, 0), view_(view), window_(window) {
    box(FL_NO_BOX);
}

void SurfaceView::SetPixels(const CPixelSurface& surface) {
    width_ = surface.Width();
    height_ = surface.Height();
    size(width_, height_);
    // Three bytes a pixel, rows without padding, as fl_draw_image expects with depth 3: 200 x 100
    // pixels take 60,000 bytes.
    rgb_.resize(size_t(width_) * size_t(height_) * 3);
    unsigned char* out = rgb_.data();
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const COLORREF c = surface.Pixel(x, y);
            *out++ = GetRValue(c);
            *out++ = GetGValue(c);
            *out++ = GetBValue(c);
        }
    }
}

void SurfaceView::draw() {
    if (width_ > 0 && height_ > 0) fl_draw_image(rgb_.data(), x(), y(), width_, height_, 3);
}

int SurfaceView::handle(int event) {
    if (event != FL_PUSH || Fl::event_button() != FL_LEFT_MOUSE) return Fl_Widget::handle(event);
    // FLTK reports positions relative to the top-level window: a press at (110, 45) on a surface
    // at (100, 40) becomes (10, 5).
    const CPoint at(Fl::event_x() - x(), Fl::event_y() - y());
    view_.Deliver(window_, [at](CWnd& w) { return w.DeliverPointerDown(at); });
    return 1;
}

GroupFrame::GroupFrame(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) { box(FL_NO_BOX); }

void GroupFrame::draw() {
    fl_font(labelfont(), labelsize());
    const int textHeight = fl_height();
    // The top line runs through the middle of the caption: with y 20 and text 14 high, it lies at
    // 27.
    const int top = y() + textHeight / 2;
    // An engraved line: dark, with a light one inside it.
    fl_color(FL_DARK3);
    // One pixel short in each direction, leaving room for the light line, which is shifted by one.
    fl_rect(x(), top, w() - 1, h() - (top - y()) - 1);
    fl_color(FL_LIGHT3);
    fl_rect(x() + 1, top + 1, w() - 1, h() - (top - y()) - 1);
    const char* text = label();
    if (text == nullptr || *text == '\0') return;
    int textWidth = 0;
    int ignored = 0;
    fl_measure(text, textWidth, ignored, 0);
    const int left = x() + 6;
    fl_color(color());
    // Clears a gap in the line, two pixels wider than the caption on either side.
    fl_rectf(left - 2, y(), textWidth + 4, textHeight);
    fl_color(labelcolor());
    fl_draw(text, left, y() + textHeight - fl_descent());
}

int DigitsInput::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_PASTE) {
        const char* text = Fl::event_text();
        const int length = Fl::event_length();
        // Keys without text (arrows, Backspace, Tab, Enter) pass through.
        if (length > 0 && !(event == FL_KEYBOARD && (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)))) {
            for (int i = 0; i < length; ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                // Control characters pass, but one other non-digit refuses the whole text: pasting
                // "12a" inserts nothing. Bytes of non-ASCII UTF-8 are above '9' and are refused
                // too.
                if (c >= ' ' && (c < '0' || c > '9')) {
                    fl_beep();
                    return 1;
                }
            }
        }
    }
    return Fl_Input::handle(event);
}

ModalWindow::ModalWindow(int w, int h, ModalView& view) : Fl_Double_Window(w, h), view_(view) {}

int ModalWindow::handle(int event) {
    // FLTK sends a shortcut event when no widget has taken the key itself.
    if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        view_.Command(IDOK);
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

void ModalWindow::draw() {
    Fl_Double_Window::draw();
    // Only sets a flag; Run reports the frame after its flush.
    view_.Painted();
}
