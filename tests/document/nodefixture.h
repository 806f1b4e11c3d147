// The object classes set up as at start-up, over the memory image back end with the console's
// own pictures, and a configuration table; plus a stand-in block whose answers the test sets.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "document/objinode.h"
#include "document/objtypes.h"
#include "document/objxnode.h"
#include "document/view.h"
#include "foundation/bitmap.h"
#include "foundation/settings.h"
#include "resources/artgen/artwork.h"
#include "tests/document/testobjects.h"
#include "ui/gfx/image.h"

// A block, algorithm or virtual set as far as nodes and wires ask it.
class StubBlock : public Counted {
public:
    explicit StubBlock(std::set<int32_t> answers = {}) : answers(std::move(answers)) {}
    int16_t GetShortHand() const override { return 50; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<StubBlock>(answers); }
    bool Query(int32_t code) override { return answers.count(code) > 0; }
    bool QueryValue(int32_t code, void *value) override {
        auto v = values.find(code);
        if (v == values.end())
            return false;
        *static_cast<int32_t *>(value) = v->second;
        return true;
    }
    std::set<int32_t> answers;
    std::map<int32_t, int32_t> values;
};

// Notes every move it is sent (a wire as a node sees it).
class MoveLog : public Counted {
public:
    int16_t GetShortHand() const override { return 40; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<MoveLog>(); }
    bool Query(int32_t code) override { return code == QueryIsWire; }
    void Move(const MoveInfo &info) override { moves.push_back(info); }
    std::vector<MoveInfo> moves;
};

class ObjectClasses : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir = UpperPath(GetBitmapPath());
        for (ArtFile &f : BuildArtwork())
            files[UpperPath(JoinBitmapPath(dir, f.name))] = f.bytes;
        GetBitmapEnvironment().readFile = [this](const std::string &path, std::vector<uint8_t> *bytes) {
            auto it = files.find(UpperPath(path));
            if (it == files.end())
                return false;
            *bytes = it->second;
            return true;
        };
        CreateBitmapCache(&maker);
        SetObjectHost(&host);
        RegisterObjectTypes();
        QvCollectable::RegisterClass(QvView::kShortHand, NewShortHandView, nullptr);
    }
    void TearDown() override {
        UnregisterObjectTypes();
        SetObjectHost(nullptr);
        DeleteBitmapCache();
        ResetBitmapEnvironment();
        RegisterTestClasses();
    }
    RegisterInfo Info(QvObject *parent = nullptr, QvView *view = nullptr) {
        RegisterInfo info;
        info.table = &table;
        info.view = view;
        info.object = parent;
        return info;
    }

    QvMemImageMaker maker;
    std::map<std::string, std::vector<uint8_t>> files;
    FakeHost host;
    QvRegTable table;
};
