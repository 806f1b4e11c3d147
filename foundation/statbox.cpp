/*
 * Sorts controls by the area they touch; More is tested first, so one touching both areas counts
 * as More.
 */
#include "foundation/statbox.h"

StatusBoxArea ClassifyStatusBoxControl(const QvRect &control, const QvRect &moreRect, const QvRect &basicRect) {
    if (control.Touches(moreRect))
        return StatusBoxArea::More;
    if (control.Touches(basicRect))
        return StatusBoxArea::Basic;
    return StatusBoxArea::Moved;
}
