// An object class shared by the fuzz targets: one field of every payload kind a class reads
// itself; anything else goes to the skip rule.
#pragma once
#include <memory>
#include <string>

#include "document/parenthost.h"
#include "document/qvobject.h"

class Graphic : public QvObject {
public:
    int16_t GetShortHand() const override { return 10; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<Graphic>(); }
    void SaveFields(SaveInfo &info) const override {
        QvObject::SaveFields(info);
        info.Id(2001, id);
        info.Pair(4001, size[0], size[1]);
        info.Colour(5001, colour);
        info.Text(6001, text);
        info.Quad(9001, quad[0], quad[1], quad[2], quad[3]);
    }
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        switch (tag) {
        case 2001: id = info.Id(); break;
        case 4001: info.Pair(&size[0], &size[1]); break;
        case 5001: colour = info.Colour(); break;
        case 6001: text = info.Text(); break;
        case 9001: info.Quad(quad); break;
        default: QvObject::RestoreField(tag, info);
        }
    }
    uint32_t id = 0;
    int16_t size[2] = {};
    uint32_t colour = 0;
    std::string text;
    int16_t quad[4] = {};
};

// Blocks store their lock password scrambled; reading and writing records needs nothing else
// of the shell.
class FuzzParentHost : public QvParentHost {
public:
    bool CheckLockPassword(const std::string &, QvViewWindow *, int32_t) override { return false; }
    bool QueryLockPassword(std::string &, QvViewWindow *, int32_t) override { return false; }
    void ReportInsufficientPrivilege() override {}
    void OpenViewWindow(QvView &) override {}
    void RectifyNodes(QvView &, const RectifyNodeInfo &) override {}
    QvObject *FindInternalSinkNode(QvView &, int32_t, bool) override { return nullptr; }
    void Scramble(std::string &bytes) override {
        for (char &c : bytes)
            c = static_cast<char>(c ^ 0x5A);
    }
};
