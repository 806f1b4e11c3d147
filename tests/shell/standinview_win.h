// The configurations' windows for the frame's tests, in place of the view window: an MDI
// child of the frame that shows its view at 100 %, carries the file name as its title and,
// when the application closes, remembers a titled view for the next start. It offers no
// editing.
//
// While a StandInViewWindows lives, the configuration list reaches a shell whose view windows
// come from its maker (the stand-in by default) and whose frame, wait cursor and boxes are the
// frame's own; a view shell without modes and a side of blocks that only checks lock passwords
// stand in when none is installed.
#pragma once

#include <memory>

#include "document/config.h"

std::unique_ptr<QvConfigWindow> MakeStandInViewWindow(QvConfig &config, QvView &view);

class StandInViewWindows {
public:
    using Maker = std::unique_ptr<QvConfigWindow> (*)(QvConfig &config, QvView &view);
    explicit StandInViewWindows(Maker maker = MakeStandInViewWindow);
    // The frame's own shell again.
    ~StandInViewWindows();
    StandInViewWindows(const StandInViewWindows &) = delete;
    StandInViewWindows &operator=(const StandInViewWindows &) = delete;

private:
    std::unique_ptr<QvConfigShell> shell_;
};
