/*
 * Hands out one shared image maker, built at the first call.
 */
#include "ui/gfx/image.h"

QvImageMaker &DefaultImageMaker() {
    static QvMemImageMaker maker;
    return maker;
}
