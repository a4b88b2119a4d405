// WindowWidgets: the FLTK widgets a modal view (ModalView.h) builds for the
// parts of the window model that FLTK has no widget of its own for: a
// window's pixel surface, a group box, and a one-line edit that takes digits
// only.  Each holds a copy of what it shows, never a pointer into the
// model, so that drawing cannot reach a window the model has destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Widget.H>

#include "platform/windowing/CPixelSurface.h"

class CWnd;
class ModalView;

// A window's client-area pixels at scale 1; a left button press is
// delivered to the window at the pixel under the pointer.
class SurfaceView : public Fl_Widget {
public:
    SurfaceView(int x, int y, ModalView& view, CWnd& window);
    // Copies the surface's pixels (the widget takes its size).
    void SetPixels(const CPixelSurface& surface);
    void draw() override;
    int handle(int event) override;

private:
    ModalView& view_;
    CWnd& window_;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgb_;
};

// A frame with its caption on the top line, drawn over the surface without
// filling it.
class GroupFrame : public Fl_Widget {
public:
    GroupFrame(int x, int y, int w, int h);
    void draw() override;
};

// A one-line edit that refuses typed or pasted text holding anything but
// digits (the model refuses it too; this keeps it from reaching the field).
class DigitsInput : public Fl_Input {
public:
    DigitsInput(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}
    int handle(int event) override;
};

// The top-level window of one modal run: Enter presses OK and Escape or
// closing the window presses Cancel, through the model's modal command.
class ModalWindow : public Fl_Double_Window {
public:
    ModalWindow(int w, int h, ModalView& view);
    int handle(int event) override;
    void draw() override;

private:
    ModalView& view_;
};
