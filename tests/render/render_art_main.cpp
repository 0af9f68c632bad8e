// render_test_art FOLDER: draws the render test gauge's bitmaps into FOLDER.
#include <exception>
#include <iostream>

#include "render_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_test_art FOLDER\n";
        return 2;
    }
    try {
        render_art::draw_bitmaps(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "render_test_art: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
