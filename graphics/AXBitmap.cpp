// AXBitmap: the X bitmap text of a bit matrix.
#include "graphics/AXBitmap.h"

// Writes the image as C source text to the inherited output stream: the size lines, then the byte
// array, whose rows the matrix writes through this object. The size must be settled before
// WriteDefines prints it.
void AXBitmap::WriteXBM(ABitMatrix* bitmap) {
    if (bitmap == nullptr) return;
    // ACanvas::SetSize stores -1 here so that a resized store is measured again.
    if (width < 1 || height < 1) {
        width = bitmap->width;
        height = bitmap->height;
    }
    WriteDefines();
    Write("static char xbitmap_bits[] = {");
    EndLine();
    bitmap->WriteRows(this, true);
    Write("};");
    EndLine();
}

void AXBitmap::WriteDefines() {
    Write("#define xbitmap_width ");
    WriteInt(width);
    EndLine();
    Write("#define xbitmap_height ");
    WriteInt(height);
    EndLine();
    if (hotX >= 0 && hotY >= 0) {
        Write("#define xbitmap_hot_x ");
        WriteInt(hotX);
        EndLine();
        Write("#define xbitmap_hot_y ");
        WriteInt(hotY);
        EndLine();
    }
}
