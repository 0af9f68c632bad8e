/*
 * Turns Cairo ARGB32 surfaces, which hold premultiplied pixels, into encoded bytes or files: PNG
 * through Cairo or through libpng with fast settings, lossless WebP, a zlib-deflated straight RGBA
 * buffer, and base64 text for any of these. straight_rgba undoes premultiplication for each format
 * that wants straight alpha. WebPAnimation collects frames into an animated WebP: add() is called
 * once per frame at the fixed rate given to the constructor, then write() closes the last frame
 * and writes the file.
 */
#include "host/render/encode.h"

#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <fstream>
#include <vector>

#include "host/base/errors.h"

namespace host {

// Flushes pending drawing before handing out the raw pointer. The stride is given in 32-bit pixels
// rather than bytes, and the pixels stay owned by the surface.
Pixels pixels_of(cairo_surface_t* image) {
    cairo_surface_flush(image);
    return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image)),
            static_cast<std::size_t>(cairo_image_surface_get_stride(image)) / sizeof(std::uint32_t),
            cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
}

void write_png(cairo_surface_t* image, const std::filesystem::path& file) {
    cairo_surface_flush(image);
    const cairo_status_t status = cairo_surface_write_to_png(image, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw HostError("cannot write PNG " + file.string() + ": " + cairo_status_to_string(status));
}

namespace {

// A premultiplied ARGB32 pixel as straight RGBA bytes.
void straight_rgba(std::uint32_t p, unsigned char* o) {
    // Divides each channel by alpha, rounding to nearest. Example: alpha 128 with a stored channel
    // of 64 gives (64 * 255 + 64) / 128 = 128. Full alpha skips the division, and zero alpha gives
    // all-zero bytes rather than dividing by zero.
    const unsigned a = p >> 24;
    if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        return;
    }
    const auto channel = [&](unsigned c) { return static_cast<unsigned char>(a == 255 ? c : (c * 255 + a / 2) / a); };
    o[0] = channel(p >> 16 & 0xFF);
    o[1] = channel(p >> 8 & 0xFF);
    o[2] = channel(p & 0xFF);
    o[3] = static_cast<unsigned char>(a);
}

}  // namespace

std::string png_bytes(const Pixels& image) {
    const int width = image.width;
    const int height = image.height;
    const auto stride = static_cast<std::ptrdiff_t>(image.stride * sizeof(std::uint32_t));
    const auto* data = reinterpret_cast<const unsigned char*>(image.data);
    std::string out;
    // libpng reports errors by longjmp to the setjmp point below, which frees its structures and
    // throws. The write callback appends each chunk of output to out.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw HostError("cannot encode a gauge image: out of memory");
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw HostError("cannot encode a gauge image");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep bytes, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(bytes), length);
        },
        nullptr);
    // Gauge pictures are flat colours and sharp edges: run-length deflate of
    // the difference to the pixel on the left is nearly as small as the
    // general one at level 1 and half the time. An image without a
    // transparent pixel (a display) goes as RGB, a quarter less to deflate.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    // Any pixel with alpha below 0xFF makes the whole image RGBA; the outer loop stops as soon as
    // one is found.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if (pixels[x] >> 24 != 0xFF) {
                opaque = false;
                break;
            }
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        if (opaque) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixels[x];
                unsigned char* o = &row[static_cast<std::size_t>(x) * 3];
                // Alpha is 0xFF here, so the premultiplied channels already equal the straight
                // ones and are copied as they are.
                o[0] = static_cast<unsigned char>(p >> 16);
                o[1] = static_cast<unsigned char>(p >> 8);
                o[2] = static_cast<unsigned char>(p);
            }
            png_write_row(png, row.data());
            continue;
        }
        // Cairo's ARGB32 is premultiplied; PNG's RGBA is not.
        for (int x = 0; x < width; ++x) straight_rgba(pixels[x], &row[static_cast<std::size_t>(x) * 4]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string webp_bytes(const Pixels& image) {
    WebPConfig config;
    WebPPicture picture;
    // Lossless preset at its fastest level.
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 0) || !WebPPictureInit(&picture))
        throw HostError("libwebp: configuration refused");
    config.exact = 1;  // keep the colour of transparent pixels as they are
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    // Rows are packed without padding, because the import below takes width * 4 as the stride.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.data + static_cast<std::size_t>(y) * image.stride;
        unsigned char* o = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4];
        for (int x = 0; x < image.width; ++x) straight_rgba(row[x], o + static_cast<std::ptrdiff_t>(x) * 4);
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // The picture is freed and the writer's bytes are copied out before the failure check, so
    // neither is leaked when encoding fails.
    const bool ok = WebPPictureImportRGBA(&picture, rgba.data(), image.width * 4) != 0 &&
                    WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    std::string out(reinterpret_cast<const char*>(writer.mem), writer.size);
    WebPMemoryWriterClear(&writer);
    if (!ok) throw HostError("cannot encode a gauge image as WebP");
    return out;
}

