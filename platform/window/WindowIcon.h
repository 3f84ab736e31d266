#pragma once
// The window's icon: the app's SVG icon (packaging/tarvio.svg, the one the desktop entry names)
// drawn with Cairo at the size a window manager wants. The picture is ours and made of rounded
// rectangles, so that is what is read: <rect> elements (x, y, width, height, rx, ry, a fill of
// #rgb or #rrggbb, fill-opacity) in the <svg> element's viewBox (or width and height).
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The icon as pixels x pixels unpremultiplied ARGB (0xAARRGGBB), row by row; empty with the
// reason when the file cannot be read or draws nothing.
std::vector<std::uint32_t> renderIcon(const std::string& svgPath, int pixels, std::string* why);

}  // namespace plat
