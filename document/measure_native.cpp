/*
 * Measures each text with a fresh recording context, keeping nothing between calls.
 */
#include "document/measure_platform.h"
#include "ui/gfx/recdc.h"

QvSize MeasureScreenText(const std::string &line, const QvFont &font) {
    QvRecordingDC dc;
    return dc.MeasureText(line, font);
}
