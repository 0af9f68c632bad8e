#include "host/render/flight_render.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "host/base/errors.h"
#include "host/model/flight.h"
#include "host/render/render.h"

namespace host {

namespace {

struct EncoderDeleter {
    void operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }
};

// One animated WebP, picture by picture.
class WebPWriter {
public:
    WebPWriter(int width, int height, int fps) : width_(width), height_(height), frame_ms_(1000.0 / fps) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) throw HostError("libwebp: animation options refused");
        options.anim_params.loop_count = 0;
        encoder_.reset(WebPAnimEncoderNew(width, height, &options));
        if (!encoder_) throw HostError("libwebp: cannot make an animation encoder");
        if (!WebPConfigInit(&config_)) throw HostError("libwebp: configuration refused");
        config_.quality = 80;
        config_.method = 2;
    }
    void add(cairo_surface_t* image) {
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) throw HostError("libwebp: picture refused");
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        cairo_surface_flush(image);
        // Cairo's ARGB32 is BGRA in memory on little-endian machines; the panel is opaque.
        const bool ok = WebPPictureImportBGRA(&picture, cairo_image_surface_get_data(image),
                                              cairo_image_surface_get_stride(image)) != 0;
        const int timestamp = static_cast<int>(std::lround(count_ * frame_ms_));
        const bool added = ok && WebPAnimEncoderAdd(encoder_.get(), &picture, timestamp, &config_) != 0;
        WebPPictureFree(&picture);
        if (!added) throw HostError(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_.get()));
        ++count_;
    }
    void write(const std::filesystem::path& file) {
        const int end = static_cast<int>(std::lround(count_ * frame_ms_));
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAdd(encoder_.get(), nullptr, end, nullptr) || !WebPAnimEncoderAssemble(encoder_.get(), &data))
            throw HostError(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_.get()));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.bytes), static_cast<std::streamsize>(data.size));
        WebPDataClear(&data);
        if (!out) throw HostError("cannot write " + file.string());
    }

private:
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder_;
    WebPConfig config_{};
    int width_, height_;
    double frame_ms_;
    int count_ = 0;
};

void draw_progress(std::ostream& out, int done, int total) {
    constexpr int WIDTH = 40;
    const int filled = total > 0 ? done * WIDTH / total : WIDTH;
    out << "\r[" << std::string(static_cast<std::size_t>(filled), '#') << std::string(static_cast<std::size_t>(WIDTH - filled), ' ')
        << "] " << done << "/" << total << std::flush;
    if (done == total) out << '\n';
}

}  // namespace

int render_flight(Host& host, const Panel& panel, const std::filesystem::path& flight_file, const FlightPictures& request,
                  std::ostream* progress) {
    model::Flight flight = model::Flight::read(flight_file);
    const double to = request.to < 0 ? flight.duration() : request.to;
    if (request.fps < 1 || request.fps > 60) throw HostError("--fps must be 1 to 60");
    if (request.from < 0 || to < request.from) throw HostError("--from and --to must give 0 <= from <= to");
    if (request.window) (void)panel.window(*request.window);
    const std::string out = request.output.string();
    const bool sequence = !out.empty() && (out.back() == '/' || std::filesystem::is_directory(request.output));
    if (!sequence && request.output.extension() != ".webp")
        throw HostError("output " + out + ": give NAME.webp or a folder ending in '/' for PNG pictures");
    if (sequence) std::filesystem::create_directories(request.output);

    host.model().player().start(std::move(flight));
    PanelRenderer renderer(host, panel);
    const int total = static_cast<int>(std::floor((to - request.from) * request.fps + 1e-9)) + 1;
    std::unique_ptr<WebPWriter> webp;
    double t = 0;  // flight time of the next host frame
    for (int k = 0; k < total; ++k) {
        const double at = request.from + static_cast<double>(k) / request.fps;
        while (t <= at + 1e-9) {  // the host frame that shows time `at`
            host.run_frame();
            t += model::FRAME_SECONDS;
        }
        Surface image = request.window ? renderer.render_window(*request.window) : renderer.render_all();
        if (sequence) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d.png", k);
            write_png(image.get(), request.output / name);
        } else {
            if (!webp)
                webp = std::make_unique<WebPWriter>(cairo_image_surface_get_width(image.get()),
                                                    cairo_image_surface_get_height(image.get()), request.fps);
            webp->add(image.get());
        }
        if (progress != nullptr) draw_progress(*progress, k + 1, total);
    }
    if (webp) webp->write(request.output);
    return total;
}

}  // namespace host
