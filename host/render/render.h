// Drawing with Cairo and pixman, in one include: images, bitmaps, text, the
// gauge renderer, the panel canvas and the encoders.
#pragma once

#include "host/render/bitmaps.h"
#include "host/render/canvas.h"
#include "host/render/encode.h"
#include "host/render/gauge_renderer.h"
#include "host/render/image.h"
#include "host/render/text.h"
