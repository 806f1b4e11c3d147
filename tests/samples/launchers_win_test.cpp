// The sample views' program launchers start programs this desktop has.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/objparnt.h"
#include "document/objprog.h"
#include "document/view.h"
#include "samples/sampleviews.h"
#include "tests/support/linklessengine.h"

namespace {

// Walks the built sample views and the views inside their blocks, copies out the command line of
// each launcher, and asks Windows to find the program it names. Each view is a temporary that is
// gone once its lines are copied, before the sample classes are stopped.
void CollectLaunchers(const QvView &view, std::vector<std::string> &lines) {
    for (const auto &o : view.Objects()) {
        if (auto *program = dynamic_cast<QvProgramObject *>(o.get()))
            lines.push_back(program->GetCommandLine());
        else if (auto *parent = dynamic_cast<QvParentObject *>(o.get()); parent && parent->GetChildView())
            CollectLaunchers(*parent->GetChildView(), lines);
    }
}

TEST(SampleLaunchers, EveryProgramIsFoundOnThePath) {
    StartSampleClasses();
    ScopedLinklessEngine engine;
    std::vector<std::string> lines;
    for (const SampleView &sample : SampleViews())
        CollectLaunchers(*sample.build(), lines);
    // Keeps the test from passing on an empty list.
    ASSERT_GE(lines.size(), 2u);
    for (const std::string &line : lines) {
        const std::string program = line.substr(0, line.find(' '));
        char found[MAX_PATH] = "";
        // Zero means not found; any other result is a length.
        EXPECT_NE(SearchPathA(nullptr, program.c_str(), nullptr, MAX_PATH, found, nullptr), 0u)
            << program << " is not on this desktop";
    }
    StopSampleClasses();
}

}  // namespace
