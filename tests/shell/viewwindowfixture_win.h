// The real frame for the view-window suites: started as the program starts it, the sample
// views written to a scratch folder, a designer on, and every view closed after each test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

class QvConfig;
class QvView;

class ViewWindowFixture : public ::testing::Test {
protected:
    // Call last in a suite's SetUpTestSuite, after the edition is chosen. The sample views go
    // to `folder` under the temp path. With `standIn` a stand-in server is started before the
    // frame and views compile through it, given `serverArgs`.
    static void StartFrame(const char *folder, bool standIn, const std::string &serverArgs = "");
    static void TearDownTestSuite();
    void TearDown() override;

    static QvConfig *Open(const char *name);
    static HWND WindowOf(QvView *view);
    // `h` activated in the frame's client and focused, as a click on it leaves it.
    static void Front(HWND h);
    // A menu choice while `h` is in front: the command posted to the frame, which hands it on;
    // handled, with any dialog it ran, when this returns.
    static void Choose(HWND h, int id);

    static std::string *dir;  // the scratch folder, with its trailing backslash
};
