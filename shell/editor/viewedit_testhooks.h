// What tests may reach into here; the console itself never calls these.
#pragma once
#include <string>
#include <vector>

#include "document/view.h"

// A scripted property editor in place of RunPropertyPage (true for OK); null puts it back.
using PropertyPageScript = bool (*)(QvView &view, const std::string &page, const std::vector<QvObject *> &objects);
void SetPropertyPageForTest(PropertyPageScript script);
