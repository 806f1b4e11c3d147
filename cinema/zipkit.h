// The ZIP container moved to the shared support library; kept so older includes still build.
#pragma once
#include "qv/zipkit.h"
