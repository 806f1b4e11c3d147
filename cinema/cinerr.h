// The two kinds of failure of a cinema step: an error code (a Qverror, whose text is the
// code's error text; code 0 means the user chose to stop) or a message text.
#pragma once
#include <string>

#include "qv/qverror.h"

class CinemaFailureText : public Qvxmsg {
public:
    using Qvxmsg::Qvxmsg;
    ~CinemaFailureText() override;
};

// The code of a step that the user stopped: not reported.
constexpr int32_t kCinemaStopped = 0;
