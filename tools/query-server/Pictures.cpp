/*
 * Draws each sample drug's product picture with Cairo into an in-memory image and encodes it as
 * PNG bytes. drawDrugPicture reads the colour and shape from the drug's picture object, paints a
 * light background, the shape, a white band or half, and the id, then streams the PNG through
 * appendBytes into a std::string. drawAllPictures runs this for each drug that has a picture
 * object and a non-empty id, giving the id-to-PNG map the server answers image requests from.
 */
#include "tools/query-server/Pictures.h"

#include <cairo.h>

#include <cmath>

namespace query_server {
namespace {

// This is Cairo's write callback. closure is the std::string being filled, and each call appends
// one chunk of the encoded PNG; returning success lets the encoder continue.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    // Each corner is a quarter arc of radius r, taken clockwise from the top right. cairo_arc
    // joins the current point to each arc's start with a line, which draws three straight sides,
    // and close_path draws the fourth.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace

std::string drawDrugPicture(const std::string& id, const nlohmann::json& picture) {
    double r = 0.4, g = 0.6, b = 0.7;
    if (picture.contains("color") && picture["color"].is_array() && picture["color"].size() == 3) {
        // Components are given as 0 to 255 and scaled to Cairo's 0 to 1 range. get<double> throws
        // if an entry is not a number.
        r = picture["color"][0].get<double>() / 255.0;
        g = picture["color"][1].get<double>() / 255.0;
        b = picture["color"][2].get<double>() / 255.0;
    }
    // A missing shape means "box", and any shape other than capsule or bottle is also drawn as the
    // box.
    const std::string shape = picture.value("shape", std::string("box"));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, 180);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, r, g, b);
    if (shape == "capsule") {
        cairo_save(cr);
        // The capsule is drawn in a frame centred on the 240 x 180 picture and turned by 22.5
        // degrees. The white right half is a second rounded rectangle of radius 30 over x 0 to 80.
        // restore gives the text the unturned frame.
        cairo_translate(cr, 120, 90);
        cairo_rotate(cr, -M_PI / 8);
        roundedRect(cr, -80, -30, 160, 60, 30);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        roundedRect(cr, 0, -30, 80, 60, 30);
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (shape == "bottle") {
        roundedRect(cr, 80, 40, 80, 120, 12);
        cairo_fill(cr);
        cairo_rectangle(cr, 100, 18, 40, 24);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 88, 80, 64, 40);
        cairo_fill(cr);
    } else {
        roundedRect(cr, 30, 35, 180, 110, 8);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 30, 70, 180, 40);
        cairo_fill(cr);
    }

    // The id in plain ASCII (the toy text API needs no font set-up).
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, id.c_str(), &ext);
    // Subtracting half the ink width and the x bearing puts the middle of the text at x 120. The
    // capsule's id sits at y 172, below the turned shape; the others sit at y 97, inside the white
    // band or label that spans y 70 to 110 or 80 to 120.
    cairo_move_to(cr, 120 - ext.width / 2 - ext.x_bearing, shape == "capsule" ? 172 : 97);
    cairo_show_text(cr, id.c_str());

    std::string png;
    // Flushing before encoding makes all drawing reach the surface's pixels.
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return png;
}

std::map<std::string, std::string> drawAllPictures(const nlohmann::json& drugs) {
    std::map<std::string, std::string> pictures;
    for (const auto& d : drugs) {
        if (!d.contains("picture") || !d["picture"].is_object()) continue;
        const std::string id = d.value("id", std::string());
        // Drugs without an id are skipped, and a repeated id keeps the picture drawn last.
        if (!id.empty()) pictures[id] = drawDrugPicture(id, d["picture"]);
    }
    return pictures;
}

}  // namespace query_server
