// icongen: paints the program's icon (the same picture as the page's favicon.svg, on its 64 by 64
// grid) as PNG files of every size the window and installers use.
//
//   icongen OUTPUT_DIR     -> OUTPUT_DIR/tesselon-<size>.png for 16, 20, 24, 32, 40, 48, 64, 128, 256
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void rounded_rect(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void paint(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0x01 / 255.0, 0x3f / 255.0, 0x6a / 255.0);  // deep blue ground
  rounded_rect(cr, 0, 0, 64, 64, 15);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0xe2 / 255.0, 0xc2 / 255.0, 0x7c / 255.0);  // gold line work
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  rounded_rect(cr, 5, 5, 59, 59, 11);  // inner border
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);

  rounded_rect(cr, 12, 12, 52, 44, 4.5);  // the film strip
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  line(cr, 21.5, 12, 21.5, 44, 1.1);
  line(cr, 42.5, 12, 42.5, 44, 1.1);
  for (double y : {17.0, 22.5, 28.0, 33.5, 39.0}) {
    line(cr, 17.5, y, 17.5, y + 2.2, 1.4);
    line(cr, 46.5, y, 46.5, y + 2.2, 1.4);
  }

  cairo_move_to(cr, 28.2, 21.5);  // play triangle
  cairo_line_to(cr, 28.2, 34.5);
  cairo_line_to(cr, 38, 28);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 1.9);
  cairo_stroke(cr);

  cairo_move_to(cr, 12.5, 53);  // sound wave: swells on both sides, dips in the middle
  cairo_curve_to(cr, 17, 53, 18.5, 49.5, 22.5, 49.5);
  cairo_curve_to(cr, 27, 49.5, 28, 55, 32, 55);
  cairo_curve_to(cr, 36, 55, 37, 49.5, 41.5, 49.5);
  cairo_curve_to(cr, 45.5, 49.5, 47, 53, 51.5, 53);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icongen OUTPUT_DIR\n");
    return 2;
  }
  for (int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 64.0, size / 64.0);
    paint(cr);
    cairo_destroy(cr);
    std::string path = std::string(argv[1]) + "/tesselon-" + std::to_string(size) + ".png";
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "icongen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
      return 1;
    }
  }
  return 0;
}