std::string deflated_bytes(const Pixels& image) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.data + static_cast<std::size_t>(y) * image.stride;
        unsigned char* o = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4];
        for (int x = 0; x < image.width; ++x) straight_rgba(row[x], o + static_cast<std::ptrdiff_t>(x) * 4);
    }
    // compressBound is the largest output deflate can produce for this input, so compress2 cannot
    // run out of room. Afterwards size holds the real length, and the result is a zlib stream made
    // at level 1.
    uLongf size = compressBound(static_cast<uLong>(rgba.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, rgba.data(), static_cast<uLong>(rgba.size()), 1) != Z_OK)
        throw HostError("cannot deflate a gauge image");
    out.resize(size);
    return out;
}

// Base64 with padding: each group of three bytes becomes four characters.
std::string base64(std::string_view in) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8 |
                       static_cast<unsigned char>(in[i + 2]);
        out += {ALPHABET[v >> 18], ALPHABET[v >> 12 & 63], ALPHABET[v >> 6 & 63], ALPHABET[v & 63]};
    }
    // One byte left over gives two characters and two '='; two bytes give three characters and one
    // '='. Example: the bytes 'M', 'a' make v = 0x4D6100 and encode as TWE=.
    if (i + 1 == in.size()) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << 16;
        out += {ALPHABET[v >> 18], ALPHABET[v >> 12 & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8;
        out += {ALPHABET[v >> 18], ALPHABET[v >> 12 & 63], ALPHABET[v >> 6 & 63], '='};
    }
    return out;
}


namespace {
struct EncoderDeleter {
    void operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }
};
}  // namespace

// The encoder, the lossy settings shared by every frame, the frame size, each frame's length in
// milliseconds, and the number of frames added so far.
struct WebPAnimation::State {
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder;
    WebPConfig config{};
    int width = 0, height = 0;
    double frame_ms = 0;
    int count = 0;
};

// loop_count 0 makes the animation repeat without end. Frames are encoded lossy at quality 80 with
// method 2. Example: fps 30 gives a frame length of 33.33 ms.
WebPAnimation::WebPAnimation(int width, int height, int fps) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.width = width;
    s.height = height;
    s.frame_ms = 1000.0 / fps;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw HostError("libwebp: animation options refused");
    options.anim_params.loop_count = 0;
    s.encoder.reset(WebPAnimEncoderNew(width, height, &options));
    if (!s.encoder) throw HostError("libwebp: cannot make an animation encoder");
    if (!WebPConfigInit(&s.config)) throw HostError("libwebp: configuration refused");
    s.config.quality = 80;
    s.config.method = 2;
}

WebPAnimation::~WebPAnimation() = default;

void WebPAnimation::add(cairo_surface_t* image) {
    State& s = *state_;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw HostError("libwebp: picture refused");
    picture.use_argb = 1;
    picture.width = s.width;
    picture.height = s.height;
    cairo_surface_flush(image);
    // Cairo's ARGB32 is BGRA in memory on little-endian machines; the panel is opaque.
    const bool ok = WebPPictureImportBGRA(&picture, cairo_image_surface_get_data(image),
                                          cairo_image_surface_get_stride(image)) != 0;
    // Timestamps are computed from the frame count rather than summed, so rounding never
    // accumulates: frames 0 to 3 at 30 fps start at 0, 33, 67 and 100 ms.
    const int timestamp = static_cast<int>(std::lround(s.count * s.frame_ms));
    // The picture is freed before any failure is thrown, and the count only grows for a frame that
    // was added.
    const bool added = ok && WebPAnimEncoderAdd(s.encoder.get(), &picture, timestamp, &s.config) != 0;
    WebPPictureFree(&picture);
    if (!added) throw HostError(std::string("libwebp: ") + WebPAnimEncoderGetError(s.encoder.get()));
    ++s.count;
}

void WebPAnimation::write(const std::filesystem::path& file) {
    State& s = *state_;
    // Adding no picture at the end time gives the last frame its length, before the frames are
    // assembled into the file's bytes.
    const int end = static_cast<int>(std::lround(s.count * s.frame_ms));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(s.encoder.get(), nullptr, end, nullptr) ||
        !WebPAnimEncoderAssemble(s.encoder.get(), &data))
        throw HostError(std::string("libwebp: ") + WebPAnimEncoderGetError(s.encoder.get()));
    // The data is released before the stream's state is checked, so a failed write throws without
    // leaking it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.bytes), static_cast<std::streamsize>(data.size));
    WebPDataClear(&data);
    if (!out) throw HostError("cannot write " + file.string());
}

}  // namespace host
