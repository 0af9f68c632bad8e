/*
 * Plays a flight file on the host and captures the panel at evenly spaced flight times, saving
 * each picture as a numbered PNG in a folder or as one frame of an animated WebP. render_flight
 * checks the request, starts the player, then for each picture runs host frames up to that time,
 * redraws the canvas and hands the image to the chosen writer. draw_progress redraws a text bar
 * after each picture.
 */
#include "host/render/flight_render.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "host/base/errors.h"
#include "host/model/flight.h"
#include "host/render/canvas.h"
#include "host/render/encode.h"

namespace host {

namespace {

void draw_progress(std::ostream& out, int done, int total) {
    constexpr int WIDTH = 40;
    // With no pictures the bar shows full; 5 of 20 fills 5 * 40 / 20 = 10 cells.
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
    // A PNG sequence when the path ends in '/' or already names a folder.
    const bool sequence = !out.empty() && (out.back() == '/' || std::filesystem::is_directory(request.output));
    if (!sequence && request.output.extension() != ".webp")
        throw HostError("output " + out + ": give NAME.webp or a folder ending in '/' for PNG pictures");
    if (sequence) std::filesystem::create_directories(request.output);

    host.model().player().start(std::move(flight));
    PanelCanvas canvas(host, panel, request.window);
    // Both ends count: 0 to 1 s at 10 fps gives floor(10) + 1 = 11 pictures; the 1e-9 keeps a
    // product just under a whole number from losing one.
    const int total = static_cast<int>(std::floor((to - request.from) * request.fps + 1e-9)) + 1;
    std::unique_ptr<WebPAnimation> webp;
    double t = 0;  // flight time of the next host frame
    for (int k = 0; k < total; ++k) {
        const double at = request.from + static_cast<double>(k) / request.fps;
        // Host frames always start at flight time 0, so pictures after `from` > 0 still run every
        // earlier frame.
        while (t <= at + 1e-9) {  // the host frame that shows time `at`
            host.run_frame();
            t += model::FRAME_SECONDS;
        }
        canvas.draw();  // what changed since the last picture
        cairo_surface_t* image = canvas.image();
        if (sequence) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d.png", k);
            write_png(image, request.output / name);
        } else {
            // Sized from the first image, since the canvas decides the picture size.
            if (!webp)
                webp = std::make_unique<WebPAnimation>(cairo_image_surface_get_width(image),
                                                       cairo_image_surface_get_height(image), request.fps);
            webp->add(image);
        }
        if (progress != nullptr) draw_progress(*progress, k + 1, total);
    }
    if (webp) webp->write(request.output);
    return total;
}

}  // namespace host
