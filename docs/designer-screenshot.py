"""Makes docs/designer.png: zefa-design on a private Xvfb with a form's
colors chosen through the palette, and the page zefa-host serves from the
form afterwards.

    /usr/bin/python3 docs/designer-screenshot.py BUILD/bin docs/designer.png"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
sys.path.insert(0, os.path.join(here, "..", "tests", "tools", "zefa-design"))
import xdisplay  # noqa: E402
import zefa_design_test as ui  # noqa: E402  (the frame's and palette's geometry)

FORM = """Begin Form Site
   Caption = "Site"
   Begin ZefaLib.Zefa Zefa1
      UseWebStyleProperties = True
   End
End
"""
SCRIPT = """mimeHTML
StartHTML
StartHead
DoTitle "Designed"
EndHead
StartBody
DoBold "A page in the colors chosen on screen."
EndBody
EndHtml
"""
BACKGROUND_BUTTON = ui.item_centre(189, 93, 16, 8)


def main():
    bin_dir, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    display = xdisplay.Display(800, 600)
    problem = display.start()
    if problem:
        sys.exit(problem)
    ui.DISPLAY = display
    try:
        with tempfile.TemporaryDirectory() as folder:
            form = os.path.join(folder, "site.frm")
            with open(form, "w") as f:
                f.write(FORM)
            designer = subprocess.Popen([os.path.join(bin_dir, "zefa-design"), form], env=display.env())
            frame = display.wait_window(ui.FRAME)
            display.click(frame, *ui.STANDARD_TEXT_BUTTON)
            palette = display.wait_window(ui.PALETTE)
            display.click(palette, *ui.cell(1, 9))
            display.click(palette, *ui.PALETTE_OK)
            display.wait_gone(palette)
            display.click(frame, *BACKGROUND_BUTTON)
            palette = display.wait_window(ui.PALETTE)
            display.click(palette, *ui.cell(11, 2))
            palette_shot = display.screenshot(palette)
            display.click(palette, *ui.PALETTE_OK)
            display.wait_gone(palette)
            frame_shot = display.screenshot(frame)
            display.click(frame, *ui.OK)
            designer.wait(timeout=10)
            with open(form) as f:
                stored = [line.strip() for line in f if "Color" in line and "Web" in line][:2]
            script = os.path.join(folder, "page.zs")
            with open(script, "w") as f:
                f.write(SCRIPT)
            page = subprocess.run([os.path.join(bin_dir, "zefa-host"), "--form", form, script],
                                  capture_output=True, text=True, check=True).stdout
    finally:
        display.stop()

    # The frame and the palette as the screen showed them.
    shot = Image.new("RGB", (max(frame_shot.width, palette_shot.width), frame_shot.height + palette_shot.height + 4),
                     (224, 224, 224))
    shot.paste(frame_shot, (0, 0))
    shot.paste(palette_shot, (0, frame_shot.height + 4))
    html = page.split("\r\n\r\n", 1)[-1] if "\r\n\r\n" in page else page.split("\n\n", 1)[-1]
    body = html[html.index("<BODY"):].split(">", 1)[0] + ">"
    attrs = dict(part.split("=", 1) for part in body[5:-1].split() if "=" in part)
    text_color = "#" + attrs.get("TEXT", '"000000"').strip('"')
    back_color = "#" + attrs.get("BGCOLOR", '"FFFFFF"').strip('"')

    font = ImageFont.load_default()
    panel = Image.new("RGB", (420, shot.height), "white")
    draw = ImageDraw.Draw(panel)
    draw.text((8, 6), "site.frm after OK:", fill="black", font=font)
    for i, line in enumerate(stored):
        draw.text((16, 22 + 14 * i), line, fill="black", font=font)
    draw.text((8, 62), "zefa-host --form site.frm page.zs:", fill="black", font=font)
    y = 78
    for line in html.strip().splitlines():
        while line:
            draw.text((16, y), line[:62], fill="black", font=font)
            line, y = line[62:], y + 14
    y += 8
    draw.text((8, y), "the BODY tag's TEXT color on its BGCOLOR:", fill="black", font=font)
    draw.rectangle((16, y + 16, 404, y + 56), fill=back_color, outline="black")
    draw.text((24, y + 30), "TEXT on BGCOLOR, as chosen on screen", fill=text_color, font=font)

    image = Image.new("RGB", (shot.width + panel.width + 12, max(shot.height, panel.height) + 8), (224, 224, 224))
    image.paste(shot, (4, 4))
    image.paste(panel, (shot.width + 8, 4))
    image.save(out, optimize=True)


if __name__ == "__main__":
    main()
