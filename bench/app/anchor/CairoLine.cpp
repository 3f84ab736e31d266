// The anchor of the process benchmarks: a minimal Cairo + Pango program that draws one line of
// Chinese text to a PNG file and exits, loading what any program that draws text loads.
//   bench-cairo-line OUT.png
#include <cairo.h>
#include <pango/pangocairo.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 80);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei 28");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "中国药品电子监管码查询", -1);
    cairo_set_source_rgb(cr, 95 / 255.0, 100 / 255.0, 110 / 255.0);
    cairo_move_to(cr, 16, 16);
    pango_cairo_show_layout(cr, layout);
    const bool ok = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS;
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}
