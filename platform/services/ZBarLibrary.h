#pragma once
// zbar's functions, loaded from libzbar the first time a reader or the camera needs them, so
// that runs that never scan through zbar (most of them) never load it and what it pulls in
// (video4linux, D-Bus). ZBarReader, FrameSource and ScanFrame call zbar only through this
// table. zbar's inline helpers (zbar_video_error_string) are spelt out through the function
// they wrap (_zbar_error_string).
#include <zbar.h>

#include <string>

namespace plat {

#define TARVIO_ZBAR_FUNCTIONS(X)       \
    X(zbar_get_symbol_name)            \
    X(zbar_image_convert)              \
    X(zbar_image_create)               \
    X(zbar_image_destroy)              \
    X(zbar_image_first_symbol)         \
    X(zbar_image_get_data)             \
    X(zbar_image_get_data_length)      \
    X(zbar_image_get_height)           \
    X(zbar_image_get_width)            \
    X(zbar_image_scanner_create)       \
    X(zbar_image_scanner_destroy)      \
    X(zbar_image_scanner_enable_cache) \
    X(zbar_image_scanner_set_config)   \
    X(zbar_image_set_data)             \
    X(zbar_image_set_format)           \
    X(zbar_image_set_size)             \
    X(zbar_negotiate_format)           \
    X(zbar_scan_image)                 \
    X(zbar_symbol_get_data)            \
    X(zbar_symbol_get_data_length)     \
    X(zbar_symbol_get_loc_size)        \
    X(zbar_symbol_get_loc_x)           \
    X(zbar_symbol_get_loc_y)           \
    X(zbar_symbol_get_type)            \
    X(zbar_symbol_next)                \
    X(zbar_video_create)               \
    X(zbar_video_destroy)              \
    X(zbar_video_enable)               \
    X(_zbar_error_string)              \
    X(zbar_video_next_image)           \
    X(zbar_video_open)                 \
    X(zbar_video_request_size)

struct ZBarLibrary {
#define TARVIO_ZBAR_MEMBER(name) decltype(&zbar::name) name = nullptr;
    TARVIO_ZBAR_FUNCTIONS(TARVIO_ZBAR_MEMBER)
#undef TARVIO_ZBAR_MEMBER

    // The table, loaded on first use; nullptr with the reason when zbar cannot be loaded.
    static const ZBarLibrary* get(std::string* error = nullptr);
};

}  // namespace plat
